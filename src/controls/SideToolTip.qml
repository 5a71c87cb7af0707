import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// A tooltip beside its control rather than over or above it, so that it
// never covers the next control the pointer is heading for. `toLeft` puts it
// on the left, `leftOffset` further left still (past neighbouring buttons).
ToolTip {
    id: tip

    // The control it tells about (its parent).
    required property T.AbstractButton control
    property bool toLeft: true
    property real leftOffset: 0

    parent: control
    visible: control !== null && control.hovered
    delay: 500
    x: toLeft ? -implicitWidth - 4 - leftOffset : (control ? control.width + 4 : 0)
    y: control ? (control.height - implicitHeight) / 2 : 0
}
