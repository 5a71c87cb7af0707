import QtQuick
import QtQuick.Controls.Material

// A tooltip beside its parent (its control, or a Loader filling it, so that
// rows make it only while it shows): on the right, or on the left with
// `toLeft` (`leftOffset` further left still, past neighbouring buttons),
// vertically centred. Above, the style's place, it would cover the row before
// or the next control the pointer is heading for. Its text is shown and named
// as written, never read as markup.
//
// It never outlives what it tells about: once its control is hidden, moves
// (the list scrolled or changed under a still pointer) or tells something
// else, it goes, and comes back only when made again or `shown` again.
ToolTip {
    id: tip

    property bool toLeft: false
    property real leftOffset: 0
    // At most this wide: the text wraps within (room beside the control
    // that covers no other one).
    property real maxWidth: Infinity
    readonly property bool dismissed: _dismissed
    // When it is wanted (the pointer or the keyboard on its control).
    property bool shown: true

    property bool _dismissed: false
    property point _shownAt
    property string _shownText

    function _scenePosition(): point {
        return parent ? parent.mapToItem(null, 0, 0) : Qt.point(0, 0)
    }
    function _dismiss() {
        _dismissed = true
        watch.stop()
    }

    visible: shown && !_dismissed && parent !== null && parent.visible
    x: !parent ? 0 : toLeft ? -width - 4 - leftOffset : parent.width + 4
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(implicitWidth, maxWidth)
    // Narrow, the text keeps more of its room, and a few lines stay within
    // a row.
    horizontalPadding: maxWidth < 160 ? 6 : padding + 8
    verticalPadding: maxWidth < 160 ? 4 : padding
    font.pixelSize: maxWidth < 160 ? 13 : 14

    onShownChanged: {
        if (!shown)
            _dismissed = false
    }
    onAboutToShow: {
        _shownAt = _scenePosition()
        _shownText = text
        watch.start()
    }
    onClosed: watch.stop()
    // (The text is often bound just after it was made: that is no change.)
    onTextChanged: {
        if (!watch.running)
            return
        if (_shownText === "")
            _shownText = text
        else if (text !== _shownText)
            _dismiss()
    }
    onVisibleChanged: {
        if (!visible && watch.running)
            _dismiss()
    }

    // No signal tells that an item moved within the window: while shown,
    // it looks.
    Timer {
        id: watch
        interval: 100
        repeat: true
        onTriggered: {
            const at = tip._scenePosition()
            if (Math.abs(at.x - tip._shownAt.x) > 0.5 || Math.abs(at.y - tip._shownAt.y) > 0.5)
                tip._dismiss()
        }
    }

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
