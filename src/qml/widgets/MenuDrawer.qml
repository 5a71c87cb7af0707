import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The side drawer: who made the program, and its version.
Drawer {
    id: drawer

    width: 400
    edge: Qt.LeftEdge

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            color: Theme.accent

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8

                ToolButton {
                    Layout.alignment: Qt.AlignRight | Qt.AlignTop
                    icon.source: Theme.icon("close")
                    icon.color: "black"
                    ToolTip.visible: hovered
                    ToolTip.text: "Fermer le menu"
                    Accessible.name: "Fermer le menu"
                    onClicked: drawer.close()
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    // The outlined rocket, white at 30 %, behind the credit line.
                    Image {
                        anchors.centerIn: parent
                        width: 100
                        height: 100
                        source: Theme.icon("rocket")
                        sourceSize.width: 200
                        sourceSize.height: 200
                        opacity: 0.3
                        Accessible.ignored: true
                    }
                    Label {
                        anchors.centerIn: parent
                        width: parent.width - 16
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: "Conçu et réalisé par l’équipe Orvet"
                        color: "black"
                        font.pixelSize: 18
                        font.weight: Font.Medium
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        Label {
            objectName: "versionLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            text: "Version 1.0.0.0"
        }
    }
}
