import QtQuick
import QtQuick.Controls.Material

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
    text: styledText
    wrapMode: TextEdit.Wrap
    horizontalAlignment: TextEdit.AlignJustify
    color: "black"
    font.pixelSize: 16
    selectionColor: Material.accentColor
    selectedTextColor: Material.primaryHighlightedTextColor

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
    onLineCountChanged: {
        if (lineCount > 0)
            lineHeightKnown(contentHeight / lineCount)
    }
    Component.onCompleted: {
        _showSelection()
        if (lineCount > 0)
            lineHeightKnown(contentHeight / lineCount)
    }
}
