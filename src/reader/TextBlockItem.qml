import QtQuick
import Orvet

// One block of a hit's text, as TextBlocksView lays it out: read-only rich
// text, justified, black, size 16, showing its part of the view's selection.
// It takes the keyboard only while the view's caret is in it (the view moves
// the caret), which then shows.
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
    cursorVisible: activeFocus
    persistentSelection: true
    // Escaped server text with the highlight runs and the find marks.
    textFormat: TextEdit.RichText
    // A block that the paragraph goes on from ends with a blank picture as
    // wide as the lines, alone on a line of one pixel: the last line of words
    // is then no paragraph's last line, and is justified like the others.
    // So that it is not stretched thin, the words are set a little wider
    // apart (the lines are justified anyway, only the breaks move) where
    // that fills it better; a single word left alone there is set as
    // written, since justifying would spread its letters.
    property bool _loneLastWord: false
    property int _wordSpacing: 0
    property bool _fitting: false
    readonly property bool _filled: !endsParagraph && !_loneLastWord
    readonly property real _fillerHeight: _filled ? 1 : 0
    readonly property string _spaced: _wordSpacing === 0
                                      ? styledText
                                      : "<span style=\"word-spacing:" + _wordSpacing + "px\">"
                                        + styledText + "</span>"
    text: !_filled ? _spaced
                   : _spaced + " <img src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///"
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
    // A read-only text with a caret, as a document viewer's: a screen reader
    // reads the line the caret moves to (see accessible_text.h).
    readonly property bool readByLines: true
    Accessible.role: Accessible.EditableText
    Accessible.readOnly: true
    Accessible.multiLine: true

    onSelectionFromChanged: _showSelection()
    onSelectionToChanged: _showSelection()
    onTextChanged: _showSelection()
    onStyledTextChanged: {
        _wordSpacing = 0
        lastLineCheck.restart()
    }
    function _tellLineHeight() {
        const lines = lineCount - (_filled ? 1 : 0)
        if (lines > 0)
            lineHeightKnown((contentHeight - _fillerHeight) / lines)
    }
    // Where the last line of words starts, and how full it is against the
    // first line (0 to about 1).
    function _lastLine(): var {
        const end = positionToRectangle(shownLength)
        const start = positionAt(0, end.y + end.height / 2)
        const first = positionToRectangle(0)
        const firstEnd = positionAt(width, first.y + first.height / 2)
        return {start: start, share: start > 0 ? (shownLength - start) / Math.max(1, firstEnd) : 1}
    }
    function _fitLastLine() {
        if (endsParagraph || _fitting || shownLength === 0)
            return
        _fitting = true
        _loneLastWord = false
        // Each setting lays the block out again at once.
        let best = _wordSpacing
        let bestShare = _lastLine().share
        // A few tries at most: each is a layout of the block.
        for (const spacing of [1, 2, 4]) {
            if (bestShare >= 0.5)
                break
            _wordSpacing = spacing
            const share = _lastLine().share
            if (share > bestShare) {
                best = spacing
                bestShare = share
            }
        }
        if (_wordSpacing !== best)
            _wordSpacing = best
        const last = _lastLine()
        if (last.start > 0 && getText(last.start, shownLength).trim().indexOf(" ") < 0)
            _loneLastWord = true
        _fitting = false
    }
    onLineCountChanged: _tellLineHeight()
    // Other lines: the last one is set again.
    onWidthChanged: {
        _wordSpacing = 0
        lastLineCheck.restart()
    }
    Component.onCompleted: {
        _showSelection()
        _tellLineHeight()
        lastLineCheck.restart()
    }

    // Once laid out.
    Timer {
        id: lastLineCheck
        interval: 0
        onTriggered: block._fitLastLine()
    }
}
