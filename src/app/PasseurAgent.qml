import QtQuick
import Orvet

// The window's home: a waiting screen until the update check ends, then the
// update screen when another version is published, otherwise the view of
// the window's mode.
Item {
    id: root

    implicitWidth: 640
    implicitHeight: 400

    Loader {
        objectName: "gate"
        anchors.fill: parent
        focus: true
        sourceComponent: UpdateController.isChecking ? waiting
                         : UpdateController.updateAvailable ? updateScreen : modeSwitch
    }

    Component {
        id: waiting
        Rectangle {
            objectName: "waitingScreen"
            color: "white"
            AppBusyIndicator {
                anchors.centerIn: parent
                Accessible.name: "Recherche de mise à jour"
            }
            // With no title bar yet, the keyboard can still end the program.
            Shortcut {
                sequences: ["Escape", "Alt+F4"]
                onActivated: AppShell.closeApplication()
            }
        }
    }

    // Loaded by address, so that the types of the screens (and every control
    // they use) are read only when first shown, after the waiting screen.
    Component {
        id: updateScreen
        Loader {
            id: updateLoader
            focus: true
            source: Qt.resolvedUrl("UpdateScreen.qml")

            // Its title bar and its square act on the application's window.
            Connections {
                target: updateLoader.item
                ignoreUnknownSignals: true
                function onCloseRequested() {
                    AppShell.closeApplication()
                }
                function onMoveRequested(pressPosition) {
                    AppShell.startWindowMove(pressPosition)
                }
                function onMaximizeRequested() {
                    AppShell.toggleMaximized()
                }
            }
        }
    }

    Component {
        id: modeSwitch
        Loader {
            focus: true
            source: Qt.resolvedUrl("ModeSwitch.qml")
        }
    }
}
