import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A small desktop message window, for what must be said before the
// assistant's own screens exist. Its button, Enter or Escape close it.
ApplicationWindow {
    id: messageWindow

    required property string heading
    required property string message

    title: heading
    flags: Qt.Dialog
    visible: true
    width: 560
    height: content.implicitHeight + 32
    minimumWidth: 360
    minimumHeight: height
    maximumHeight: height
    x: Screen.virtualX + (Screen.width - width) / 2
    y: Screen.virtualY + (Screen.height - height) / 2

    Shortcut {
        sequences: ["Return", "Enter", "Escape"]
        onActivated: messageWindow.close()
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            Image {
                Layout.alignment: Qt.AlignTop
                source: "qrc:/qt/qml/Orvet/assets/icons/error.svg"
                sourceSize.width: 40
                sourceSize.height: 40
                Accessible.ignored: true
            }

            // Selectable, so that the paths it names can be copied.
            TextEdit {
                objectName: "messageText"
                Layout.fillWidth: true
                text: messageWindow.message
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                color: messageWindow.palette.windowText
                font: messageWindow.font
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Button {
            objectName: "closeButton"
            Layout.alignment: Qt.AlignRight
            text: "Fermer"
            // As written: the program's style would otherwise set buttons
            // in capitals.
            font.capitalization: Font.MixedCase
            focus: true
            onClicked: messageWindow.close()
        }
    }
}
