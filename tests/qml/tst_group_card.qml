import QtQuick
import QtQuick.Controls.Material
import QtTest
import Orvet
import OrvetTest

// The result group card: decoded header with the count, open state per
// document type kept across rebuilds and searches, entries built from hits.
TestCase {
    id: testCase
    name: "GroupCard"
    when: windowShown
    visible: true
    width: 900
    height: 700

    Component {
        id: cardComponent
        ExpandableCard {
            width: 800
            query: "conges"
        }
    }

    Component {
        id: viewComponent
        WidgetReponsesTrouves {
            width: 900
            height: 700
        }
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function entriesOf(card) {
        const body = child(card, "cardBody")
        const list = []
        for (let i = 0; i < body.children.length; ++i) {
            if (body.children[i].hitId !== undefined)
                list.push(body.children[i])
        }
        return list
    }

    // Real hits, read from a search answer.
    function fetchHits(hits) {
        TestSupport.setHits(hits)
        RechercheController.startFetchData("conges")
        tryCompare(RechercheController, "isLoading", false)
        return RechercheController.documents
    }

    function createCard(title, docs) {
        const card = createTemporaryObject(cardComponent, testCase, {title: title, hits: docs})
        verify(card)
        return card
    }

    function test_1_headerDecodedWithTheNumberOfHits() {
        const docs = fetchHits([
            {id: "n1", obj_typ_s: "Note de service", obj_titr_t: "Cong&eacute;s &amp; RTT",
             obj_cont_t: "Texte &eacute;crit", soc_short_s: "CONG", obj_typ_short_s: "NOTE",
             obj_parent_id_i: 77},
            {id: "n2", obj_typ_s: "Note de service"},
            {id: "n3", obj_typ_s: "Note de service"}
        ])
        const card = createCard("Note de service", docs)
        const header = child(card, "cardHeader")
        compare(header.text, "Note de service (3)")
        compare(header.color, Qt.color("#2196F3"))
        compare(header.font.bold, true)
        compare(header.font.pixelSize, 16)
        compare(card.Material.elevation, 5)

        const entries = entriesOf(card)
        compare(entries.length, 3)
        // Title decoded with the full set, content unchanged.
        compare(entries[0].text, "Congés & RTT")
        compare(entries[0].content, "Texte &eacute;crit")
        compare(entries[0].hitId, "n1")
        compare(entries[0].socShortS, "CONG")
        compare(entries[0].objTypShortS, "NOTE")
        compare(entries[0].objParentIdI, 77)
        compare(entries[0].query, "conges")

        // The type name is decoded as a whole with the count.
        const decoded = createCard("Lois &amp; d&eacute;crets", docs.slice(0, 2))
        decoded.y = 300
        compare(child(decoded, "cardHeader").text, "Lois & décrets (2)")
    }

    function test_2_closingKeepsEachCardsFlag() {
        const docs = fetchHits(TestSupport.makeHits(2, "CONG", "Fiche", "f"))
        const first = createCard("Type A", docs)
        const second = createCard("Type B", docs)
        second.y = 300
        const toggle = child(first, "cardToggle")
        compare(first.open, true)
        compare(toggle.ToolTip.text, "Réduire")
        compare(toggle.Accessible.name, "Réduire")
        compare(toggle._angle, 180)

        mouseClick(toggle)
        compare(ExpansionController.isExpandedCard("Type A"), false)
        compare(first.open, false)
        compare(toggle.ToolTip.text, "Déplier")
        // The chevron turns back over the animation; the body empties at its end.
        tryCompare(toggle, "_angle", 0, 2000)
        tryCompare(first, "_animating", false, 2000)
        compare(entriesOf(first).length, 0)
        compare(second.open, true)
        compare(entriesOf(second).length, 2)

        // A card built again for the same type is closed.
        first.destroy()
        const rebuilt = createCard("Type A", docs)
        compare(rebuilt.open, false)
        compare(entriesOf(rebuilt).length, 0)

        // Reopened: the entries keep their own flags.
        ExpansionController.setExpandedHighlight("f-1", true)
        mouseClick(child(rebuilt, "cardToggle"))
        compare(rebuilt.open, true)
        compare(second.open, true) // every card reads its flag again
        const entries = entriesOf(rebuilt)
        compare(entries.length, 2)
        compare(entries[0].open, false)
        compare(entries[1].open, true)
        tryCompare(rebuilt, "_animating", false, 2000)
        mouseClick(child(rebuilt, "cardToggle"))
        tryCompare(rebuilt, "_animating", false, 2000)
        mouseClick(child(rebuilt, "cardToggle"))
        compare(entriesOf(rebuilt)[1].open, true)
    }

    function test_3_closedTypeStaysClosedAfterANewSearch() {
        const view = createTemporaryObject(viewComponent, testCase)
        fetchHits(TestSupport.makeHits(2, "CONG", "Circulaire", "s")
                  .concat(TestSupport.makeHits(2, "CONG", "Memo", "t")))
        let header = null
        tryVerify(() => (header = findChild(view, "cardHeader")) !== null)
        const list = child(view, "resultsList")
        tryCompare(list, "count", 2)
        const circulaire = list.itemAtIndex(0).children[0]
        compare(circulaire.title, "Circulaire")
        mouseClick(child(circulaire, "cardToggle"))
        ExpansionController.setExpandedHighlight("t-0", true)

        view.resetView()
        fetchHits(TestSupport.makeHits(3, "CONG", "Circulaire", "s")
                  .concat(TestSupport.makeHits(1, "CONG", "Memo", "t")))
        tryCompare(list, "count", 2)
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(1) !== null)
        const again = list.itemAtIndex(0).children[0]
        compare(again.title, "Circulaire")
        compare(child(again, "cardHeader").text, "Circulaire (3)")
        compare(again.open, false)
        const memo = list.itemAtIndex(1).children[0]
        compare(memo.open, true)
        compare(entriesOf(memo)[0].open, true)
    }
}
