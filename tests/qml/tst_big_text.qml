import QtQuick
import QtQuick.Controls
import QtTest
import Orvet
import OrvetTest

// A hit whose text is 10 MB: its entry opens on a six-line block that keeps
// its scroll position, the full-text dialog shows it, the find bar counts
// and reaches every occurrence, and a selection copies across blocks. Only
// the blocks on screen are built.
TestCase {
    id: testCase
    name: "BigText"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    // 52 code units, "congés" once: 192,308 sentences make 10 MB.
    readonly property string sentence: "Le salarié a droit à des congés payés chaque année. "
    readonly property int sentences: 192308
    readonly property string bigText: "Début du texte. " + sentence.repeat(sentences) + "Fin des CONGES."
    // As shown: the spaces at the end trimmed (there are none inside to make one).
    readonly property string shown: bigText

    Component {
        id: viewComponent
        WidgetReponsesTrouves {
            width: 1000
            height: 700
            // Handed what the full-size screen hands it (ResultatsSection).
            search: RechercheController
            guides: SocInfoController
            fullSizeWidth: ParametreController.fullSizeWidth
            onHitOpened: ParametreController.startToggleWindowSize()
        }
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function entryOf(view, id) {
        const list = child(view, "resultsList")
        let found = null
        tryVerify(() => {
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.hitId === id)
                    return (found = item) !== null
            }
            return false
        }, 10000, id)
        return found
    }

    // Whether `position` of the text shows on screen, found without moving
    // anything: the block that holds it is built, and the position lies
    // within the view. (positionRectangle would build the block and bring
    // it into view itself.)
    function positionShown(text, position) {
        const block = text.itemAtIndex(text.blocks.blockAt(position))
        if (!block)
            return false
        const at = block.positionToRectangle(Math.min(block.shownLength, position - block.start))
        const y = block.mapToItem(text, at.x, at.y).y
        return y >= 0 && y + at.height <= text.height
    }

    function showBigHit() {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        TestSupport.setHits([{id: "big", soc_short_s: "cong", obj_typ_s: "Fiche",
                              obj_typ_short_s: "FICHE", obj_parent_id_i: 1, obj_titr_t: "Congés",
                              obj_cont_t: bigText}])
        RechercheController.startFetchData("conges")
        tryCompare(RechercheController, "isLoading", false, 20000)
        return view
    }

    // The block items a list has built: those on screen and a few beyond.
    function builtBlocks(list) {
        let built = 0
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            if (list.contentItem.children[i].objectName === "contentText")
                ++built
        }
        return built
    }

    function init() {
        ExpansionController.setExpandedHighlight("big", true)
    }

    function cleanup() {
        ExpansionController.setExpandedHighlight("big", false)
        ExpansionController.setTextScrollPosition("big", 0)
    }

    function test_1_entryShowsSixLinesOfItAndKeepsItsPlace() {
        compare(shown.length, 16 + 52 * sentences + 15)
        const view = showBigHit()
        const entry = entryOf(view, "big")
        const block = child(entry, "textBlock")
        tryVerify(() => block.count > 4000 && block.contentHeight > block.sixLines)
        compare(block.height, block.sixLines)
        verify(block.sixLines > 6 * 16 && block.sixLines < 6 * 30, block.sixLines)
        verify(builtBlocks(block) <= 3, builtBlocks(block))
        const first = block.itemAtIndex(0)
        verify(first.getText(0, 40).startsWith("Début du texte. Le salarié a droit"))
        verify(first.styledText.indexOf("<font color=\"#1565C0\"><b>congés</b></font>") > 0)

        // Scrolled, closed and opened again: where it was left.
        wait(50)
        block.contentY = 40
        tryVerify(() => ExpansionController.textScrollPosition("big") === 40, 1000)
        mouseClick(child(entry, "toggleButton"))
        tryCompare(entry, "_animating", false, 2000)
        compare(findChild(entry, "textBlock"), null)
        mouseClick(child(entry, "toggleButton"))
        tryCompare(child(entry, "textBlock"), "contentY", 40)
    }

    function test_2_selectAllCopiesTheWholeText() {
        const view = showBigHit()
        const entry = entryOf(view, "big")
        const block = child(entry, "textBlock")
        tryVerify(() => block.count > 4000)
        const menu = block.contextMenu
        tryVerify(() => {
            if (!menu.visible)
                mouseClick(block, 20, 10, Qt.RightButton)
            return menu.opened
        }, 5000)
        compare(menu.itemAt(3).enabled, false)
        mouseClick(menu.itemAt(4)) // "Tout sélectionner"
        tryCompare(menu, "visible", false)
        compare(block.selectionStart, 0)
        compare(block.selectionEnd, shown.length)
        // Every block built shows it selected.
        const first = block.itemAtIndex(0)
        compare(first.selectionStart, 0)
        compare(first.selectionEnd, first.shownLength)

        TestSupport.copyToClipboard("")
        mouseClick(block, 20, 10, Qt.RightButton)
        tryCompare(menu, "opened", true)
        compare(menu.itemAt(3).enabled, true)
        mouseClick(menu.itemAt(3)) // "Copier"
        tryCompare(menu, "visible", false)
        const copied = TestSupport.clipboardText()
        compare(copied.length, shown.length)
        verify(copied === shown, "the whole text copied")
    }

    function test_3_dialogFindsAndSelectsAcrossBlocks() {
        const view = showBigHit()
        const entry = entryOf(view, "big")
        view.openDialog(entry.index)
        const dialog = view.fullTextDialog
        verify(dialog)
        tryCompare(dialog, "opened", true)
        const text = child(dialog.contentItem, "dialogText")
        tryVerify(() => text.count > 4000)
        verify(builtBlocks(text) <= 8, builtBlocks(text))
        verify(text.itemAtIndex(0).getText(0, 20).startsWith("Début du texte."))

        // A drag from the first line to the bottom edge selects across blocks.
        verify(text.itemAtIndex(1) !== null && text.itemAtIndex(1).y < text.height - 20,
               "two blocks on screen")
        mousePress(text, 1, 5)
        mouseMove(text, text.width / 2, text.height - 10, -1, Qt.LeftButton)
        mouseRelease(text, text.width / 2, text.height - 10)
        verify(text.selectionStart === 0, text.selectionStart)
        verify(text.selectionEnd > text.blocks.blockStart(1), text.selectionEnd)
        TestSupport.copyToClipboard("")
        text.forceActiveFocus()
        keySequence(StandardKey.Copy)
        compare(TestSupport.clipboardText(), shown.substring(0, text.selectionEnd))

        // Find: every "congés" whatever its case and accents, at once.
        tryVerify(() => {
            keySequence("Ctrl+F")
            return dialog.findBarOpen
        }, 5000)
        const field = child(dialog.contentItem, "findField")
        tryCompare(field, "activeFocus", true)
        for (const c of "conges")
            keyClick(c)
        const count = child(dialog.contentItem, "findCount")
        compare(dialog.finder.matchCount, sentences + 1)
        compare(count.text, "1 / " + (sentences + 1))
        keyClick(Qt.Key_Return)
        compare(count.text, "2 / " + (sentences + 1))
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        // Round the start to the last one, at the far end of the text.
        compare(count.text, (sentences + 1) + " / " + (sentences + 1))
        compare(dialog.finder.currentPosition, shown.length - "CONGES.".length)
        tryVerify(() => positionShown(text, dialog.finder.currentPosition),
                  5000, "the last occurrence in view")
        const last = text.itemAtIndex(text.count - 1)
        verify(last && last.styledText.indexOf("#FFB74D") > 0, "marked as the current one")
        verify(builtBlocks(text) <= 8, builtBlocks(text))

        keyClick(Qt.Key_Escape)
        compare(dialog.findBarOpen, false)
        keyClick(Qt.Key_Escape)
        tryCompare(view, "fullTextDialog", null, 2000)
    }
}
