import QtQuick
import QtQuick.Controls.Material

// A tooltip beside the item it is made in (a Loader filling its control, so
// that rows make it only while it shows): on the right, or on the left with
// `toLeft`, vertically centred. Above, the style's place, it would cover the
// row before.
ToolTip {
    property bool toLeft: false

    visible: true
    x: !parent ? 0 : toLeft ? -implicitWidth - 4 : parent.width + 4
    y: parent ? (parent.height - implicitHeight) / 2 : 0
}
