import QtQuick
import QtQuick.Controls
import QtTest
import Orvet
import OrvetTest

// The rows the results list shows are the model's rows: after each step of a
// seeded sequence (a guide chosen, a card or a text opened or closed, a page
// added, a scroll, a new search, the view made again as after the mascot),
// once the list has settled, every delegate left visible in the list is the
// delegate of the model row it claims to be, in the model's order, without
// gaps, and together they cover the viewport.
TestCase {
    id: testCase
    name: "ResultsRows"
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

    property var view: null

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
            "TELE": {"lib": "T&eacute;l&eacute;travail", "logo": root + "/logos/TELE.svg", "color": "#00897B"}
        }))
        SocInfoController.startFetchSocInfo()
        tryVerify(() => SocInfoController.socInfo !== null, 5000)
    }

    function init() {
        ExpansionController.setSelectedKey(undefined)
        ExpansionController.filtersVisible = true
    }

    // A small deterministic generator (mulberry32): the same steps each run.
    function generator(seed) {
        let a = seed >>> 0
        return () => {
            a = (a + 0x6D2B79F5) >>> 0
            let t = a
            t = Math.imul(t ^ (t >>> 15), t | 1)
            t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296
        }
    }

    // Hits of three guides and three types, interleaved so that each page
    // mixes them; `prefix` tells two searches apart.
    function hits(prefix, count) {
        const guides = ["CONG", "PAIE", "TELE", "PAIE", "CONG"]
        const types = ["Fiche procédure", "Formulaire", "Note de service", "Fiche procédure"]
        const all = []
        for (let i = 0; i < count; ++i) {
            const one = TestSupport.makeHits(1, guides[i % guides.length],
                                             types[(i * 7 + (i >> 2)) % types.length],
                                             prefix + i)[0]
            all.push(one)
        }
        return all
    }

    function search(prefix, count) {
        TestSupport.setHits(hits(prefix, count))
        view.resetView()
        RechercheController.startFetchData("titre")
        tryCompare(RechercheController, "isLoading", false)
    }

    function makeView() {
        if (view)
            view.destroy()
        view = createTemporaryObject(viewComponent, testCase)
        verify(view)
    }

    // What the model says row `row` is: "# title" or "- id".
    function modelLine(row) {
        const model = view.resultsModel
        const index = model.index(row, 0)
        return model.data(index, ResultsModel.KindRole) === ResultsModel.GroupHeader
                ? "# " + model.data(index, ResultsModel.GroupTitleRole)
                : "- " + model.data(index, ResultsModel.HitIdRole)
    }

    function delegateLine(item) {
        return item.hitId !== undefined ? "- " + item.hitId : "# " + item.groupTitle
    }

    // Waits for the list to settle: no card or text animating, nothing to lay out.
    function settle(list, animated) {
        tryVerify(() => !view._cardAnimating, 2000)
        const items = list.contentItem.children
        tryVerify(() => {
            for (let i = 0; i < items.length; ++i) {
                if (items[i]._animating === true)
                    return false
            }
            return true
        }, 2000)
        waitForItemPolished(list)
        if (!animated)
            return
        // A row sliding aside (300 ms) may outlast the flag on a busy machine:
        // the rows are still once two looks 50 ms apart agree.
        let before = ""
        tryVerify(() => {
            let now = ""
            for (let i = 0; i < items.length; ++i)
                now += items[i].y + "," + items[i].height + ";"
            const still = now === before
            before = now
            if (!still)
                wait(50)
            return still
        }, 3000)
    }

    function checkRows(list, step) {
        const model = view.resultsModel
        const top = list.contentY
        const bottom = list.contentY + list.height
        const shown = []
        const items = list.contentItem.children
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (!item.visible || item.opacity <= 0.01 || item.index === undefined)
                continue
            // A delegate in the list that is visible is a row of the model,
            // wherever it stands (set aside rows are hidden).
            verify(item.index >= 0 && item.index < model.rowCount(),
                   step + ": a visible row outside the model (index " + item.index + ", "
                   + delegateLine(item) + ")")
            compare(delegateLine(item), modelLine(item.index),
                    step + ": the row at " + item.index + " shows another hit")
            if (item.y + item.height > top && item.y < bottom)
                shown.push(item)
        }
        shown.sort((a, b) => a.y - b.y)
        if (model.rowCount() === 0) {
            compare(shown.length, 0, step)
            return
        }
        verify(shown.length > 0, step + ": no row on screen")
        for (let i = 1; i < shown.length; ++i) {
            compare(shown[i].index, shown[i - 1].index + 1, step + ": rows out of order or missing")
            fuzzyCompare(shown[i].y, shown[i - 1].y + shown[i - 1].height, 1, step + ": rows overlap or leave a gap")
        }
        // The viewport is covered down to the last row.
        verify(shown[0].y <= Math.max(top, list.originY) + 1, step + ": a gap at the top")
        const last = shown[shown.length - 1]
        verify(last.y + last.height >= bottom - 1 || last.index === model.rowCount() - 1,
               step + ": a gap at the bottom")
    }

    function entryRows(list) {
        const rows = []
        const model = view.resultsModel
        for (let i = 0; i < model.rowCount(); ++i) {
            if (model.data(model.index(i, 0), ResultsModel.KindRole) === ResultsModel.Entry)
                rows.push(i)
        }
        return rows
    }

    // Clicks the visible delegate of `row` at its control, as a user would.
    function clickRow(list, row, controlName) {
        list.positionViewAtIndex(row, ListView.Contain)
        waitForItemPolished(list)
        const item = list.itemAtIndex(row)
        verify(item, "row " + row + " made")
        const control = child(item, controlName)
        mouseClick(control)
    }

    function test_rowsFollowTheModel_data() {
        return [
            {tag: "seed 1", seed: 1},
            {tag: "seed 7", seed: 7},
            {tag: "seed 42", seed: 42},
        ]
    }

    function test_rowsFollowTheModel(data) {
        const random = generator(data.seed)
        makeView()
        search("a", 45)
        let list = child(view, "resultsList")
        const guides = [undefined, "CONG", "PAIE", "TELE"]
        for (let step = 0; step < 30; ++step) {
            const choice = Math.floor(random() * 8)
            let what = ""
            if (choice === 0) {
                const key = guides[Math.floor(random() * guides.length)]
                what = "guide " + key
                ExpansionController.setSelectedKey(key)
            } else if (choice === 1 || choice === 2) {
                const rows = entryRows(list)
                if (rows.length > 0) {
                    const row = rows[Math.floor(random() * rows.length)]
                    what = "text of row " + row
                    clickRow(list, row, "toggleButton")
                }
            } else if (choice === 3) {
                const model = view.resultsModel
                const headers = []
                for (let i = 0; i < model.rowCount(); ++i) {
                    if (model.data(model.index(i, 0), ResultsModel.KindRole) === ResultsModel.GroupHeader)
                        headers.push(i)
                }
                if (headers.length > 0) {
                    const row = headers[Math.floor(random() * headers.length)]
                    what = "card of row " + row
                    clickRow(list, row, "cardToggle")
                }
            } else if (choice === 4) {
                what = "page"
                view.fetchMoreResults()
                tryCompare(view, "_isLoadingMore", false)
            } else if (choice === 5) {
                what = "scroll"
                list.contentY = list.originY + random() * Math.max(0, list.contentHeight - list.height)
            } else if (choice === 6) {
                what = "restore"
                makeView()
                list = child(view, "resultsList")
            } else {
                what = "search"
                search(step % 2 ? "b" : "c", 10 + Math.floor(random() * 40))
            }
            settle(list, choice >= 1 && choice <= 3)
            checkRows(list, "step " + step + " (" + what + ")")
        }
    }

    // The sequence that showed rows of other guides: a guide chosen, then the
    // first hit's text opened, from the mouse and from the keyboard.
    function test_guideThenOpenText() {
        makeView()
        search("a", 45)
        const list = child(view, "resultsList")
        settle(list)
        ExpansionController.setSelectedKey("PAIE")
        settle(list)
        checkRows(list, "PAIE")
        clickRow(list, 1, "toggleButton")
        settle(list, true)
        checkRows(list, "PAIE, text opened")
        view.focusResults()
        list.currentIndex = 1
        keyClick(Qt.Key_Space)
        settle(list, true)
        checkRows(list, "PAIE, text closed from the keyboard")
        ExpansionController.setSelectedKey("CONG")
        settle(list)
        checkRows(list, "CONG")
        ExpansionController.setSelectedKey("PAIE")
        settle(list)
        checkRows(list, "PAIE again")
    }
}
