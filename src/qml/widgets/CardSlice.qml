pragma ComponentBehavior: Bound
import QtQuick

// One row's part of a result group card: the white card and its shadow, drawn
// with plain rectangles so that every scene graph (the software one too)
// shows them. The rows of a group stack their slices into one card: the first
// one rounds the top, the last one the bottom, and the shadow runs on.
Item {
    id: slice

    property bool roundTop: false
    property bool roundBottom: false
    // Room for the shadow outside the card.
    readonly property int shade: 6
    readonly property int radius: 4
    // The card's own top and bottom inside the slice: an end that is not
    // rounded goes past the clip, so that its corners are not drawn.
    readonly property real cardTop: roundTop ? shade : -2 * shade
    readonly property real cardBottom: roundBottom ? height - shade : height + 2 * shade

    clip: true

    // A soft shadow, a little lower than the card (light from above).
    Repeater {
        model: 4

        Rectangle {
            id: layer
            required property int index
            readonly property int spread: index + 1

            x: slice.shade - layer.spread
            y: slice.cardTop - layer.spread + 2
            width: slice.width - 2 * slice.shade + 2 * layer.spread
            height: slice.cardBottom - slice.cardTop + 2 * layer.spread
            radius: slice.radius + layer.spread
            color: Qt.rgba(0, 0, 0, 0.055 - 0.012 * layer.index)
        }
    }

    Rectangle {
        objectName: "cardBackground"
        x: slice.shade
        y: slice.cardTop
        width: slice.width - 2 * slice.shade
        height: slice.cardBottom - slice.cardTop
        radius: slice.radius
        color: "white"
    }
}
