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

    // A soft shadow, a little lower than the card (light from above): four
    // rings, each one pixel wider and fainter.
    Rectangle {
        x: slice.shade - 1
        y: slice.cardTop - 1 + 2
        width: slice.width - 2 * slice.shade + 2
        height: slice.cardBottom - slice.cardTop + 2
        radius: slice.radius + 1
        color: Qt.rgba(0, 0, 0, 0.055)
    }
    Rectangle {
        x: slice.shade - 2
        y: slice.cardTop - 2 + 2
        width: slice.width - 2 * slice.shade + 4
        height: slice.cardBottom - slice.cardTop + 4
        radius: slice.radius + 2
        color: Qt.rgba(0, 0, 0, 0.043)
    }
    Rectangle {
        x: slice.shade - 3
        y: slice.cardTop - 3 + 2
        width: slice.width - 2 * slice.shade + 6
        height: slice.cardBottom - slice.cardTop + 6
        radius: slice.radius + 3
        color: Qt.rgba(0, 0, 0, 0.031)
    }
    Rectangle {
        x: slice.shade - 4
        y: slice.cardTop - 4 + 2
        width: slice.width - 2 * slice.shade + 8
        height: slice.cardBottom - slice.cardTop + 8
        radius: slice.radius + 4
        color: Qt.rgba(0, 0, 0, 0.019)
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
