import QtQuick
import QtTest
import Orvet
import OrvetTest

// The search box: validation on submit, Enter against the send button, the
// guide-filter button and the advanced-search link.
TestCase {
    id: testCase
    name: "SearchBox"
    when: windowShown
    visible: true
    width: 900
    height: 600 // room for the field's whole menu

    // The box as the full-size screen places it, with what its signals do
    // there (the results view reset, the guides asked for, the window
    // shrunk, Down into the results).
    Component {
        id: boxComponent
        RechercheSection {
            width: 800
        }
    }

    function createBox() {
        const box = createTemporaryObject(boxComponent, testCase)
        verify(box)
        return box
    }

    function child(box, name) {
        const item = findChild(box, name)
        verify(item, name)
        return item
    }

    function typeAndPressEnter(box, text) {
        const field = child(box, "searchField")
        field.forceActiveFocus()
        field.selectAll()
        if (text.length > 0)
            keySequence(text === "   " ? "Space,Space,Space" : text)
        else
            keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Return)
    }

    function waitForSearchEnd() {
        tryCompare(RechercheController, "isLoading", false)
    }

    function init() {
        TestSupport.setHits(TestSupport.makeHits(3, "RH", "Fiche", "h"))
        TestSupport.setReferential("{}")
    }

    function test_1_sendButtonSearchesWithoutTheFilterButton() {
        const box = createBox()
        const field = child(box, "searchField")
        field.text = "congés"
        const requests = TestSupport.searchRequests
        tryCompare(TestSupport, "referentialRequests", 1) // the first fetch, at start
        const referential = TestSupport.referentialRequests
        mouseClick(child(box, "sendButton"))
        tryCompare(TestSupport, "searchRequests", requests + 1)
        waitForSearchEnd()
        // The referential was empty: the send button asks for it again.
        tryCompare(TestSupport, "referentialRequests", referential + 1)
        compare(RechercheController.query, "congés")
        compare(RechercheController.showFilterButton, false)
        compare(child(box, "filterButton").visible, false)
    }

    function test_2_emptyTextIsRefusedOnSubmitOnly() {
        const box = createBox()
        const field = child(box, "searchField")
        const message = child(box, "validationMessage")
        field.text = ""
        compare(message.visible, false) // nothing while typing
        const requests = TestSupport.searchRequests
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(message.visible, true)
        compare(message.text, "Veuillez renseigner votre recherche")
        mouseClick(child(box, "sendButton"))
        compare(message.visible, true)
        wait(50)
        compare(TestSupport.searchRequests, requests)

        // Spaces only are accepted and sent as typed.
        field.text = "   "
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(message.visible, false)
        tryCompare(TestSupport, "searchRequests", requests + 1)
        verify(TestSupport.searchTargets[TestSupport.searchTargets.length - 1].indexOf("&q=%20%20%20&") > 0)
        waitForSearchEnd()
        compare(RechercheController.query, "   ")
    }

    function test_3_enterShowsTheFilterButtonForGood() {
        const box = createBox()
        const field = child(box, "searchField")
        const referential = TestSupport.referentialRequests
        field.text = "paie"
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        waitForSearchEnd()
        compare(RechercheController.showFilterButton, true)
        const filter = child(box, "filterButton")
        compare(filter.visible, true)
        // The guides are still missing: Enter asks for them again too.
        tryCompare(TestSupport, "referentialRequests", referential + 1)

        compare(ExpansionController.filtersVisible, true)
        compare(filter.text, "Cacher les filtres")
        mouseClick(filter)
        compare(ExpansionController.filtersVisible, false)
        compare(filter.text, "Afficher les filtres")
        mouseClick(filter)
        compare(filter.text, "Cacher les filtres")

        // Later searches by the send button keep it.
        mouseClick(child(box, "sendButton"))
        waitForSearchEnd()
        compare(filter.visible, true)
    }

    function test_4_aNewBoxShowsTheLastSubmittedQuery() {
        let box = createBox()
        let field = child(box, "searchField")
        field.text = "télétravail"
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        waitForSearchEnd()
        field.text = "tapé mais pas envoyé"
        box.destroy()
        wait(0)
        box = createBox()
        field = child(box, "searchField")
        compare(field.text, "télétravail")
        // Ready for typing at once.
        tryCompare(field, "activeFocus", true)
    }

    function test_5_searchResetsTheLiveResultsView() {
        const view = createTemporaryObject(resultsComponent, testCase)
        view._offset = 40
        compare(WidgetReponsesTrouvesState.globalKey, view)
        const box = createBox()
        child(box, "searchField").text = "formation"
        mouseClick(child(box, "sendButton"))
        compare(view._offset, 0)
        waitForSearchEnd()
    }

    Component {
        id: resultsComponent
        WidgetReponsesTrouves {
            width: 400
            height: 200
            // Handed what the full-size screen hands it (ResultatsSection).
            search: RechercheController
            guides: SocInfoController
            fullSizeWidth: ParametreController.fullSizeWidth
            onHitOpened: ParametreController.startToggleWindowSize()
        }
    }

    function test_6_advancedSearchLinkShrinksAndOpens() {
        const box = createBox()
        TestSupport.clearRecords()
        tryCompare(ParametreController, "widthMinimizeSize", 120) // first sizing done
        const wasMinimized = ParametreController.isMinimized
        mouseClick(child(box, "advancedSearchLink"))
        tryCompare(TestSupport.openedUrls, "length", 1)
        compare(TestSupport.openedUrls[0], TestSupport.portalRoot() + "/avancee/les_socles2022/")
        tryCompare(ParametreController, "isMinimized", !wasMinimized)
        verify(TestSupport.windowCalls().indexOf("setSize 120x120") >= 0)
    }

    function test_2b_enterOnTheSendButtonIsTheSendButtonsAction() {
        const box = createBox()
        const field = child(box, "searchField")
        field.text = "retraite"
        const filterShown = RechercheController.showFilterButton
        const requests = TestSupport.searchRequests
        const referential = TestSupport.referentialRequests
        const send = child(box, "sendButton")
        send.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(TestSupport, "searchRequests", requests + 1)
        waitForSearchEnd()
        // The send path: the guides asked for again, the filter button left
        // as it was.
        tryCompare(TestSupport, "referentialRequests", referential + 1)
        compare(RechercheController.showFilterButton, filterShown)
        verify(send.activeFocus)
        keyClick(Qt.Key_Enter)
        tryCompare(TestSupport, "searchRequests", requests + 2)
        waitForSearchEnd()
        compare(RechercheController.showFilterButton, filterShown)
    }

    function test_7_enterAndSpaceOnTheLink() {
        const box = createBox()
        TestSupport.clearRecords()
        tryCompare(ParametreController, "widthMinimizeSize", 120)
        const link = child(box, "advancedSearchLink")
        for (const key of [Qt.Key_Return, Qt.Key_Space]) {
            const wasMinimized = ParametreController.isMinimized
            const opened = TestSupport.openedUrls.length
            link.forceActiveFocus()
            keyClick(key)
            tryCompare(TestSupport.openedUrls, "length", opened + 1)
            tryCompare(ParametreController, "isMinimized", !wasMinimized)
        }
    }

    // Submits each query with Enter.
    function submitAll(box, queries) {
        const field = child(box, "searchField")
        for (const query of queries) {
            field.text = query
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            waitForSearchEnd()
        }
    }

    QtObject {
        id: fakeResults
        property int focusRequests: 0
        function resetView() {}
        function focusResults() { ++focusRequests }
    }

    function test_8_upAndDownWalkTheHistory() {
        QueryHistory.clear()
        const box = createBox()
        const field = child(box, "searchField")
        submitAll(box, ["congés", "paie", "mutation", "paie"])
        compare(QueryHistory.count, 3)

        field.text = "brouil"
        field.forceActiveFocus()
        const seen = []
        for (let i = 0; i < 4; ++i) {
            keyClick(Qt.Key_Up)
            seen.push(field.text)
        }
        // Newest first, each once; the oldest stays at the end.
        compare(seen, ["paie", "mutation", "congés", "congés"])
        compare(field.cursorPosition, field.text.length)
        keyClick(Qt.Key_Down)
        compare(field.text, "mutation")
        keyClick(Qt.Key_Down)
        compare(field.text, "paie")
        // Past the newest, the text being typed comes back.
        keyClick(Qt.Key_Down)
        compare(field.text, "brouil")

        // No recalled query shown: Down goes on into the results.
        WidgetReponsesTrouvesState.globalKey = fakeResults
        keyClick(Qt.Key_Down)
        compare(fakeResults.focusRequests, 1)
        compare(field.text, "brouil")
        // Editing a recalled query ends the walk: Down is the results' again.
        keyClick(Qt.Key_Up)
        compare(field.text, "paie")
        keyClick("s")
        compare(field.text, "paies")
        keyClick(Qt.Key_Down)
        compare(fakeResults.focusRequests, 2)
        compare(field.text, "paies")
        WidgetReponsesTrouvesState.globalKey = null

        // Kept for a box built anew, which shows the last query: the first
        // Up goes straight to the one before.
        const again = createBox()
        const other = child(again, "searchField")
        compare(other.text, "paie")
        other.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(other.text, "mutation")
        keyClick(Qt.Key_Down)
        compare(other.text, "paie")
        // Back past the newest, then Down without a results view: nothing.
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(other.text, "paie")
    }

    Component {
        id: drawerComponent
        MenuDrawer {}
    }

    function test_9_theDrawerClearsTheHistory() {
        QueryHistory.clear()
        const box = createBox()
        submitAll(box, ["congés", "paie"])
        const drawer = createTemporaryObject(drawerComponent, testCase)
        drawer.open()
        tryCompare(drawer, "opened", true)
        const entry = findChild(drawer.contentItem, "clearHistoryEntry")
        compare(entry.text, "Effacer l\u2019historique")
        verify(entry.enabled)
        mouseClick(entry)
        compare(QueryHistory.count, 0)
        verify(!entry.enabled)
        drawer.close()
        tryCompare(drawer, "visible", false)

        // Nothing left to recall.
        const field = child(box, "searchField")
        field.text = "tapé"
        field.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(field.text, "tapé")
    }

    function menuEntries(menu) {
        const entries = []
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item.text !== undefined && item.text !== "")
                entries.push(item.text + (item.enabled ? "" : " (grisé)"))
        }
        return entries
    }

    function menuItem(menu, name) {
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).objectName === name)
                return menu.itemAt(i)
        }
        fail("no menu entry " + name)
    }

    function test_10_theFieldsContextMenu() {
        const box = createBox()
        const field = child(box, "searchField")
        const menu = child(box, "fieldContextMenu")
        field.text = ""
        field.forceActiveFocus()

        mouseClick(field, 40, field.height / 2, Qt.RightButton)
        tryCompare(menu, "opened", true)
        const empty = menuEntries(menu)
        const paste = empty[4]
        verify(paste === "Coller" || paste === "Coller (grisé)", paste)
        compare(empty, ["Annuler (grisé)", "Rétablir (grisé)", "Couper (grisé)", "Copier (grisé)",
                        paste, "Supprimer (grisé)", "Tout sélectionner (grisé)"])
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        verify(field.activeFocus)

        // Typed text, all of it selected.
        for (const c of "paie")
            keyClick(c)
        compare(field.text, "paie")
        field.selectAll()
        mouseClick(field, 40, field.height / 2, Qt.RightButton)
        tryCompare(menu, "opened", true)
        compare(menuEntries(menu), ["Annuler", "Rétablir (grisé)", "Couper", "Copier", paste,
                                    "Supprimer", "Tout sélectionner (grisé)"])
        // The selection survives the menu: Copier, then Coller at the end.
        mouseClick(menuItem(menu, "copyItem"))
        tryCompare(menu, "visible", false)
        field.cursorPosition = field.length
        menu.popup()
        tryCompare(menu, "opened", true)
        compare(menuEntries(menu)[4], "Coller")
        compare(menuEntries(menu)[6], "Tout sélectionner")
        mouseClick(menuItem(menu, "pasteItem"))
        tryCompare(field, "text", "paiepaie")

        // Supprimer removes the selection, Annuler brings it back, Rétablir
        // removes it again.
        field.select(0, 4)
        menu.popup()
        tryCompare(menu, "opened", true)
        mouseClick(menuItem(menu, "deleteItem"))
        compare(field.text, "paie")
        menu.popup()
        tryCompare(menu, "opened", true)
        mouseClick(menuItem(menu, "undoItem"))
        compare(field.text, "paiepaie")
        menu.popup()
        tryCompare(menu, "opened", true)
        verify(menuItem(menu, "redoItem").enabled)
        mouseClick(menuItem(menu, "redoItem"))
        compare(field.text, "paie")
        // Couper, then Tout sélectionner on what is left.
        field.select(0, 2)
        menu.popup()
        tryCompare(menu, "opened", true)
        mouseClick(menuItem(menu, "cutItem"))
        compare(field.text, "ie")
        menu.popup()
        tryCompare(menu, "opened", true)
        mouseClick(menuItem(menu, "selectAllItem"))
        tryCompare(menu, "visible", false)
        compare(field.selectedText, "ie")

        // The menu key opens it from the keyboard.
        field.forceActiveFocus()
        keyClick(Qt.Key_Menu)
        tryCompare(menu, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
    }
}
