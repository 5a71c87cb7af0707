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
    Rectangle {
        x: slice.shade - 1
        y: slice._straight ? 0 : slice.cardTop - 1 + 2
        width: slice.width - 2 * slice.shade + 2
        height: slice._straight ? slice.height : slice.cardBottom - slice.cardTop + 2
        radius: slice._straight ? 0 : slice.radius + 1
        color: Qt.rgba(0, 0, 0, 0.055)
    }
    Rectangle {
        x: slice.shade - 2
        y: slice._straight ? 0 : slice.cardTop - 2 + 2
        width: slice.width - 2 * slice.shade + 4
        height: slice._straight ? slice.height : slice.cardBottom - slice.cardTop + 4
        radius: slice._straight ? 0 : slice.radius + 2
        color: Qt.rgba(0, 0, 0, 0.043)
    }
    Rectangle {
        x: slice.shade - 3
        y: slice._straight ? 0 : slice.cardTop - 3 + 2
        width: slice.width - 2 * slice.shade + 6
        height: slice._straight ? slice.height : slice.cardBottom - slice.cardTop + 6
        radius: slice._straight ? 0 : slice.radius + 3
        color: Qt.rgba(0, 0, 0, 0.031)
    }
    Rectangle {
        x: slice.shade - 4
        y: slice._straight ? 0 : slice.cardTop - 4 + 2
        width: slice.width - 2 * slice.shade + 8
        height: slice._straight ? slice.height : slice.cardBottom - slice.cardTop + 8
        radius: slice._straight ? 0 : slice.radius + 4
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
