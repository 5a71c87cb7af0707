import QtQuick
import QtQuick.Controls.Material

// A tool button whose hover and press are plain colour shapes inside its own
// bounds: the style's ripple needs what the software scene graph does not
// have, and there it darkens a block elsewhere in the window.
ToolButton {
    id: button

    background: Item {
        implicitWidth: button.Material.touchTarget
        implicitHeight: button.Material.touchTarget

        // A disc behind an icon alone, a rounded block behind text.
        Rectangle {
            readonly property bool round: button.text === ""
            readonly property real side: Math.min(parent.width, parent.height) - 8

            anchors.centerIn: parent
            width: round ? side : parent.width
            height: round ? side : parent.height
            radius: round ? side / 2 : 2
            visible: button.enabled && (button.down || button.hovered || button.visualFocus)
            color: button.Material.rippleColor

            // Pressed: darker still.
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                visible: button.down
                color: button.Material.rippleColor
            }
        }
    }
}
