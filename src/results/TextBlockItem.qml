import QtQuick
import Orvet

// One block of a hit's text, as TextBlocksView lays it out: read-only rich
// text, justified, black, size 16, showing its part of the view's selection.
// It never takes the keyboard, so it shows no cursor.
TextEdit {
    id: block

    required property int index
    required property string styledText
    required property int start
    required property int shownLength
    // The text's paragraph ends here (else it goes on in the next block).
    required property bool endsParagraph
    // Its part of the selection, from the block's start.
    property int selectionFrom: 0
    property int selectionTo: 0

    signal lineHeightKnown(real height)

    // Selecting rich text tells of a new text: once is enough.
    property bool _selecting: false
    function _showSelection() {
        if (_selecting)
            return
        _selecting = true
        if (selectionTo > selectionFrom)
            select(selectionFrom, selectionTo)
        else
            deselect()
        _selecting = false
    }

    objectName: "contentText"
    readOnly: true
    selectByMouse: false
    activeFocusOnPress: false
    persistentSelection: true
    // Escaped server text with the highlight runs and the find marks.
    textFormat: TextEdit.RichText
    // A block that the paragraph goes on from ends with a blank picture as
    // wide as the lines, alone on a line of one pixel: the last line of words
    // is then no paragraph's last line, and is justified like the others.
    // Unless that line holds a single word, whose letters justifying would
    // spread apart.
    property bool _loneLastWord: false
    readonly property bool _filled: !endsParagraph && !_loneLastWord
    readonly property real _fillerHeight: _filled ? 1 : 0
    text: !_filled ? styledText
                        : styledText + " <img src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///"
                          + "yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\" width=\""
                          + Math.max(1, Math.floor(width - leftPadding - rightPadding))
                          + "\" height=\"1\">"
    wrapMode: TextEdit.Wrap
    horizontalAlignment: TextEdit.AlignJustify
    color: "black"
    font.pixelSize: 16
    // White on the style's accent would read at 3.3:1.
    selectionColor: Theme.blue
    selectedTextColor: "white"

    // A paragraph of the document: what it says is its text, which a screen
    // reader reads through the text interface, not a name (the server's words
    // as shown, a literal "&nbsp;" included where the server escaped it twice).
    Accessible.role: Accessible.StaticText
    Accessible.readOnly: true

    onSelectionFromChanged: _showSelection()
    onSelectionToChanged: _showSelection()
    onTextChanged: _showSelection()
    function _tellLineHeight() {
        const lines = lineCount - (_filled ? 1 : 0)
        if (lines > 0)
            lineHeightKnown((contentHeight - _fillerHeight) / lines)
    }
    function _checkLastLine() {
        if (!_filled || lineCount < 3)
            return
        const end = positionToRectangle(shownLength)
        const lineStart = positionAt(0, end.y + end.height / 2)
        if (getText(lineStart, shownLength).trim().indexOf(" ") < 0)
            _loneLastWord = true
    }
    onLineCountChanged: {
        _tellLineHeight()
        Qt.callLater(_checkLastLine)
    }
    // Other lines: the last one is looked at again.
    onWidthChanged: _loneLastWord = false
    Component.onCompleted: {
        _showSelection()
        _tellLineHeight()
        Qt.callLater(_checkLastLine)
    }
}
