import QtQuick
import Orvet

// The mark of the row that has the keyboard: a frame in the accent colour.
Rectangle {
    objectName: "focusFrame"
    color: "transparent"
    radius: 4
    border.width: 2
    border.color: Theme.focusMark
}
