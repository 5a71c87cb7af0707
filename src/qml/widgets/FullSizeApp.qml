import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The full-size screen: title bar, side drawer, search box, then the
// instructions banner until the first search and the results afterwards.
Item {
    id: screen

    signal toggle()

    // The whole screen moves the window.
    WindowDragArea {
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.frame
        border.color: "#D0D0D0"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        CustomAppBar {
            Layout.fillWidth: true
            onMinimize: screen.toggle()
            onMenuRequested: drawer.open()
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Drags the window too, but a double click here does nothing.
            WindowDragArea {
                anchors.fill: parent
                maximizeOnDoubleClick: false
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RechercheSection {
                    Layout.fillWidth: true
                }

                Loader {
                    objectName: "bodyContent"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    sourceComponent: RechercheController.isFirstSearch ? banner : results
                }
            }
        }
    }

    Component {
        id: banner

        ScrollView {
            objectName: "bannerRegion"
            contentWidth: availableWidth
            clip: true

            ConsignesSection {
                x: 16
                y: 16
                width: parent.width - 32
            }
        }
    }

    Component {
        id: results

        ResultatsSection {
            objectName: "resultsRegion"
        }
    }

    MenuDrawer {
        id: drawer
        height: screen.height
    }
}
