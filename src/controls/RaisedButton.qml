import QtQuick
import QtQuick.Controls.Material
import Orvet

// The program's raised button: accent background, dark text and icon. Its
// card, shadow and hover shade are plain rectangles, so that every scene
// graph draws them alike: the style's own card is a layer with a shader
// effect, which the software scene graph draws as nothing.
Button {
    id: button

    Material.foreground: Theme.textOnAccent
    // Rises while pressed: one ring of shadow a level.
    Material.elevation: down ? 4 : 2
    icon.color: Theme.textOnAccent
    font.capitalization: Font.MixedCase
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: button.Material.buttonHeight
        radius: 2
        color: button.enabled ? Theme.accentOnFrame : button.Material.buttonDisabledColor

        ShadowRing {
            spread: 1
            drop: button.Material.elevation / 2
            cardRadius: 2
            visible: button.enabled
        }
        ShadowRing {
            spread: 2
            drop: button.Material.elevation / 2
            cardRadius: 2
            visible: button.enabled
        }
        ShadowRing {
            spread: 3
            drop: button.Material.elevation / 2
            cardRadius: 2
            visible: button.enabled && button.Material.elevation >= 3
        }
        ShadowRing {
            spread: 4
            drop: button.Material.elevation / 2
            cardRadius: 2
            visible: button.enabled && button.Material.elevation >= 4
        }

        // Hovered or focused, then pressed: darker.
        Rectangle {
            anchors.fill: parent
            radius: 2
            visible: button.enabled && (button.down || button.hovered || button.visualFocus)
            color: Qt.rgba(0, 0, 0, button.down ? 0.2 : 0.1)
        }
    }

    FocusMark {}
}
