import QtQuick
import QtQuick.Templates as T

// A tooltip beside a button, shown while the pointer is on it: on the left
// unless `toLeft` is false.
BesideToolTip {
    // The control it tells about (its parent).
    required property T.AbstractButton control

    parent: control
    toLeft: true
    shown: control !== null && control.hovered
    delay: 500
}
