import QtQuick

// Pressing and dragging on a free point asks for a window move; a double
// click asks to maximise or restore the window, unless that is turned off.
// Whoever places it does what it asks. Put it under the controls of its
// region: they keep their own presses.
MouseArea {
    id: area

    property bool maximizeOnDoubleClick: true
    // The current press became a window move: its release is no click.
    readonly property alias moved: area._moved
    // How far a press moves before it drags: the platform's distance.
    // (This qmllint knows Qt.styleHints only as a QObject.)
    // qmllint disable type
    property int dragDistance: Qt.styleHints.startDragDistance
    // qmllint enable type

    // `pressPosition` on the screen, where the drag began.
    signal moveRequested(point pressPosition)
    signal maximizeRequested

    property bool _moved: false
    property point _pressPoint

    acceptedButtons: Qt.LeftButton

    onPressed: mouse => {
        _moved = false
        _pressPoint = Qt.point(mouse.x, mouse.y)
    }
    onPositionChanged: mouse => {
        if (!pressed || _moved)
            return
        const threshold = dragDistance
        if (Math.abs(mouse.x - _pressPoint.x) > threshold || Math.abs(mouse.y - _pressPoint.y) > threshold) {
            _moved = true
            area.moveRequested(area.mapToGlobal(_pressPoint))
        }
    }
    onDoubleClicked: {
        if (maximizeOnDoubleClick)
            area.maximizeRequested()
    }
}
