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
    // A slice with no rounded end (an entry amid its card) draws straight
    // rectangles that fit it: no corner, no clip, and the opaque card hides
    // the shadow under it, so only the shadow's side strips are painted.
    readonly property bool _straight: !roundTop && !roundBottom
    // The card's own top and bottom inside the slice: an end that is not
    // rounded goes past the clip, so that its corners are not drawn.
    readonly property real cardTop: roundTop ? shade : _straight ? 0 : -2 * shade
    readonly property real cardBottom: roundBottom ? height - shade
                                                   : _straight ? height : height + 2 * shade

    clip: !_straight

    // A soft shadow, a little lower than the card (light from above): four
    // rings, each one pixel wider and fainter.
    component Ring: Rectangle {
        required property int spread
        x: slice.shade - spread
        y: slice._straight ? 0 : slice.cardTop - spread + 2
        width: slice.width - 2 * slice.shade + 2 * spread
        height: slice._straight ? slice.height : slice.cardBottom - slice.cardTop + 2 * spread
        radius: slice._straight ? 0 : slice.radius + spread
    }
    Ring {
        spread: 1
        color: Qt.rgba(0, 0, 0, 0.055)
    }
    Ring {
        spread: 2
        color: Qt.rgba(0, 0, 0, 0.043)
    }
    Ring {
        spread: 3
        color: Qt.rgba(0, 0, 0, 0.031)
    }
    Ring {
        spread: 4
        color: Qt.rgba(0, 0, 0, 0.019)
    }

    Rectangle {
        objectName: "cardBackground"
        x: slice.shade
        y: slice.cardTop
        width: slice.width - 2 * slice.shade
        height: slice.cardBottom - slice.cardTop
        radius: slice._straight ? 0 : slice.radius
        color: "white"
    }
}
