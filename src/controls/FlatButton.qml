import QtQuick
import QtQuick.Controls.Material

// A flat text button whose hover and press are plain colour rectangles
// inside its own bounds: the style's ripple needs what the software scene
// graph does not have.
Button {
    id: button

    flat: true
    font.capitalization: Font.MixedCase

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: button.Material.buttonHeight
        radius: 2
        visible: button.enabled && (button.down || button.hovered || button.visualFocus)
        color: button.Material.rippleColor

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: button.down
            color: button.Material.rippleColor
        }
    }
}
