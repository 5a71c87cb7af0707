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
    height: 300

    Component {
        id: boxComponent
        WidgetRecherche {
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
        // Enter never asks for the guides again.
        wait(50)
        compare(TestSupport.referentialRequests, referential)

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
}
