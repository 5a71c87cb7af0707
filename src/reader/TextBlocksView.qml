pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Orvet

// A hit's text, highlighted, as a list of blocks built only while on screen:
// a text of any size opens and scrolls at once. Read-only and selectable
// across blocks: the selection is two positions in the whole text, each block
// shows its part, and "Copier" copies the text between them. The keyboard
// scrolls it (arrows, pages, Home/End, with or without Ctrl) and a key that
// moves nothing goes on to what holds the text; Ctrl+A selects all, Ctrl+C
// copies; the Menu key and Shift+F10 ask for the context menu.
ListView {
    id: list

    required property TextBlocks blocks
    // Room on the right for the scroll bar.
    property real textRightPadding: 12
    // What the scroll bar is called: the text it moves.
    property string scrollBarName: "Faire défiler le texte"
    // The selection: [selectionStart, selectionEnd) of the whole text.
    property int selectionStart: 0
    property int selectionEnd: 0
    readonly property bool hasSelection: selectionEnd > selectionStart
    // One line of the laid-out text, once a block is laid out.
    property real lineHeight: metrics.lineSpacing
    property bool _lineHeightKnown: false

    // The Menu key or Shift+F10, at (x, y) of the list.
    signal menuRequested(real x, real y)
    // The right button, at (x, y) of the list.
    signal menuClicked(real x, real y)

    function select(from: int, to: int) {
        selectionStart = Math.max(0, Math.min(from, to))
        selectionEnd = Math.min(blocks ? blocks.length : 0, Math.max(from, to))
    }
    function selectAll() {
        select(0, blocks ? blocks.length : 0)
    }
    function deselect() {
        select(0, 0)
    }
    function selectedText(): string {
        return blocks ? blocks.textBetween(selectionStart, selectionEnd) : ""
    }
    function copy() {
        if (hasSelection)
            clipboard.copy(selectedText())
    }

    // The block item at (x, y) of the list, or null.
    function blockAtPoint(x: real, y: real): Item {
        return itemAt(Math.max(0, Math.min(x, width - textRightPadding - 1)) + contentX,
                      y + contentY)
    }

    // The position in the whole text under (x, y) of the list.
    function positionAt(x: real, y: real): int {
        if (!blocks || count === 0)
            return 0
        const top = Math.max(0, Math.min(y, height - 1))
        const block = blockAtPoint(x, top) as TextBlockItem
        if (!block)
            return top + contentY < originY + 1 ? 0 : blocks.length
        const local = block.mapFromItem(list, x, top)
        return block.start + Math.min(block.shownLength, block.positionAt(local.x, local.y))
    }

    // Where `position` lies, in the list's content coordinates (the block
    // that holds it is built and placed first).
    function positionRectangle(position: int): rect {
        const index = blocks.blockAt(position)
        let block = itemAtIndex(index) as TextBlockItem
        if (!block) {
            positionViewAtIndex(index, ListView.Beginning)
            block = itemAtIndex(index) as TextBlockItem
        }
        if (!block)
            return Qt.rect(0, contentY, 0, 0)
        const at = block.positionToRectangle(Math.min(block.shownLength, position - block.start))
        return Qt.rect(block.x + at.x, block.y + at.y, at.width, at.height)
    }

    // Brings `position` into view, a third down when it has to move.
    function showPosition(position: int) {
        const at = positionRectangle(position)
        if (at.y < contentY || at.y + at.height > contentY + height)
            contentY = Math.max(originY, Math.min(at.y - height / 3,
                                                  originY + contentHeight - height))
    }

    // Scrolls by `dy`, within the text; whether the text moved. A key that
    // moves nothing goes on to what holds the text (the results list).
    function _scrollBy(dy: real): bool {
        const before = contentY
        contentY = Math.max(originY, Math.min(contentY + dy, originY + contentHeight - height))
        return Math.abs(contentY - before) >= 0.5
    }
    function _toTop(): bool {
        if (contentHeight <= height || contentY <= originY + 0.5)
            return false
        positionViewAtBeginning()
        return true
    }
    // The caret, where the arrows read from when it is shown: a position in
    // the whole text, in the block that then holds the keyboard.
    property int caretPosition: 0
    // Whether Up and Down move the caret a line (the dialog's text) rather
    // than scroll (a hit's text in the list, which moves the rows past its
    // ends).
    property bool caretShown: false

    // Moves the caret a line up or down (`direction` -1 or 1), into the next
    // block past a block's end; whether it moved.
    function _caretLine(direction: int): bool {
        if (!blocks || count === 0)
            return false
        const at = positionRectangle(caretPosition)
        const target = direction > 0 ? at.y + at.height + lineHeight / 2 : at.y - lineHeight / 2
        if (target < originY || target > originY + contentHeight)
            return false
        const block = itemAt(Math.max(0, at.x), target) as TextBlockItem
        if (!block)
            return false
        const local = block.positionAt(at.x - block.x, target - block.y)
        _placeCaret(block, block.start + Math.min(block.shownLength, local))
        return true
    }

    // Puts the caret at `position` of the whole text, its block built first.
    function _caretTo(position: int) {
        if (!blocks || count === 0)
            return
        const target = Math.max(0, Math.min(position, blocks.length))
        positionRectangle(target)
        const block = itemAtIndex(blocks.blockAt(target)) as TextBlockItem
        if (block)
            _placeCaret(block, target)
    }

    function _placeCaret(block: TextBlockItem, position: int) {
        caretPosition = position
        block.cursorPosition = position - block.start
        block.forceActiveFocus(Qt.TabFocusReason)
        const at = positionRectangle(position)
        if (at.y < contentY)
            contentY = at.y
        else if (at.y + at.height > contentY + height)
            contentY = at.y + at.height - height
    }

    // The keyboard comes to the text: the caret shows where it was.
    onActiveFocusChanged: {
        if (activeFocus && caretShown && blocks && count > 0) {
            const index = blocks.blockAt(caretPosition)
            positionViewAtIndex(index, ListView.Contain)
            const block = itemAtIndex(index) as TextBlockItem
            if (block)
                _placeCaret(block, caretPosition)
        }
    }

    function _toBottom(): bool {
        if (contentHeight <= height || contentY >= originY + contentHeight - height - 0.5)
            return false
        positionViewAtEnd()
        return true
    }

    model: blocks
    // Read whole in the full-text dialog: Tab reaches it there.
    activeFocusOnTab: true
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // The blocks are made for what is on screen, and a little beyond so
    // that a step of the wheel finds the next one made.
    cacheBuffer: 200
    reuseItems: false
    // The text is read, not typed: no cursor, nothing blinks.
    keyNavigationEnabled: false
    highlightFollowsCurrentItem: false
    currentIndex: -1
    pixelAligned: true

    ScrollBar.vertical: ScrollBar {
        objectName: "textScrollBar"
        policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        Accessible.name: list.scrollBarName
    }

    Accessible.role: Accessible.StaticText
    Accessible.readOnly: true
    Accessible.multiLine: true
    Accessible.focusable: true
    Accessible.selectableText: true

    FontMetrics {
        id: metrics
        font.pixelSize: 16
    }

    ClipboardWriter {
        id: clipboard
    }

    delegate: TextBlockItem {
        width: list.width - list.textRightPadding
        // The block that holds the caret has the keyboard; the keys are the
        // view's (a copy or a line move goes across blocks).
        Keys.forwardTo: [list]
        selectionFrom: Math.max(0, list.selectionStart - start)
        selectionTo: Math.min(shownLength, list.selectionEnd - start)
        // Every block has the same lines: the first one laid out tells.
        onLineHeightKnown: height => {
            if (!list._lineHeightKnown) {
                list._lineHeightKnown = true
                list.lineHeight = height
            }
        }
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu
                || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            list.menuRequested(0, Math.min(list.lineHeight, list.height))
        } else if (event.matches(StandardKey.Copy)) {
            list.copy()
        } else if (event.matches(StandardKey.SelectAll)) {
            list.selectAll()
        } else if (list.caretShown && (event.key === Qt.Key_Down || event.key === Qt.Key_Up)) {
            event.accepted = list._caretLine(event.key === Qt.Key_Down ? 1 : -1)
            return
        } else if (list.caretShown && (event.key === Qt.Key_PageDown || event.key === Qt.Key_PageUp
                                       || event.key === Qt.Key_Home || event.key === Qt.Key_End)) {
            // A page, or an end: the caret goes along, to the first line shown.
            if (event.key === Qt.Key_Home) {
                list._caretTo(0)
            } else if (event.key === Qt.Key_End) {
                list._caretTo(list.blocks.length)
            } else {
                const page = list.height - list.lineHeight
                list._scrollBy(event.key === Qt.Key_PageDown ? page : -page)
                list.forceLayout()
                list._caretTo(list.positionAt(1, list.lineHeight / 2))
            }
        } else if (event.key === Qt.Key_Down) {
            event.accepted = list._scrollBy(list.lineHeight)
            return
        } else if (event.key === Qt.Key_Up) {
            event.accepted = list._scrollBy(-list.lineHeight)
            return
        } else if (event.key === Qt.Key_PageDown) {
            event.accepted = list._scrollBy(list.height - list.lineHeight)
            return
        } else if (event.key === Qt.Key_PageUp) {
            event.accepted = list._scrollBy(-(list.height - list.lineHeight))
            return
        } else if (event.key === Qt.Key_Home) {
            event.accepted = list._toTop()
            return
        } else if (event.key === Qt.Key_End) {
            event.accepted = list._toBottom()
            return
        } else {
            return
        }
        event.accepted = true
    }

    // Selection with the left button across blocks (a double click takes a
    // word, Shift extends); the right button asks for the menu. The wheel
    // goes on to the list.
    MouseArea {
        id: mouse
        // Over the list, not in its moving content.
        parent: list
        anchors.fill: parent
        anchors.rightMargin: list.textRightPadding
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.IBeamCursor
        preventStealing: true
        property int _anchor: 0
        property real _lastY: 0

        onPressed: event => {
            list.forceActiveFocus(Qt.MouseFocusReason)
            if (event.button === Qt.RightButton)
                return
            const at = list.positionAt(event.x, event.y)
            // The caret, where the arrows read from, goes where the click is.
            if (list.caretShown)
                list._caretTo(at)
            if (event.modifiers & Qt.ShiftModifier) {
                _anchor = at < list.selectionStart ? list.selectionEnd : list.selectionStart
                list.select(_anchor, at)
            } else {
                _anchor = at
                list.select(at, at)
            }
            _lastY = event.y
        }
        onPositionChanged: event => {
            if (!(event.buttons & Qt.LeftButton))
                return
            _lastY = event.y
            list.select(_anchor, list.positionAt(event.x, event.y))
        }
        onDoubleClicked: event => {
            if (event.button !== Qt.LeftButton)
                return
            const word = list.blocks.wordAt(list.positionAt(event.x, event.y))
            if (word.length === 2) {
                _anchor = word[0]
                list.select(word[0], word[1])
            }
        }
        onClicked: event => {
            if (event.button === Qt.RightButton)
                list.menuClicked(event.x, event.y)
        }

        // Past the top or bottom edge while selecting: the text scrolls on.
        Timer {
            interval: 30
            repeat: true
            running: mouse.pressed && (mouse._lastY < 0 || mouse._lastY > list.height)
            onTriggered: {
                const step = mouse._lastY < 0 ? mouse._lastY : mouse._lastY - list.height
                list._scrollBy(Math.max(-60, Math.min(60, step)))
                list.select(mouse._anchor, list.positionAt(mouse.mouseX, mouse._lastY))
            }
        }
    }
}
