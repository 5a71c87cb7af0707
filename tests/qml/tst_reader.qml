import QtQuick
import QtTest
import Orvet

// The reader alone, as any view would use it: given a text and the words to
// highlight, and nothing else (no controller, no results model). The words
// highlighted in the blocks; the full-text dialog's find bar (next, previous,
// round the ends), copying, and Escape stepping back.
TestCase {
    id: testCase
    name: "Reader"
    when: windowShown
    visible: true
    width: 900
    height: 700

    readonly property string text: "Les congés payés : la Paie d’été, la paie (a) et a+b. "
                                   + "Fin des CONGES."

    Component {
        id: viewComponent
        TextBlocksView {
            width: 600
            height: 400
            blocks: TextBlocks {}
        }
    }

    Component {
        id: dialogComponent
        FullTextDialog {
            content: testCase.text
            query: "conges"
            textWidth: 600
        }
    }

    ClipboardWriter {
        id: clipboard
    }

    SignalSpy {
        id: closedSpy
        signalName: "closed"
    }

    // The parts of a block's styled text drawn as the query's words.
    function highlightedIn(styled: string): var {
        const open = "<font color=\"" + Theme.highlight.toString().toLowerCase() + "\"><b>"
        const parts = []
        const lower = styled.toLowerCase()
        let at = lower.indexOf(open)
        while (at >= 0) {
            const start = at + open.length
            const end = styled.indexOf("</b></font>", start)
            parts.push(styled.slice(start, end))
            at = lower.indexOf(open, end)
        }
        return parts
    }

    function blockOf(view: TextBlocksView, index: int): TextBlockItem {
        let block = null
        tryVerify(() => (block = view.itemAtIndex(index) as TextBlockItem) !== null, 2000)
        return block
    }

    function test_highlights_data() {
        return [
            {tag: "accents and case ignored, whole words", words: "conges paie",
             expected: ["congés", "Paie", "paie", "CONGES"]},
            {tag: "a word in another form is no match", words: "conge", expected: []},
            {tag: "a word taken literally", words: "a+b a.b", expected: ["a+b"]},
            {tag: "the typographic apostrophe as a straight one", words: "d'ete",
             expected: ["d’été"]},
            {tag: "no words", words: "", expected: []},
            {tag: "only spaces", words: "   ", expected: []},
        ]
    }

    function test_highlights(data) {
        const view = createTemporaryObject(viewComponent, testCase)
        view.blocks.text = testCase.text
        view.blocks.query = data.words
        compare(view.blocks.count, 1)
        const block = blockOf(view, 0)
        compare(highlightedIn(block.styledText), data.expected)
        compare(block.getText(0, block.shownLength), testCase.text)
    }

    // The text is server text: markup in it is shown as written.
    function test_markupInTheTextIsShown() {
        const view = createTemporaryObject(viewComponent, testCase)
        view.blocks.text = "<b>congés</b> & <i>paie</i>"
        view.blocks.query = "paie"
        const block = blockOf(view, 0)
        compare(highlightedIn(block.styledText), ["paie"])
        compare(block.getText(0, block.shownLength), "<b>congés</b> & <i>paie</i>")
    }

    function openDialog(): FullTextDialog {
        const dialog = createTemporaryObject(dialogComponent, testCase) as FullTextDialog
        closedSpy.clear()
        closedSpy.target = dialog
        dialog.open()
        tryCompare(dialog, "opened", true)
        const text = findChild(dialog.contentItem, "dialogText")
        tryCompare(text, "activeFocus", true)
        return dialog
    }

    function test_dialogShowsTheWordsHighlighted() {
        const dialog = openDialog()
        const text = findChild(dialog.contentItem, "dialogText") as TextBlocksView
        compare(highlightedIn(blockOf(text, 0).styledText), ["congés", "CONGES"])
        compare(dialog.title, "Texte complet")
    }

    function test_findNextAndPrevious() {
        const dialog = openDialog()
        const bar = findChild(dialog.contentItem, "findBar")
        const count = findChild(dialog.contentItem, "findCount")
        const text = findChild(dialog.contentItem, "dialogText") as TextBlocksView
        keySequence("Ctrl+F")
        compare(bar.visible, true)
        tryCompare(findChild(dialog.contentItem, "findField"), "activeFocus", true)
        for (const c of "PAIE")
            keyClick(c)
        // Accents and case ignored, parts of words too: "Paie", "paie".
        compare(dialog.finder.matchCount, 2)
        compare(count.text, "1 / 2")
        compare(dialog.finder.currentPosition, testCase.text.indexOf("Paie"))
        // The current occurrence is marked over the highlight's colours.
        tryVerify(() => blockOf(text, 0).styledText.toLowerCase().indexOf("#ffb74d") > 0)
        compare(highlightedIn(blockOf(text, 0).styledText), ["congés", "CONGES"])

        const steps = [
            {key: Qt.Key_Return, modifiers: Qt.NoModifier, shown: "2 / 2"},
            {key: Qt.Key_Return, modifiers: Qt.NoModifier, shown: "1 / 2"}, // round the end
            {key: Qt.Key_Return, modifiers: Qt.ShiftModifier, shown: "2 / 2"}, // round the start
            {key: Qt.Key_F3, modifiers: Qt.NoModifier, shown: "1 / 2"},
            {key: Qt.Key_F3, modifiers: Qt.ShiftModifier, shown: "2 / 2"},
        ]
        for (const step of steps) {
            keyClick(step.key, step.modifiers)
            compare(count.text, step.shown)
        }
        compare(dialog.finder.currentPosition, testCase.text.indexOf("paie (a)"))

        // Typed without its accents, a word is found as written.
        keySequence("Ctrl+A")
        for (const c of "ete")
            keyClick(c)
        compare(count.text, "1 / 1")
        compare(dialog.finder.currentPosition, testCase.text.indexOf("été"))
    }

    function test_copy_data() {
        return [
            {tag: "everything", keys: ["Ctrl+A"], expected: testCase.text},
            {tag: "a word taken by a double click", word: "congés", expected: "congés"},
        ]
    }

    function test_copy(data) {
        const dialog = openDialog()
        const text = findChild(dialog.contentItem, "dialogText") as TextBlocksView
        clipboard.copy("avant")
        if (data.word) {
            const block = blockOf(text, 0)
            const at = block.positionToRectangle(testCase.text.indexOf(data.word) + 1)
            const point = text.mapFromItem(block, at.x, at.y + at.height / 2)
            mouseDoubleClickSequence(text, point.x, point.y)
        } else {
            for (const key of data.keys)
                keySequence(key)
        }
        compare(text.selectedText(), data.expected)
        keySequence("Ctrl+C")
        compare(clipboard.text(), data.expected)
    }

    // Escape steps back: the find bar first, then the dialog.
    function test_escape() {
        const dialog = openDialog()
        const bar = findChild(dialog.contentItem, "findBar")
        keySequence("Ctrl+F")
        keyClick("c")
        compare(bar.visible, true)
        keyClick(Qt.Key_Escape)
        compare(bar.visible, false)
        compare(dialog.finder.needle, "")
        compare(dialog.visible, true)
        verify(findChild(dialog.contentItem, "dialogText").activeFocus)
        keyClick(Qt.Key_Escape)
        closedSpy.wait(2000)
        compare(closedSpy.count, 1)
    }
}
