import QtQuick
import QtQuick.Controls.Material

// A pop-up's card (menus, dialogs, the drawer): an opaque rectangle and a
// soft shadow of translucent rings, a little lower than the card (light from
// above), as the result cards have. Plain rectangles, so that every scene
// graph draws it alike: the style's own shadow is a layer with a shader
// effect, which the software scene graph draws as nothing, card included.
Rectangle {
    id: card

    color: Material.dialogColor
    radius: 3

    ShadowRing {
        spread: 1
        cardRadius: card.radius
    }
    ShadowRing {
        spread: 2
        cardRadius: card.radius
    }
    ShadowRing {
        spread: 3
        cardRadius: card.radius
    }
    ShadowRing {
        spread: 4
        cardRadius: card.radius
    }
    ShadowRing {
        spread: 5
        cardRadius: card.radius
    }
    ShadowRing {
        spread: 6
        cardRadius: card.radius
    }
}
