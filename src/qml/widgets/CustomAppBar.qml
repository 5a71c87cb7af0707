import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The program's own title bar: the menu, the mascot and the name, then the
// minimise and close buttons.
ToolBar {
    id: bar

    // The screen has a side drawer: show the button that opens it.
    property bool showMenuButton: true

    signal minimize()
    signal menuRequested()

    Material.foreground: "black"

    background: Rectangle {
        implicitHeight: 52
        color: Theme.accent

        // Free points of the bar move the window; a double click maximises.
        WindowDragArea {
            anchors.fill: parent
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        ToolButton {
            visible: bar.showMenuButton
            icon.source: Theme.icon("menu")
            ToolTip.visible: hovered
            ToolTip.text: "Ouvrir le menu"
            Accessible.name: "Ouvrir le menu"
            onClicked: bar.menuRequested()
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

        ToolButton {
            objectName: "minimizeButton"
            icon.source: Theme.icon("minimize")
            ToolTip.visible: hovered
            ToolTip.text: "Réduire la fenêtre"
            Accessible.name: "Réduire la fenêtre"
            onClicked: bar.minimize()
        }

        ToolButton {
            objectName: "closeButton"
            icon.source: Theme.icon("close")
            ToolTip.visible: hovered
            ToolTip.text: "Fermer Orvet"
            Accessible.name: "Fermer Orvet"
            onClicked: AppShell.closeApplication()
        }
    }
}
