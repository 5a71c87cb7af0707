import QtQuick
import Orvet

// The search box at the top of the full-size screen.
Item {
    // The search box, for the screen's keyboard shortcuts.
    readonly property alias searchBox: box

    implicitHeight: box.implicitHeight + 24
    implicitWidth: box.implicitWidth + 32

    WidgetRecherche {
        id: box
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            leftMargin: 16
            rightMargin: 16
            topMargin: 16
        }
    }
}
