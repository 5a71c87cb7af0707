import QtQuick
import QtQuick.Controls
import QtTest
import Orvet
import OrvetTest

// The result group card in the flat list: its header with the count, the
// open state per document type kept across searches, each card's own flag,
// and the card drawn as one white block over its rows.
TestCase {
    id: testCase
    name: "GroupCard"
    when: windowShown
    visible: true
    width: 900
    height: 700

    Component {
        id: viewComponent
        WidgetReponsesTrouves {
            width: 900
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

    function showHits(hits) {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        TestSupport.setHits(hits)
        RechercheController.startFetchData("conges")
        tryCompare(RechercheController, "isLoading", false)
        return view
    }

    // The header row of a type, once it is built.
    function headerOf(view, title) {
        const list = child(view, "resultsList")
        let found = null
        tryVerify(() => {
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.groupTitle === title && item.headerText !== undefined)
                    return (found = item) !== null
            }
            return false
        }, 3000, title)
        return found
    }

    function entryIds(view) {
        const model = view.resultsModel
        const ids = []
        for (let i = 0; i < model.rowCount(); ++i) {
            const id = model.data(model.index(i, 0), ResultsModel.HitIdRole)
            if (id !== "")
                ids.push(id)
        }
        return ids
    }

    function test_1_headerWithTheNumberOfHitsGiven() {
        const view = showHits([
            {id: "n1", obj_typ_s: "Note de service", soc_short_s: "CONG"},
            {id: "n2", obj_typ_s: "Note de service", soc_short_s: "PAIE"},
            {id: "n3", obj_typ_s: "Note de service", soc_short_s: "CONG"}
        ])
        const header = headerOf(view, "Note de service")
        compare(child(header, "cardHeader").text, "Note de service (3)")
        compare(child(header, "cardHeader").font.pixelSize, 16)
        // Open is a state, not a word of the name.
        compare(header.Accessible.name, "Note de service (3)")
        compare(header.Accessible.checkable, true)
        compare(header.Accessible.checked, true)
        // The count is that of the hits shown, not the server's total.
        ExpansionController.setSelectedKey("CONG")
        tryCompare(child(headerOf(view, "Note de service"), "cardHeader"), "text", "Note de service (2)")
        ExpansionController.setSelectedKey(undefined)
    }

    function test_2_eachCardKeepsItsFlagAndItsEntriesTheirs() {
        const view = showHits(TestSupport.makeHits(2, "CONG", "Type A", "f")
                              .concat(TestSupport.makeHits(2, "CONG", "Type B", "g")))
        ExpansionController.setExpandedHighlight("f-1", true)
        const first = headerOf(view, "Type A")
        mouseClick(child(first, "cardToggle"))
        compare(ExpansionController.isExpandedCard("Type A"), false)
        compare(ExpansionController.isExpandedCard("Type B"), true)
        compare(entryIds(view), ["g-0", "g-1"])
        compare(first.Accessible.name, "Type A (2)")
        compare(first.Accessible.checked, false)
        compare(child(first, "cardToggle").checked, false)
        compare(child(headerOf(view, "Type B"), "cardToggle").checked, true)

        // Opened again: the entries come back with their own flags.
        mouseClick(child(headerOf(view, "Type A"), "cardToggle"))
        compare(entryIds(view), ["f-0", "f-1", "g-0", "g-1"])
        const model = view.resultsModel
        compare(model.data(model.index(1, 0), ResultsModel.EntryOpenRole), false)
        compare(model.data(model.index(2, 0), ResultsModel.EntryOpenRole), true)
    }

    function test_3_theCardIsOneWhiteBlockOverItsRows() {
        const view = showHits(TestSupport.makeHits(3, "CONG", "Fiche", "w"))
        const header = headerOf(view, "Fiche")
        waitForRendering(view)
        const image = grabImage(view)
        // Inside the card between the header and the last entry: white.
        const list = child(view, "resultsList")
        const inside = list.mapToItem(view, 24, 0)
        const top = header.mapToItem(view, 0, header.height / 2).y
        const last = list.itemAtIndex(3)
        const bottom = last.mapToItem(view, 0, last.height - 8).y
        for (let y = top; y < bottom; y += 7)
            compare(image.pixel(inside.x, y), Qt.color("white"), "y " + y)
        // Under the last row, the shadow: darker than the page, lighter than text.
        const below = image.pixel(inside.x + 200, last.mapToItem(view, 0, last.height).y + 2)
        verify(below.r < 1 && below.r > 0.8, below)
    }
}
