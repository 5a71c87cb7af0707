import QtQuick
import QtQuick.Controls.Material

// A menu entry whose highlight and press are plain colour rectangles: the
// style's ripple needs what the software scene graph does not have, and
// there it darkens a block elsewhere in the window.
MenuItem {
    id: item

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: item.Material.menuItemHeight
        color: item.highlighted || item.down ? item.Material.listHighlightColor : "transparent"

        Rectangle {
            anchors.fill: parent
            visible: item.down
            color: item.Material.rippleColor
        }
    }
}
