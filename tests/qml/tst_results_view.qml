import QtQuick
import QtQuick.Controls
import QtTest
import Orvet
import OrvetTest

// The results view: header and paging, the guide side bar and its filter,
// the failure note, the reset through the app-wide key.
TestCase {
    id: testCase
    name: "ResultsView"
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

    // CONG, PAIE, ASS (never a row), TELE, "small" (holds "all"), FORM with
    // a colour that is not hexadecimal and a logo that cannot be fetched.
    function referential() {
        const root = TestSupport.portalRoot()
        return JSON.stringify({
            "CONG": {"lib": "Cong&eacute;s &amp; absences", "logo": root + "/logos/CONG.svg", "color": "#1E88E5"},
            "PAIE": {"lib": "Paie &amp; r&eacute;mun&eacute;ration", "logo": root + "/logos/PAIE.svg", "color": "#43A047"},
            "ASS": {"lib": "ASS (acc&egrave;s accompagnement)", "logo": root + "/logos/ASS.svg", "color": "#8E24AA"},
            "TELE": {"lib": "T&eacute;l&eacute;travail", "logo": root + "/logos/TELE.svg", "color": "#00897B"},
            "small": {"lib": "Petit guide", "logo": root + "/logos/small.svg", "color": "#FB8C00"},
            "FORM": {"lib": "Formation", "logo": root + "/missing/FORM.svg", "color": "bleu"}
        })
    }

    // 4 CONG, 3 PAIE, 2 ASS, 1 of a guide missing from the referential.
    function mixedHits() {
        return TestSupport.makeHits(4, "CONG", "Fiche", "c")
            .concat(TestSupport.makeHits(3, "PAIE", "Note", "p"))
            .concat(TestSupport.makeHits(2, "ASS", "Fiche", "a"))
            .concat(TestSupport.makeHits(1, "ZZZ", "Circulaire", "z"))
    }

    function initTestCase() {
        TestSupport.setReferential(referential())
        SocInfoController.startFetchSocInfo()
        tryVerify(() => SocInfoController.socInfo !== null
                  && SocInfoController.socInfo.keys().length === 6, 5000)
    }

    function init() {
        TestSupport.setSearchStatus(200)
        TestSupport.setSearchDelay(0)
        ExpansionController.setSelectedKey(undefined)
        ExpansionController.filtersVisible = true
    }

    function createView() {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        return view
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // What the search box does: reset the live view, then a new search.
    function search(view, hits, query) {
        TestSupport.setHits(hits)
        view.resetView()
        RechercheController.startFetchData(query || "conges")
        tryCompare(RechercheController, "isLoading", false)
    }

    function headerText(view) {
        return child(view, "headerText").text
    }

    function tousPicture(view) {
        return child(view, "tousImage").source.toString()
    }

    function guideRow(view, key) {
        let row = null
        tryVerify(() => (row = findChild(view, "guideRow_" + key)) !== null, 3000, key)
        return row
    }

    // The model's rows as "# header" and "- id" lines.
    function rowLines(view) {
        const model = view.resultsModel
        const lines = []
        for (let i = 0; i < model.rowCount(); ++i) {
            const index = model.index(i, 0)
            if (model.data(index, ResultsModel.KindRole) === ResultsModel.GroupHeader)
                lines.push("# " + model.data(index, ResultsModel.HeaderTextRole))
            else
                lines.push("- " + model.data(index, ResultsModel.HitIdRole))
        }
        return lines
    }

    function test_00_firstFailedSearchShowsOnlyTheNote() {
        // Nothing loaded yet in this run: the note stands alone.
        const view = createView()
        TestSupport.setSearchStatus(500)
        search(view, [])
        compare(RechercheController.documents.length, 0)
        verify(RechercheController.failureText.indexOf("500") >= 0)
        compare(child(view, "failureBanner").visible, true)
        compare(child(view, "header").visible, false)
        compare(child(view, "noResultText").visible, false)
        // Once a search answers, the count line comes back.
        TestSupport.setSearchStatus(200)
        search(view, [])
        compare(child(view, "failureBanner").visible, false)
        compare(child(view, "header").visible, true)
        compare(headerText(view), "0 résultat(s) affiché(s) sur 0 trouvé(s)")
        compare(child(view, "noResultText").visible, true)
    }

    function test_01_headerCountsAndNoButtonUnderTwentyHits() {
        const view = createView()
        search(view, TestSupport.makeHits(3, "CONG", "Fiche", "h"))
        compare(headerText(view), "3 résultat(s) affiché(s) sur 3 trouvé(s)")
        compare(child(view, "loadMoreButton").visible, false)
        verify(tousPicture(view).endsWith("tous_actif.png"))

        // 19 hits: still no button.
        search(view, TestSupport.makeHits(19, "CONG", "Fiche", "h"))
        compare(headerText(view), "19 résultat(s) affiché(s) sur 19 trouvé(s)")
        compare(child(view, "loadMoreButton").visible, false)
    }

    // The count is told to a screen reader after a search, a further page
    // and a guide chosen.
    function test_01b_theCountIsToldAfterEachAnswer() {
        const view = createView()
        const announcer = child(view, "resultsAnnouncer")
        compare(announcer.Accessible.role, Accessible.Notification)
        search(view, TestSupport.makeHits(25, "CONG", "Fiche", "a"))
        tryCompare(announcer, "message", "20 résultat(s) affiché(s) sur 25 trouvé(s)")
        compare(announcer.Accessible.name, announcer.message)
        compare(announcer.visible, true)

        mouseClick(child(view, "loadMoreButton"))
        tryCompare(announcer, "message", "25 résultat(s) affiché(s) sur 25 trouvé(s)")

        guideRow(view, "PAIE").clicked()
        tryCompare(announcer, "message", "0 résultat(s) affiché(s) sur 25 trouvé(s)")
        ExpansionController.setSelectedKey(undefined)
    }

    // The page torn down (the window shrunk to the mascot) tells nothing.
    // Its loader hides it, then it is destroyed: its notification must not
    // show again on the way out. Hidden, any change of it can only be that.
    function test_01c_nothingToldWhenThePageGoes() {
        const view = createView()
        const announcer = child(view, "resultsAnnouncer")
        search(view, TestSupport.makeHits(3, "CONG", "Fiche", "d"))
        tryCompare(announcer, "message", "3 résultat(s) affiché(s) sur 3 trouvé(s)")
        compare(announcer.visible, true)
        view.visible = false
        compare(announcer.visible, false)
        let changes = 0
        announcer.visibleChanged.connect(() => ++changes)
        view.destroy()
        wait(0)
        compare(changes, 0)
    }

    function test_02_loadMoreOverTwentyFiveHits() {
        const view = createView()
        search(view, TestSupport.makeHits(25, "CONG", "Fiche", "m"))
        const button = child(view, "loadMoreButton")
        compare(headerText(view), "20 résultat(s) affiché(s) sur 25 trouvé(s)")
        compare(button.visible, true)

        TestSupport.clearRecords()
        mouseClick(button)
        tryCompare(RechercheController, "isLoading", false)
        compare(RechercheController.documents.length, 25)
        compare(headerText(view), "25 résultat(s) affiché(s) sur 25 trouvé(s)")
        compare(TestSupport.searchTargets.length, 1)
        verify(TestSupport.searchTargets[0].indexOf("start=20") > 0, TestSupport.searchTargets[0])
        // Everything found is loaded: no more button, and a press does nothing.
        compare(button.visible, false)
        view.fetchMoreResults()
        compare(TestSupport.searchTargets.length, 1)

        // The next search starts again at the first page.
        search(view, TestSupport.makeHits(25, "CONG", "Fiche", "m"))
        compare(button.visible, true)
    }

    function test_03_secondPressWhileLoadingDoesNothing() {
        const view = createView()
        search(view, TestSupport.makeHits(45, "CONG", "Fiche", "w"))
        TestSupport.clearRecords()
        TestSupport.setSearchDelay(300)
        view.fetchMoreResults()
        view.fetchMoreResults()
        // The cards give way to the progress indicator meanwhile.
        compare(child(view, "busyIndicator").visible, true)
        compare(child(view, "resultsList").visible, false)
        tryCompare(RechercheController, "isLoading", false)
        compare(TestSupport.searchTargets.length, 1)
        compare(RechercheController.documents.length, 40)
        compare(child(view, "resultsList").visible, true)
    }

    function test_04_restoredViewLoadsEachPageOnce() {
        // Two pages loaded, then the window is shrunk and restored: a new view.
        let view = createView()
        search(view, TestSupport.makeHits(55, "CONG", "Fiche", "r"))
        view.fetchMoreResults()
        tryCompare(RechercheController, "isLoading", false)
        compare(RechercheController.documents.length, 40)
        view.destroy()
        wait(0)
        view = createView()
        compare(headerText(view), "40 résultat(s) affiché(s) sur 55 trouvé(s)")
        const button = child(view, "loadMoreButton")
        compare(button.visible, true)

        TestSupport.clearRecords()
        mouseClick(button)
        tryCompare(RechercheController, "isLoading", false)
        compare(TestSupport.searchTargets.length, 1)
        verify(TestSupport.searchTargets[0].indexOf("start=40") > 0, TestSupport.searchTargets[0])
        compare(headerText(view), "55 résultat(s) affiché(s) sur 55 trouvé(s)")
        compare(button.visible, false)
        // No hit twice.
        const ids = RechercheController.documents.map(doc => doc.id)
        compare(new Set(ids).size, 55)
    }

    function test_05_guideSelectionFiltersWhileCountsStay() {
        const view = createView()
        search(view, mixedHits())
        compare(headerText(view), "10 résultat(s) affiché(s) sur 10 trouvé(s)")
        const cong = guideRow(view, "CONG")
        const paie = guideRow(view, "PAIE")
        compare(cong.count, 4)
        compare(paie.count, 3)
        compare(child(cong, "countText").text, "4")
        compare(child(cong, "selectionBar").visible, false)

        mouseClick(cong)
        compare(ExpansionController.selectedKey, "CONG")
        compare(headerText(view), "4 résultat(s) affiché(s) sur 10 trouvé(s)")
        verify(tousPicture(view).endsWith("tous_inactif.png"))
        compare(child(cong, "selectionBar").visible, true)
        compare(child(paie, "selectionBar").visible, false)
        // Counts are over every loaded hit.
        compare(cong.count, 4)
        compare(paie.count, 3)
        // Only the guide's hits are drawn: one card, "Fiche (4)".
        compare(rowLines(view), ["# Fiche (4)", "- c-0", "- c-1", "- c-2", "- c-3"])
        const list = child(view, "resultsList")
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).headerText === "Fiche (4)")
        compare(child(list.itemAtIndex(0), "cardHeader").text, "Fiche (4)")

        // A new search keeps the selected guide.
        search(view, mixedHits().concat(TestSupport.makeHits(2, "CONG", "Note", "c2")))
        compare(ExpansionController.selectedKey, "CONG")
        compare(headerText(view), "6 résultat(s) affiché(s) sur 12 trouvé(s)")

        // A guide without hits: nothing to show, the counts unchanged.
        mouseClick(guideRow(view, "TELE"))
        compare(headerText(view), "0 résultat(s) affiché(s) sur 12 trouvé(s)")
        compare(child(view, "noResultText").visible, true)
        compare(child(view, "noResultText").text, "Aucun résultat trouvé.")
        compare(guideRow(view, "TELE").count, 0)
        compare(child(guideRow(view, "TELE"), "countBadge").visible, false)

        mouseClick(child(view, "tousButton"))
        compare(ExpansionController.selectedKey, undefined)
        verify(tousPicture(view).endsWith("tous_actif.png"))
        compare(headerText(view), "12 résultat(s) affiché(s) sur 12 trouvé(s)")
        compare(child(view, "noResultText").visible, false)
    }

    function test_06_keyHoldingAllFiltersNothing() {
        const view = createView()
        search(view, mixedHits())
        mouseClick(guideRow(view, "small"))
        compare(ExpansionController.selectedKey, "small")
        verify(tousPicture(view).endsWith("tous_inactif.png"))
        compare(headerText(view), "10 résultat(s) affiché(s) sur 10 trouvé(s)")
        compare(child(guideRow(view, "small"), "selectionBar").visible, true)
    }

    function test_07_assAndUnknownGuidesHaveNoRowButCount() {
        const view = createView()
        search(view, mixedHits())
        guideRow(view, "CONG")
        compare(findChild(view, "guideRow_ASS"), null)
        compare(findChild(view, "guideRow_ZZZ"), null)
        compare(child(view, "guideList").count, 5)
        // Their hits count in the header and are shown with no guide selected,
        // the groups sorted by code units: "Circulaire", "Fiche", "Note".
        compare(headerText(view), "10 résultat(s) affiché(s) sur 10 trouvé(s)")
        compare(rowLines(view), ["# Circulaire (1)", "- z-0", "# Fiche (6)", "- c-0", "- c-1",
                                 "- c-2", "- c-3", "- a-0", "- a-1", "# Note (3)", "- p-0",
                                 "- p-1", "- p-2"])
    }

    function test_08_rowsShowGuideColourLogoAndTooltip() {
        const view = createView()
        search(view, mixedHits())
        const cong = guideRow(view, "CONG")
        compare(child(cong, "guideKey").text, "CONG")
        compare(child(cong, "guideKey").color, Qt.color("#1E88E5"))
        compare(cong.tip, "Congés & absences")
        tryCompare(child(cong, "logo"), "status", Image.Ready, 5000)
        compare(child(cong, "logoPlaceholder").visible, false)

        // Not hexadecimal: grey; no logo: the neutral placeholder.
        const form = guideRow(view, "FORM")
        compare(form.guideColor, Qt.color("#9E9E9E"))
        tryCompare(child(form, "logo"), "status", Image.Error, 5000)
        compare(child(form, "logoPlaceholder").visible, true)
    }

    function test_09_failureTextAboveTheHitsUntilAGoodAnswer() {
        const view = createView()
        search(view, mixedHits())
        const banner = child(view, "failureBanner")
        compare(banner.visible, false)
        TestSupport.setSearchStatus(500)
        search(view, TestSupport.makeHits(2, "CONG", "Fiche", "x"))
        compare(banner.visible, true)
        compare(child(view, "failureText").text, RechercheController.failureText)
        verify(RechercheController.failureText.indexOf("500") >= 0)
        // The previous hits are still shown, under their count line.
        compare(child(view, "header").visible, true)
        compare(headerText(view), "10 résultat(s) affiché(s) sur 10 trouvé(s)")
        tryVerify(() => banner.y > child(view, "header").y) // once laid out
        TestSupport.setSearchStatus(200)
        search(view, TestSupport.makeHits(2, "CONG", "Fiche", "x"))
        compare(banner.visible, false)
        compare(headerText(view), "2 résultat(s) affiché(s) sur 2 trouvé(s)")
    }

    function test_10_sideBarHidesAndKeepsTheSelection() {
        const view = createView()
        search(view, mixedHits())
        mouseClick(guideRow(view, "PAIE"))
        const sidebar = child(view, "sidebar")
        compare(sidebar.width, 190)
        ExpansionController.filtersVisible = false
        // The content goes at once, the width follows.
        compare(child(view, "sidebarContent").visible, false)
        tryCompare(sidebar, "width", 0, 1000)
        ExpansionController.filtersVisible = true
        tryCompare(sidebar, "width", 190, 1000)
        compare(ExpansionController.selectedKey, "PAIE")
        compare(child(guideRow(view, "PAIE"), "selectionBar").visible, true)
    }

    function test_11_resetViewBringsBackTheFirstGuideRow() {
        const view = createView()
        compare(WidgetReponsesTrouvesState.globalKey, view)
        search(view, mixedHits())
        const list = child(view, "guideList")
        const up = child(view, "scrollUpButton")
        const first = guideRow(view, "CONG")
        // The first row starts under the up arrow, whole.
        compare(first.mapToItem(view, 0, 0).y, up.mapToItem(view, 0, up.height).y)

        view.height = 260 // fewer rows than guides on screen
        tryVerify(() => list.contentHeight > list.height)
        mouseClick(child(view, "scrollDownButton"))
        tryVerify(() => list.contentY > list.originY)
        WidgetReponsesTrouvesState.globalKey.resetView()
        compare(list.contentY, list.originY - list.topMargin)
        compare(first.mapToItem(view, 0, 0).y, up.mapToItem(view, 0, up.height).y)

        // The arrows stop at the same top.
        mouseClick(child(view, "scrollDownButton"))
        tryVerify(() => list.contentY > list.originY)
        mouseClick(up)
        mouseClick(up)
        tryCompare(list, "contentY", list.originY - list.topMargin, 2000)

        view.destroy()
        wait(0)
        compare(WidgetReponsesTrouvesState.globalKey, null)
    }

    function test_12_cardHeadersToggleTheirRows() {
        const view = createView()
        search(view, TestSupport.makeHits(2, "CONG", "Lois &amp; d&eacute;crets", "d")
               .concat(TestSupport.makeHits(2, "CONG", "Memo", "t")))
        compare(rowLines(view), ["# Lois & décrets (2)", "- d-0", "- d-1", "# Memo (2)", "- t-0", "- t-1"])
        let header = null
        tryVerify(() => (header = findChild(view, "cardHeader")) !== null)
        compare(header.text, "Lois & décrets (2)")
        compare(header.color, Qt.color("#1565C0"))
        compare(header.font.bold, true)
        const toggle = child(view, "cardToggle")
        compare(toggle.tip, "Réduire")
        compare(toggle._angle, 180)

        mouseClick(toggle)
        compare(ExpansionController.isExpandedCard("Lois &amp; d&eacute;crets"), false)
        compare(rowLines(view), ["# Lois & décrets (2)", "# Memo (2)", "- t-0", "- t-1"])
        compare(toggle.tip, "Déplier")
        tryCompare(toggle, "_angle", 0, 2000)

        // Closed again after a new search with the same type.
        ExpansionController.setExpandedHighlight("t-0", true)
        search(view, TestSupport.makeHits(3, "CONG", "Lois &amp; d&eacute;crets", "d")
               .concat(TestSupport.makeHits(1, "CONG", "Memo", "t")))
        compare(rowLines(view), ["# Lois & décrets (3)", "# Memo (1)", "- t-0"])
        const memo = view.resultsModel.index(2, 0)
        compare(view.resultsModel.data(memo, ResultsModel.EntryOpenRole), true)
        mouseClick(child(view, "cardToggle"))
        compare(rowLines(view).length, 6)
    }

    // A page holding none of the selected guide's hits changes nothing on
    // screen: the message bar says so, the count line keeps its wording.
    function test_13_pageWithoutTheGuideIsSaid() {
        const view = createView()
        search(view, TestSupport.makeHits(5, "PAIE", "Note", "p")
               .concat(TestSupport.makeHits(30, "CONG", "Fiche", "c")))
        ExpansionController.setSelectedKey("PAIE")
        compare(headerText(view), "5 résultat(s) affiché(s) sur 35 trouvé(s)")
        const bar = child(view, "messageBar")
        compare(bar.opened, false)
        mouseClick(child(view, "loadMoreButton"))
        tryCompare(RechercheController.documents, "length", 35)
        tryCompare(bar, "opened", true)
        compare(bar.title, "Aucun nouveau résultat pour ce guide")
        compare(headerText(view), "5 résultat(s) affiché(s) sur 35 trouvé(s)")
        bar.close()
    }

    // A tooltip stands beside its control: it never covers the row before
    // (nor the card before a header), and goes once its button is pressed.
    function test_14_tooltipsBesideTheirControls() {
        const view = createView()
        search(view, mixedHits())
        const list = child(view, "resultsList")
        function rectOf(item) {
            const at = item.mapToItem(testCase, 0, 0)
            return Qt.rect(at.x, at.y, item.width, item.height)
        }
        function verifyWithinRow(tip, row, what) {
            tryVerify(() => tip.opened, 3000, what + " shown")
            const r = rectOf(tip.contentItem)
            const rowRect = rectOf(row)
            verify(r.y >= rowRect.y - 1 && r.y + r.height <= rowRect.y + rowRect.height + 1,
                   what + " within its row: " + r + " in " + rowRect)
        }

        // An entry's open/close button, in the second card.
        const entry = list.itemAtIndex(3)
        compare(entry.hitId, "c-0")
        const toggle = child(entry, "toggleButton")
        mouseMove(toggle, toggle.width / 2, toggle.height / 2)
        let tip = null
        tryVerify(() => (tip = findChild(toggle, "toggleToolTip")) !== null, 3000)
        verifyWithinRow(tip, entry, "the entry's tooltip")
        compare(tip.text, "Voir plus")
        mouseClick(toggle)
        tryVerify(() => findChild(toggle, "toggleToolTip") === null, 2000, "gone once pressed")
        mouseClick(toggle) // closed again

        // The second card's chevron.
        let header = null
        for (let i = 1; i < list.count && !header; ++i) {
            const item = list.itemAtIndex(i)
            if (item && item.groupTitle !== undefined && item.hitId === undefined)
                header = item
        }
        verify(header)
        const chevron = child(header, "cardToggle")
        mouseMove(chevron, chevron.width / 2, chevron.height / 2)
        tryVerify(() => (tip = findChild(chevron, "cardToolTip")) !== null, 3000)
        verifyWithinRow(tip, header, "the chevron's tooltip")

        // The second guide.
        const paie = guideRow(view, "PAIE")
        mouseMove(paie, paie.width / 2, paie.height / 2)
        tryVerify(() => (tip = findChild(paie, "guideToolTip")) !== null, 3000)
        verifyWithinRow(tip, paie, "the guide's tooltip")
        mouseMove(testCase, 1, 1)
    }

    function test_15_afterAFailedSearchTheListStaysOneSearch() {
        const view = createView()
        const agent = TestSupport.makeHits(55, "CONG", "Fiche", "agent")
        search(view, agent, "agent")
        TestSupport.setSearchStatus(503)
        search(view, TestSupport.makeHits(25, "PAIE", "Fiche", "paie"), "paie")
        const banner = child(view, "failureBanner")
        compare(banner.visible, true)
        compare(headerText(view), "20 résultat(s) affiché(s) sur 55 trouvé(s)")

        // "Voir plus" goes on with the search shown, not the one that failed.
        // (This server answers every query with the hits last set.)
        TestSupport.setSearchStatus(200)
        TestSupport.setHits(agent)
        TestSupport.clearRecords()
        mouseClick(child(view, "loadMoreButton"))
        tryCompare(RechercheController, "isLoading", false)
        compare(TestSupport.searchTargets.length, 1)
        const target = TestSupport.searchTargets[0]
        verify(target.indexOf("q=agent") >= 0 && target.indexOf("start=20") >= 0, target)
        compare(headerText(view), "40 résultat(s) affiché(s) sur 55 trouvé(s)")
        compare(banner.visible, true)
        compare(child(view, "loadMoreButton").visible, true)

        // The dialog highlights the words the rows were highlighted with.
        const list = child(view, "resultsList")
        view.openDialog(1)
        verify(view.fullTextDialog)
        compare(view.fullTextDialog.query, "agent")
        view.fullTextDialog.close()
        tryVerify(() => view.fullTextDialog === null || !view.fullTextDialog.opened)
    }

    function test_16_withoutGuidesTheSideBarSaysWhy() {
        const view = createView()
        search(view, mixedHits())
        const note = child(view, "guidesNote")
        compare(note.visible, false)
        // The portal's server answers nothing usable.
        TestSupport.setReferential("<html>indisponible</html>")
        SocInfoController.startFetchSocInfo()
        tryVerify(() => SocInfoController.socInfo === null && !SocInfoController.isFetching, 5000)
        tryCompare(note, "visible", true)
        verify(note.text.indexOf("Liste des Socles indisponible") === 0, note.text)
        compare(note.Accessible.name, note.text)
        // The list under the note is empty, the note below the up arrow.
        compare(child(view, "guideList").count, 0)
        verify(note.mapToItem(view, 0, 0).y >= child(view, "scrollUpButton").mapToItem(view, 0, 0).y
               + child(view, "scrollUpButton").height, "below the arrow")

        TestSupport.setReferential("{}")
        SocInfoController.startFetchSocInfo()
        tryVerify(() => SocInfoController.socInfo !== null && !SocInfoController.isFetching, 5000)
        compare(note.text, "Le portail ne publie aucun Socle. Nouvel essai à la prochaine recherche.")

        TestSupport.setReferential(referential())
        SocInfoController.startFetchSocInfo()
        tryVerify(() => SocInfoController.socInfo !== null
                  && SocInfoController.socInfo.keys().length === 6, 5000)
        compare(note.visible, false)
    }

    function test_17_tooltipsCoverNoOtherControlAndGoWhenTheirsMoves() {
        const view = createView()
        search(view, mixedHits())
        const list = child(view, "resultsList")
        const sidebar = child(view, "sidebar")
        function rectOf(item) {
            const at = item.mapToItem(testCase, 0, 0)
            return Qt.rect(at.x, at.y, item.width, item.height)
        }
        function overlaps(a, b) {
            return a.x < b.x + b.width - 1 && b.x < a.x + a.width - 1
                    && a.y < b.y + b.height - 1 && b.y < a.y + a.height - 1
        }
        function shownTip(owner, name) {
            let tip = null
            tryVerify(() => (tip = findChild(owner, name)) !== null && tip.opened, 3000, name)
            return rectOf(tip.background)
        }
        const firstEntry = list.itemAtIndex(1)
        verify(firstEntry.hitId !== undefined)
        const firstBadge = rectOf(child(firstEntry, "badge"))
        const bar = rectOf(sidebar)
        const firstGuide = rectOf(guideRow(view, "CONG"))

        // "Tous" from the keyboard: beside it, within the side bar, above
        // the first guide and below the top (the filter button's side).
        const tous = child(view, "tousButton")
        tous.forceActiveFocus(Qt.TabFocusReason)
        let r = shownTip(tous, "tousToolTip")
        verify(r.y >= bar.y && r.x + r.width <= bar.x + bar.width, "within the side bar: " + r)
        verify(!overlaps(r, firstGuide), "clear of the first guide: " + r)
        verify(!overlaps(r, rectOf(tous)), "beside the picture: " + r)

        // A guide from the keyboard: over its own row, not the hits.
        verify(view.focusGuides())
        const cong = guideRow(view, "CONG")
        r = shownTip(cong, "guideToolTip")
        const row = rectOf(cong)
        verify(r.x >= row.x && r.x + r.width <= row.x + row.width
               && r.y >= row.y && r.y + r.height <= row.y + row.height, "within its row: " + r)
        verify(!overlaps(r, firstBadge), "clear of the first hit's badge")
        verify(!overlaps(r, rectOf(guideRow(view, "PAIE"))), "clear of the next guide")

        // An entry's tooltip, then its row moves up under a still pointer
        // (the first card closes): the tooltip goes, it does not follow.
        list.forceActiveFocus()
        let entry = null
        for (let i = 0; i < list.count && !entry; ++i) {
            const item = list.itemAtIndex(i)
            if (item && item.hitId === "c-0")
                entry = item
        }
        verify(entry)
        const toggle = child(entry, "toggleButton")
        mouseMove(toggle, toggle.width / 2, toggle.height / 2)
        let tip = null
        tryVerify(() => (tip = findChild(toggle, "toggleToolTip")) !== null && tip.opened, 3000)
        const firstTitle = resultsModelTitle(view, 0)
        ExpansionController.setExpandedCard(firstTitle, false)
        tryVerify(() => findChild(toggle, "toggleToolTip") === null
                  || findChild(toggle, "toggleToolTip").dismissed, 2000, "gone once moved")
        tryVerify(() => findChild(toggle, "toggleToolTip") === null
                  || !findChild(toggle, "toggleToolTip").opened)
        ExpansionController.setExpandedCard(firstTitle, true)
        mouseMove(testCase, 1, 1)
        // The rows slide back over 300 ms.
        wait(400)

        // Hidden with its list (a search on its way): gone too.
        mouseMove(toggle, toggle.width / 2, toggle.height / 2)
        tryVerify(() => (tip = findChild(toggle, "toggleToolTip")) !== null && tip.opened, 3000)
        TestSupport.setSearchDelay(500)
        RechercheController.startFetchData("conges")
        tryCompare(list, "visible", false)
        verify(tip.dismissed || !tip.opened)
        tryCompare(RechercheController, "isLoading", false)
        mouseMove(testCase, 1, 1)
    }

    function resultsModelTitle(view, row) {
        const model = view.resultsModel
        return model.data(model.index(row, 0), ResultsModel.GroupTitleRole)
    }
}
