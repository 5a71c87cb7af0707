import QtQuick
import QtQuick.Templates as T
import Orvet

// The keyboard focus mark: an accent frame around its parent control while
// that control has the focus from the keyboard.
Rectangle {
    property T.Control control: parent as T.Control

    anchors.fill: parent
    radius: 4
    color: "transparent"
    border.width: 2
    border.color: Theme.focusMark
    visible: control !== null && control.visualFocus === true
}
