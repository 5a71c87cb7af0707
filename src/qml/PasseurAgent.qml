import QtQuick
import QtQuick.Controls.Material

// Home of the window. Until the screens exist it shows a plain page.
Item {
    id: root

    implicitWidth: 640
    implicitHeight: 400

    Rectangle {
        anchors.fill: parent
        color: "#F5F5F5"
        border.color: "#E0E0E0"

        Label {
            anchors.centerIn: parent
            text: "Orvet - Le Gentleman Passeur"
            font.pixelSize: 20
        }
    }
}
