import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// Why the last search gave no usable answer, over the hits still shown.
Rectangle {
    id: banner
    objectName: "failureBanner"

    // The failure's text; the banner shows while there is one.
    required property string text

    visible: text !== ""
    implicitHeight: failureRow.implicitHeight + 16
    radius: 4
    color: Theme.failureBackground
    border.color: "#F5C6C2"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    RowLayout {
        id: failureRow
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Image {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            source: Theme.icon("error")
            sourceSize.width: 20
            sourceSize.height: 20
            Accessible.ignored: true
        }
        Label {
            objectName: "failureText"
            Layout.fillWidth: true
            text: banner.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
            font.pixelSize: 14
        }
    }
}
