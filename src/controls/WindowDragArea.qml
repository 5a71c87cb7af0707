import QtQuick
import Orvet

// Pressing and dragging on a free point moves the window; a double click
// maximises it or restores it, unless that is turned off. Put it under the
// controls of its region: they keep their own presses.
MouseArea {
    id: area

    property bool maximizeOnDoubleClick: true
    // The current press became a window move: its release is no click.
    readonly property alias moved: area._moved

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
        const threshold = AppShell.startDragDistance
        if (Math.abs(mouse.x - _pressPoint.x) > threshold || Math.abs(mouse.y - _pressPoint.y) > threshold) {
            _moved = true
            AppShell.startWindowMove(area.mapToGlobal(_pressPoint))
        }
    }
    onDoubleClicked: {
        if (maximizeOnDoubleClick)
            AppShell.toggleMaximized()
    }
}
