import QtQuick
import QtQuick.Controls.Material

// A tooltip beside its parent (its control, or a Loader filling it, so that
// rows make it only while it shows): on the right, or on the left with
// `toLeft` (`leftOffset` further left still, past neighbouring buttons),
// vertically centred. Above, the style's place, it would cover the row before
// or the next control the pointer is heading for. Its text is shown and named
// as written, never read as markup.
ToolTip {
    id: tip

    property bool toLeft: false
    property real leftOffset: 0

    visible: true
    x: !parent ? 0 : toLeft ? -implicitWidth - 4 - leftOffset : parent.width + 4
    y: parent ? (parent.height - implicitHeight) / 2 : 0

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.Material.foreground
        Accessible.role: Accessible.StaticText
        Accessible.name: tip.text
    }
}
