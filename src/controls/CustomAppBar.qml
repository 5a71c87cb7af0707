import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The program's own title bar: the menu, the mascot and the name, then the
// minimise and close buttons. Its free points ask for a window move, and a
// double click there to maximise or restore the window; the screen that
// places it does what it asks.
ToolBar {
    id: bar

    // The screen has a side drawer: show the button that opens it.
    property bool showMenuButton: true

    signal minimize()
    signal menuRequested()
    signal closeRequested()
    // As WindowDragArea's, from the bar's free points.
    signal moveRequested(point pressPosition)
    signal maximizeRequested()

    Material.foreground: "black"

    background: Rectangle {
        implicitHeight: 52
        color: Theme.accent
    }

    // Under the buttons, over the bar: the bar itself takes every press that
    // reaches it, so the drag region has to sit in its content.
    WindowDragArea {
        objectName: "titleBarDragArea"
        anchors.fill: parent
        onMoveRequested: pressPosition => bar.moveRequested(pressPosition)
        onMaximizeRequested: bar.maximizeRequested()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        AppToolButton {
            id: menuButton
            objectName: "menuButton"
            visible: bar.showMenuButton
            icon.source: Theme.icon("menu")
            Accessible.name: "Ouvrir le menu"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: bar.menuRequested()

            SideToolTip {
                control: menuButton
                toLeft: false
                text: "Ouvrir le menu"
            }
            FocusMark {}
        }

        Image {
            Layout.leftMargin: bar.showMenuButton ? 0 : 12
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            Layout.alignment: Qt.AlignVCenter
            source: Theme.assets + "mascotte.png"
            sourceSize.width: 72
            fillMode: Image.PreserveAspectFit
            Accessible.ignored: true
        }

        Label {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: "Orvet - Le Gentleman Passeur"
            font.pixelSize: 18
            font.weight: Font.Medium
            elide: Text.ElideRight
        }

        AppToolButton {
            id: minimizeButton
            objectName: "minimizeButton"
            icon.source: Theme.icon("minimize")
            Accessible.name: "Réduire la fenêtre"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: bar.minimize()

            SideToolTip {
                control: minimizeButton
                text: "Réduire la fenêtre"
            }
            FocusMark {}
        }

        AppToolButton {
            id: closeButton
            objectName: "closeButton"
            icon.source: Theme.icon("close")
            Accessible.name: "Fermer Orvet"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: bar.closeRequested()

            // Left of both window buttons, in the bar's free space.
            SideToolTip {
                control: closeButton
                leftOffset: minimizeButton.width + 8
                text: "Fermer Orvet"
            }
            FocusMark {}
        }
    }
}
