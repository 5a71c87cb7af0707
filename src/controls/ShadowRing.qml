import QtQuick

// One ring of a soft shadow made of plain rectangles, so that every scene
// graph draws it alike: `spread` pixels past its parent (the card it shades)
// and `drop` pixels lower, under it. A few rings, each a pixel wider, add up
// to a shade that is darkest along the card and fades away from it.
Rectangle {
    property int spread: 1
    property int drop: 2
    // The card's own corner radius.
    property real cardRadius: 0

    z: -1
    x: -spread
    y: -spread + drop
    width: parent.width + 2 * spread
    height: parent.height + 2 * spread
    radius: cardRadius > 0 ? cardRadius + spread : 0
    color: Qt.rgba(0, 0, 0, 0.035)
}
