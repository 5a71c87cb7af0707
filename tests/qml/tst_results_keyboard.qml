import QtQuick
import QtQuick.Controls
import QtTest
import Orvet
import OrvetTest

// The results from the keyboard: in through the app-wide key, Up and Down
// through the rows and the guides, Left and Right between them, Enter and
// Space on each kind of row, paging keys, "Voir plus" and the focus frame.
TestCase {
    id: testCase
    name: "ResultsKeyboard"
    when: windowShown
    visible: true
    width: 1000
    height: 700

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

    function initTestCase() {
        const root = TestSupport.portalRoot()
        TestSupport.setReferential(JSON.stringify({
            "CONG": {"lib": "Cong&eacute;s", "logo": root + "/logos/CONG.svg", "color": "#1E88E5"},
            "PAIE": {"lib": "Paie", "logo": root + "/logos/PAIE.svg", "color": "#43A047"},
            "Salles": {"lib": "Salles", "logo": root + "/logos/Salles.svg", "color": "#6D4C41"}
        }))
        SocInfoController.startFetchSocInfo()
        tryVerify(() => SocInfoController.socInfo !== null, 5000)
    }

    function init() {
        ExpansionController.setSelectedKey(undefined)
        ExpansionController.filtersVisible = true
    }

    // 2 "Fiche" (CONG), 23 "Note" (PAIE): 25 found, 20 loaded.
    function showHits() {
        const view = createTemporaryObject(viewComponent, testCase)
        TestSupport.setHits(TestSupport.makeHits(2, "CONG", "Fiche", "f")
                            .concat(TestSupport.makeHits(23, "PAIE", "Note", "n")))
        RechercheController.startFetchData("titre")
        tryCompare(RechercheController, "isLoading", false)
        return view
    }

    function currentLine(view) {
        const list = child(view, "resultsList")
        const item = list.currentItem
        return item.hitId !== undefined ? "- " + item.hitId : "# " + item.headerText
    }

    function test_1_downFromTheSearchFieldReachesTheRows() {
        const view = showHits()
        const list = child(view, "resultsList")
        // What the search box calls on Down.
        verify(WidgetReponsesTrouvesState.globalKey.focusResults())
        compare(list.activeFocus, true)
        compare(currentLine(view), "# Fiche (2)")
        compare(child(list.currentItem, "focusFrame").visible, true)
        compare(list.currentItem.Accessible.name, "Fiche (2)")
        compare(list.currentItem.Accessible.checked, true)
        // The marked row is the one a screen reader follows.
        compare(list.currentItem.Accessible.focused, true)

        keyClick(Qt.Key_Down)
        compare(currentLine(view), "- f-0")
        compare(child(list.currentItem, "focusFrame").visible, true)
        compare(list.currentItem.Accessible.name, "CONG, Titre f 0")
        compare(list.currentItem.Accessible.focused, true)
        compare(child(list.currentItem, "toggleButton").Accessible.name, "Voir le texte : Titre f 0")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(currentLine(view), "# Note (18)")
        keyClick(Qt.Key_Up)
        compare(currentLine(view), "- f-1")

        // Enter on a header closes its card, again opens it.
        keyClick(Qt.Key_Home)
        compare(currentLine(view), "# Fiche (2)")
        keyClick(Qt.Key_Return)
        compare(ExpansionController.isExpandedCard("Fiche"), false)
        keyClick(Qt.Key_Down)
        compare(currentLine(view), "# Note (18)")
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Space)
        compare(ExpansionController.isExpandedCard("Fiche"), true)

        // End, then the current row stays on screen.
        keyClick(Qt.Key_End)
        compare(currentLine(view), "- n-17")
        const last = list.currentItem
        tryVerify(() => last.y + last.height <= list.contentY + list.height + 1)
        keyClick(Qt.Key_PageUp)
        verify(list.currentIndex < list.count - 1)
        const current = list.currentItem
        verify(current.y + current.height > list.contentY && current.y < list.contentY + list.height)
    }

    function test_2_spaceOpensTheTextEnterOpensTheHit() {
        const view = showHits()
        view.focusResults()
        keyClick(Qt.Key_Down) // f-0
        compare(ExpansionController.isExpandedHighlight("f-0"), false)
        keyClick(Qt.Key_Space)
        compare(ExpansionController.isExpandedHighlight("f-0"), true)
        tryVerify(() => findChild(child(view, "resultsList").currentItem, "textBlock") !== null)
        keyClick(Qt.Key_Space)
        compare(ExpansionController.isExpandedHighlight("f-0"), false)

        TestSupport.clearRecords()
        const wasMinimized = ParametreController.isMinimized
        keyClick(Qt.Key_Return)
        tryCompare(TestSupport.openedUrls, "length", 1)
        verify(TestSupport.openedUrls[0].endsWith("/soc_c_v2_6/?soc=CONG#!/document/FICHE/1000"),
               TestSupport.openedUrls[0])
        tryCompare(ParametreController, "isMinimized", !wasMinimized)
    }

    function test_3_leftAndRightBetweenTheGuidesAndTheRows() {
        const view = showHits()
        const guides = child(view, "guideList")
        const list = child(view, "resultsList")
        view.focusResults()
        keyClick(Qt.Key_Left)
        compare(guides.activeFocus, true)
        compare(guides.currentIndex, 0)
        compare(child(guides.currentItem, "guideKey").text, "CONG")
        compare(guides.currentItem.Accessible.name, "CONG, Congés, 2 résultat(s)")
        keyClick(Qt.Key_Down)
        compare(child(guides.currentItem, "guideKey").text, "PAIE")
        keyClick(Qt.Key_Return)
        compare(ExpansionController.selectedKey, "PAIE")
        compare(child(view, "headerText").text, "18 résultat(s) affiché(s) sur 25 trouvé(s)")
        // The guide whose key holds "all": selected, it filters nothing.
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Space)
        compare(ExpansionController.selectedKey, "Salles")
        compare(child(view, "headerText").text, "20 résultat(s) affiché(s) sur 25 trouvé(s)")

        // Up from the first guide: "Tous"; Enter there clears the selection.
        keyClick(Qt.Key_Home)
        keyClick(Qt.Key_Up)
        const tous = child(view, "tousButton")
        compare(tous.activeFocus, true)
        keyClick(Qt.Key_Return)
        compare(ExpansionController.selectedKey, undefined)

        keyClick(Qt.Key_Right)
        compare(list.activeFocus, true)
        // Left again lands on the selected guide, if any.
        ExpansionController.setSelectedKey("PAIE")
        keyClick(Qt.Key_Left)
        compare(child(guides.currentItem, "guideKey").text, "PAIE")
        // Tab goes on down the screen: "Voir plus", then the rows.
        keyClick(Qt.Key_Tab)
        compare(child(view, "loadMoreButton").activeFocus, true)
        keyClick(Qt.Key_Tab)
        compare(list.activeFocus, true)

        // Side bar hidden: Left stays in the rows.
        ExpansionController.filtersVisible = false
        keyClick(Qt.Key_Left)
        compare(list.activeFocus, true)
    }

    function test_4_loadMoreFromTheKeyboard() {
        const view = showHits()
        const list = child(view, "resultsList")
        const button = child(view, "loadMoreButton")
        view.focusResults()
        // Up from the first row: "Voir plus de résultats".
        keyClick(Qt.Key_Up)
        compare(button.activeFocus, true)
        TestSupport.clearRecords()
        keyClick(Qt.Key_Return)
        tryCompare(RechercheController, "isLoading", false)
        compare(TestSupport.searchTargets.length, 1)
        verify(TestSupport.searchTargets[0].indexOf("start=20") > 0)
        compare(RechercheController.documents.length, 25)
        compare(button.visible, false)
        // Down goes back to the rows; Tab from the rows reaches "Tous".
        view.focusResults()
        compare(list.activeFocus, true)
        keyClick(Qt.Key_Tab)
        compare(child(view, "tousButton").activeFocus, true)
    }

    function test_5_upFromTheTopLeavesTheResults() {
        const view = showHits()
        let left = 0
        view.leftUpward.connect(() => ++left)
        view.focusResults()
        keyClick(Qt.Key_Up) // "Voir plus"
        keyClick(Qt.Key_Up)
        compare(left, 1)
        // Nothing to show: the keyboard still gets in, onto the guides.
        TestSupport.setHits([])
        RechercheController.startFetchData("rien")
        tryCompare(RechercheController, "isLoading", false)
        verify(view.focusResults())
        compare(child(view, "guideList").activeFocus, true)
    }

    function test_6_menuKeyOpensTheTextMenu() {
        ExpansionController.setExpandedHighlight("f-1", true)
        const view = showHits()
        view.focusResults()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down) // f-1, open
        const entry = child(view, "resultsList").currentItem
        compare(entry.hitId, "f-1")
        tryVerify(() => entry.textBlock !== null)
        const menu = entry.textBlock.contextMenu
        keyClick(Qt.Key_Menu)
        tryCompare(menu, "opened", true)
        compare(menu.itemAt(0).text, "Voir texte complet")
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
    }

    // The current row is marked and on screen: what Enter or Space acts on
    // is what the user sees.
    function verifyMarkedRow(view) {
        const list = child(view, "resultsList")
        compare(list.activeFocus, true)
        verify(list.currentIndex >= 0)
        const item = list.currentItem
        verify(item !== null)
        tryCompare(child(item, "focusFrame"), "visible", true)
        tryVerify(() => item.y + item.height > list.contentY && item.y < list.contentY + list.height)
    }

    function test_7_buttonMarkedWhenReachedByKeys() {
        const view = showHits()
        const button = child(view, "loadMoreButton")
        view.focusResults()
        keyClick(Qt.Key_Up)
        compare(button.activeFocus, true)
        compare(button.visualFocus, true)
        compare(button.background.border.width, 2)
        // The last page: the button goes, the keyboard goes on to the rows.
        keyClick(Qt.Key_Return)
        tryCompare(RechercheController, "isLoading", false)
        tryCompare(button, "visible", false)
        tryVerify(() => child(view, "resultsList").activeFocus)
        verifyMarkedRow(view)
    }

    // The full-size screen is made anew on return from the mascot: Down
    // from the field must mark a row of the new list at once.
    function test_8_newViewMarksTheRowDownLandsOn() {
        const first = showHits()
        first.destroy()
        wait(0)
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view.focusResults())
        verifyMarkedRow(view)
        keyClick(Qt.Key_Down)
        verifyMarkedRow(view)
        compare(currentLine(view), "- f-0")
        // Scrolled down and made again: the marked row is brought on screen.
        const list = child(view, "resultsList")
        keyClick(Qt.Key_End)
        const index = list.currentIndex
        view.destroy()
        wait(0)
        const again = createTemporaryObject(viewComponent, testCase)
        const againList = child(again, "resultsList")
        againList.currentIndex = index
        verify(again.focusResults())
        verifyMarkedRow(again)
    }

    function test_9_upAndEscapeLeaveTheResults() {
        const view = showHits()
        let left = 0
        view.leftUpward.connect(() => ++left)
        view.focusResults()
        keyClick(Qt.Key_Escape)
        compare(left, 1)
        view.focusResults()
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Escape)
        compare(left, 2)
    }

    // An open text is read with the mouse or in the full-text dialog: Tab
    // never stops in it, lap after lap.
    function test_10_tabNeverStopsInAnOpenText() {
        ExpansionController.setExpandedHighlight("f-0", true)
        const view = showHits()
        const list = child(view, "resultsList")
        view.focusResults()
        keyClick(Qt.Key_Down)
        const entry = list.currentItem
        tryVerify(() => entry.textBlock !== null)
        let listStops = 0
        for (let i = 0; i < 12; ++i) {
            keyClick(Qt.Key_Tab)
            verify(!entry.textBlock.textArea.activeFocus, "Tab " + (i + 1) + " stopped in the text")
            if (list.activeFocus)
                ++listStops
        }
        verify(listStops >= 2, "the rows are reached on every lap")
        ExpansionController.setExpandedHighlight("f-0", false)
    }

    // A closed entry has its own menu from the keyboard: the link can be
    // copied without opening the text, and the copy is confirmed.
    function test_11_closedEntryMenuCopiesTheLink() {
        const view = showHits()
        const list = child(view, "resultsList")
        view.focusResults()
        keyClick(Qt.Key_Down) // f-0, closed
        compare(list.currentItem.entryOpen, false)
        keyClick(Qt.Key_Menu)
        let menu = null
        tryVerify(() => (menu = findChild(list.currentItem, "rowMenu")) !== null && menu.opened)
        compare(menu.currentIndex, 0)
        compare(menu.itemAt(0).text, "Voir texte complet")
        compare(menu.itemAt(1).text, "Copier le lien")
        TestSupport.copyToClipboard("")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(menu, "visible", false)
        verify(TestSupport.clipboardText().endsWith("/soc_c_v2_6/?soc=CONG#!/document/FICHE/1000"),
               TestSupport.clipboardText())
        const bar = child(view, "messageBar")
        tryCompare(bar, "opened", true)
        compare(bar.title, "Lien copié")
        // Shift+F10 too, and Enter runs the first entry at once.
        compare(list.activeFocus, true)
        keyClick(Qt.Key_F10, Qt.ShiftModifier)
        tryVerify(() => menu.opened)
        keyClick(Qt.Key_Return)
        tryVerify(() => view.fullTextDialog !== null)
        view.fullTextDialog.close()
        tryCompare(view, "fullTextDialog", null)
    }

    // A row that is no hit of the model (a header, or a row just gone) opens,
    // copies and shows nothing: never an address built of empty values.
    function test_12_actionsOfRowsOutsideTheModelDoNothing() {
        const view = showHits()
        TestSupport.clearRecords()
        TestSupport.copyToClipboard("avant")
        for (const row of [-1, 0, view.resultsModel.rowCount(), 9999]) {
            view._openHit(row)
            view._copyLink(row)
            view.openDialog(row)
        }
        wait(50)
        compare(TestSupport.openedUrls.length, 0)
        compare(TestSupport.clipboardText(), "avant")
        compare(view.fullTextDialog, null)
    }
}
