import QtQuick
import QtQuick.Controls
import QtTest
import Orvet
import OrvetTest

// One result entry in the results list: badge, highlighted and escaped title,
// open state per hit id, the open text with its context menu and its scroll
// position, the title's link, and the full-text dialog with its find bar.
TestCase {
    id: testCase
    name: "HighlightEntry"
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

    // An announcement shows the notification anew: hidden, then shown.
    SignalSpy {
        id: announcerSpy
        signalName: "visibleChanged"
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function longText() {
        return "Le salarié a droit à des congés payés chaque année. ".repeat(60)
    }

    function hit(id, fields) {
        const base = {id: id, soc_short_s: "cong", obj_typ_s: "Fiche", obj_typ_short_s: "FICHE",
                      obj_parent_id_i: 1234, obj_titr_t: "Congés payés", obj_cont_t: "Texte"}
        return Object.assign(base, fields || {})
    }

    // A view over these hits, searched with `query`.
    function showHits(hits, query) {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        TestSupport.setHits(hits)
        RechercheController.startFetchData(query === undefined ? "conges" : query)
        tryCompare(RechercheController, "isLoading", false)
        return view
    }

    // The entry row of a hit, once it is built.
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
        }, 3000, id)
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

    function initTestCase() {
        TestSupport.setReferential(JSON.stringify({
            "cong": {"lib": "Cong&eacute;s &amp; absences", "logo": "", "color": "#1E88E5"},
            "odd": {"lib": "Autre", "logo": "", "color": "vert"}
        }))
        SocInfoController.startFetchSocInfo()
        tryVerify(() => SocInfoController.socInfo !== null
                  && SocInfoController.socInfo.keys().length === 2, 5000)
    }

    function init() {
        ExpansionController.filtersVisible = true
        ExpansionController.setSelectedKey(undefined)
    }

    function test_1_titleIsHighlightedEscapedAndElided() {
        const view = showHits([hit("t1", {obj_titr_t: "Congés <b>payés</b> &lt;x&gt; " + "très long ".repeat(30)}),
                               hit("t2")])
        const title = child(entryOf(view, "t1"), "title")
        compare(title.textFormat, Text.StyledText)
        // Server text is shown literally (its markup escaped), with its
        // accents: only the matching ignores them.
        verify(title.text.startsWith("<font color=\"#1565C0\"><b>Congés</b></font> &lt;b&gt;payés&lt;/b&gt; &lt;x&gt;"),
               title.text)
        compare(title.font.pixelSize, 16)
        compare(title.font.bold, true)
        compare(title.elide, Text.ElideRight)
        compare(title.lineCount, 1)
        verify(title.truncated)
        compare(child(entryOf(view, "t2"), "title").Accessible.name, "Congés payés")

        // No query: one plain run.
        const plain = showHits([hit("t3")], "   ")
        compare(child(entryOf(plain, "t3"), "title").text, "Congés payés")
    }

    function test_2_badgeInTheGuideColourOrGrey() {
        const view = showHits([hit("b1"), hit("b2", {soc_short_s: "zz"}), hit("b3", {soc_short_s: "odd"})])
        const badge = child(entryOf(view, "b1"), "badge")
        compare(badge.color, Qt.color("#1E88E5"))
        // The guide's label, as written.
        mouseMove(badge, badge.width / 2, badge.height / 2)
        let tip = null
        tryVerify(() => (tip = findChild(badge, "badgeToolTip")) !== null && tip.opened, 3000)
        compare(tip.text, "Congés & absences")
        compare(child(badge, "badgeText").text, "CONG")

        // A guide without a label has no tooltip.
        const unknown = child(entryOf(view, "b2"), "badge")
        compare(unknown.color, Qt.color("#9E9E9E"))
        mouseMove(unknown, unknown.width / 2, unknown.height / 2)
        tryVerify(() => findChild(badge, "badgeToolTip") === null, 3000)
        wait(600)
        compare(findChild(unknown, "badgeToolTip"), null)
        compare(child(unknown, "badgeText").text, "ZZ")
        mouseMove(testCase, 1, 1)

        compare(child(entryOf(view, "b3"), "badge").color, Qt.color("#9E9E9E"))
    }

    function test_3_openStateLivesUnderTheHitId() {
        const view = showHits([hit("open-1"), hit("open-2")])
        const first = entryOf(view, "open-1")
        const second = entryOf(view, "open-2")
        const button = child(first, "toggleButton")
        compare(first.entryOpen, false)
        compare(button.tip, "Voir plus")
        // Named for its hit on the page, open or closed its state.
        compare(button.Accessible.name, "Voir le texte : " + first.titleText)
        compare(button.Accessible.checked, false)
        compare(findChild(first, "textBlock"), null)
        const closedHeight = first.height

        mouseClick(button)
        compare(ExpansionController.isExpandedHighlight("open-1"), true)
        compare(first.entryOpen, true)
        compare(button.tip, "Cacher")
        compare(button.Accessible.name, "Voir le texte : " + first.titleText)
        compare(button.Accessible.checked, true)
        verify(findChild(first, "textBlock") !== null)
        compare(second.entryOpen, false)
        compare(ExpansionController.isExpandedHighlight("open-2"), false)
        // The height grows over the animation and settles.
        tryVerify(() => first.height > closedHeight + 10 && !first._animating, 2000)

        mouseClick(button)
        compare(first.entryOpen, false)
        tryCompare(first, "_animating", false, 2000)
        compare(findChild(first, "textBlock"), null)
        compare(first.height, closedHeight)

        // A new view of the same hit finds its state.
        ExpansionController.setExpandedHighlight("open-1", true)
        const again = showHits([hit("open-1")])
        compare(entryOf(again, "open-1").entryOpen, true)
    }

    function test_4_openTextIsLiteralAndSixLinesHigh() {
        const server = "&lt;b&gt; <b>gras</b> &eacute; &amp;nbsp; &rsquo;"
        ExpansionController.setExpandedHighlight("literal", true)
        ExpansionController.setExpandedHighlight("long", true)
        const view = showHits([hit("literal", {obj_cont_t: server}), hit("long", {obj_cont_t: longText()})])
        const area = child(entryOf(view, "literal"), "contentText")
        compare(area.getText(0, area.length), "<b> <b>gras</b> é &nbsp; ’")
        compare(area.textFormat, TextEdit.RichText)
        compare(area.readOnly, true)
        compare(area.color, Qt.color("black"))
        compare(area.horizontalAlignment, TextEdit.AlignJustify)

        const block = child(entryOf(view, "long"), "textBlock")
        tryVerify(() => block.contentHeight > block.sixLines)
        compare(block.height, block.sixLines)
        const lines = child(entryOf(view, "long"), "contentText").lineCount
        verify(lines > 6, lines)
    }

    function test_5_scrollPositionIsKeptPerHitThroughTheSideBar() {
        ExpansionController.setExpandedHighlight("scrolled", true)
        const view = showHits([hit("scrolled", {obj_cont_t: longText()})])
        const entry = entryOf(view, "scrolled")
        let block = child(entry, "textBlock")
        tryVerify(() => block.contentHeight > block.height)
        wait(50)
        block.contentY = 40
        tryVerify(() => ExpansionController.textScrollPosition("scrolled") === 40, 1000)

        // The side bar goes and comes back: the text is where it was left.
        ExpansionController.filtersVisible = false
        tryCompare(child(view, "sidebar"), "width", 0, 1000)
        ExpansionController.filtersVisible = true
        tryCompare(child(view, "sidebar"), "width", 190, 1000)
        wait(50)
        compare(block.contentY, 40)

        // Closed and opened again, and in a new view: the same.
        mouseClick(child(entry, "toggleButton"))
        tryCompare(entry, "_animating", false, 2000)
        mouseClick(child(entry, "toggleButton"))
        block = child(entry, "textBlock")
        tryCompare(block, "contentY", 40)
        const other = showHits([hit("scrolled", {obj_cont_t: longText()})])
        tryCompare(child(entryOf(other, "scrolled"), "textBlock"), "contentY", 40)
    }

    function test_6_titleTapOpensTheHitAndShrinksTheWindow() {
        const view = showHits([hit("tap", {soc_short_s: "CONG", obj_typ_short_s: "NOTE", obj_parent_id_i: 987654})])
        TestSupport.clearRecords()
        tryCompare(ParametreController, "widthMinimizeSize", 120)
        const wasMinimized = ParametreController.isMinimized
        mouseClick(child(entryOf(view, "tap"), "title"))
        tryCompare(TestSupport.openedUrls, "length", 1)
        compare(TestSupport.openedUrls[0],
                TestSupport.portalRoot() + "/soc_c_v2_6/?soc=CONG#!/document/NOTE/987654")
        tryCompare(ParametreController, "isMinimized", !wasMinimized)
    }

    function test_7_contextMenuOpensTheDialogAndCopiesTheLink() {
        ExpansionController.setExpandedHighlight("dialog", true)
        const view = showHits([hit("dialog", {obj_cont_t: "Le <i>congé</i> &lt;b&gt; " + longText(),
                                              soc_short_s: "CONG", obj_typ_short_s: "FICHE",
                                              obj_parent_id_i: 42})])
        const entry = entryOf(view, "dialog")
        const area = child(entry, "contentText")
        const menu = child(entry, "textBlock").contextMenu
        // A right click on the text, once the new list has settled.
        tryVerify(() => {
            if (!menu.visible)
                mouseClick(area, 20, 10, Qt.RightButton)
            return menu.opened
        }, 5000)
        compare(menu.itemAt(0).text, "Voir texte complet")
        compare(menu.itemAt(1).text, "Copier le lien")
        compare(menu.itemAt(3).text, "Copier")
        compare(menu.itemAt(4).text, "Tout sélectionner")
        compare(menu.itemAt(3).enabled, false) // nothing selected yet

        // "Copier le lien": the address the title opens.
        const link = TestSupport.portalRoot() + "/soc_c_v2_6/?soc=CONG#!/document/FICHE/42"
        mouseClick(menu.itemAt(1))
        tryCompare(menu, "visible", false)
        compare(TestSupport.clipboardText(), link)

        mouseClick(area, 20, 10, Qt.RightButton)
        tryCompare(menu, "opened", true)
        mouseClick(menu.itemAt(0))
        tryCompare(menu, "visible", false)
        const dialog = view.fullTextDialog
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Texte complet")
        compare(dialog.modal, true)
        compare(dialog.contentWidth, ParametreController.fullSizeWidth / 100 * 60)
        const text = findChild(dialog.contentItem, "dialogText")
        verify(text)
        const first = text.itemAtIndex(0)
        verify(first)
        verify(first.getText(0, first.length).startsWith("Le <i>congé</i> <b> Le salarié"), first.getText(0, 40))
        compare(first.readOnly, true)
        compare(first.horizontalAlignment, TextEdit.AlignJustify)
        // The whole text, no line limit.
        verify(first.lineCount > 6)
        compare(text.Accessible.name, "Texte complet")
        compare(text.Accessible.role, Accessible.StaticText)
        compare(child(text, "textScrollBar").Accessible.name, "Faire défiler le texte complet")

        const copy = findChild(dialog.footer, "copyLinkButton")
        const open = findChild(dialog.footer, "openInSoclesButton")
        const close = findChild(dialog.footer, "closeButton")
        compare(open.text, "Ouvrir dans Socles")
        compare(close.text, "Fermer")
        compare(copy.text, "Copier le lien")
        verify(open.x < close.x)

        TestSupport.clearRecords()
        TestSupport.copyToClipboard("")
        mouseClick(copy)
        compare(TestSupport.clipboardText(), link)
        const wasMinimized = ParametreController.isMinimized
        mouseClick(open)
        tryCompare(TestSupport.openedUrls, "length", 1)
        compare(TestSupport.openedUrls[0], link)
        mouseClick(open)
        tryCompare(TestSupport.openedUrls, "length", 2)
        compare(dialog.visible, true)
        compare(ParametreController.isMinimized, wasMinimized)

        mouseClick(close)
        tryCompare(view, "fullTextDialog", null, 2000)
    }

    function test_8_findBarInTheDialog() {
        ExpansionController.setExpandedHighlight("find", true)
        const view = showHits([hit("find", {obj_cont_t: "Congés d’été. " + longText() + " Fin des CONGES."})], "droit")
        const entry = entryOf(view, "find")
        view.openDialog(entry.index)
        const dialog = view.fullTextDialog
        tryCompare(dialog, "opened", true)
        const bar = findChild(dialog.contentItem, "findBar")
        const count = findChild(dialog.contentItem, "findCount")
        const text = findChild(dialog.contentItem, "dialogText")
        // The count is told to a screen reader, the keyboard staying in the field.
        // Outside the dialog, which a screen reader would name before it.
        const told = child(dialog.parent, "findAnnouncer")
        compare(told.parent, dialog.parent)
        compare(told.Accessible.role, Accessible.Notification)
        announcerSpy.target = told
        compare(bar.visible, false)

        tryVerify(() => {
            keySequence("Ctrl+F")
            return bar.visible
        }, 5000)
        const field = findChild(dialog.contentItem, "findField")
        tryCompare(field, "activeFocus", true)
        // An empty field tells nothing.
        compare(told.message, "")
        keyClick("c")
        keyClick("o")
        keyClick("n")
        keyClick("g")
        keyClick("e")
        keyClick("s")
        // Accents and case ignored: the first, the 60 in the text, the last.
        compare(dialog.finder.matchCount, 62)
        compare(count.text, "1 / 62")
        // Once the typing pauses, not at every letter.
        tryCompare(told, "message", "Occurrence 1 sur 62")
        compare(told.Accessible.name, "Occurrence 1 sur 62")
        // The query's words stay highlighted; the occurrences are marked.
        const firstBlock = text.itemAtIndex(0)
        verify(firstBlock.text.toLowerCase().indexOf("#ffb74d") > 0)
        verify(firstBlock.text.toLowerCase().indexOf("#1565c0") > 0)

        keyClick(Qt.Key_Return)
        compare(count.text, "2 / 62")
        // A move is told at once.
        compare(told.message, "Occurrence 2 sur 62")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(count.text, "1 / 62")
        compare(told.message, "Occurrence 1 sur 62")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(count.text, "62 / 62") // round the start
        keyClick(Qt.Key_F3)
        compare(count.text, "1 / 62")
        compare(told.message, "Occurrence 1 sur 62")
        // The last one is brought into view.
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        tryVerify(() => text.contentY > text.originY
                  && positionShown(text, dialog.finder.currentPosition))

        keyClick(Qt.Key_Backspace)
        keyClick("z")
        compare(count.text, "0 / 0")
        tryCompare(told, "message", "Aucune occurrence")
        // Enter on nothing found is answered too: the same message shown anew.
        announcerSpy.clear()
        keyClick(Qt.Key_Return)
        compare(told.message, "Aucune occurrence")
        compare(announcerSpy.count, 2)
        compare(told.visible, true)

        // Escape: the bar first, then the dialog. Nothing is told again
        // once the bar is closed.
        keyClick(Qt.Key_Escape)
        compare(bar.visible, false)
        compare(told.visible, false)
        compare(dialog.visible, true)
        keyClick(Qt.Key_Escape)
        tryCompare(view, "fullTextDialog", null, 2000)
    }

    // The list gives the rows that leave to the rows that come: a row that
    // showed an open, scrolled text shows its new hit as that hit is, at once.
    function test_9_rowGivenToAnotherHitShowsThatHit() {
        const hits = [hit("c0", {obj_cont_t: longText(), obj_titr_t: "Premier"})]
        for (let i = 0; i < 30; ++i)
            hits.push(hit("o" + i, {soc_short_s: "odd", obj_titr_t: "Titre " + i}))
        ExpansionController.setExpandedHighlight("c0", true)
        ExpansionController.setExpandedHighlight("o12", true)
        const view = showHits(hits, "")
        const list = child(view, "resultsList")
        const first = entryOf(view, "c0")
        const block = child(first, "textBlock")
        tryVerify(() => block.contentHeight > block.height)
        wait(50)
        block.contentY = 40
        tryVerify(() => ExpansionController.textScrollPosition("c0") === 40, 1000)
        const closedHeight = entryOf(view, "o0").height

        // "c0" leaves; its row serves a hit further down.
        ExpansionController.setSelectedKey("odd")
        tryCompare(list, "count", 20) // the header and the 19 hits of the first page left
        wait(50)
        for (let i = 0; i < list.count; ++i) {
            const item = list.itemAtIndex(i)
            if (!item || item.hitId === undefined || item.hitId === "")
                continue
            const n = item.hitId.substring(1)
            compare(findChild(item, "title").text, "Titre " + n)
            compare(item.entryOpen, item.hitId === "o12", item.hitId)
            if (item.hitId !== "o12") {
                compare(findChild(item, "textBlock"), null, item.hitId)
                // Its size follows once the row is laid out again.
                tryCompare(item, "height", closedHeight, 2000, item.hitId)
            }
        }

        // Back to every guide: "c0" open again, its text where it was left.
        ExpansionController.setSelectedKey(undefined)
        const again = entryOf(view, "c0")
        compare(again.entryOpen, true)
        compare(findChild(again, "title").text, "Premier")
        tryCompare(child(again, "textBlock"), "contentY", 40)
        ExpansionController.setExpandedHighlight("c0", false)
        ExpansionController.setExpandedHighlight("o12", false)
    }

    // After a click in an open text, a key the text cannot use (arrows,
    // pages, Home and End with nothing to scroll that way) goes on to the results: it moves from the clicked
    // row, and the list has the keyboard back. A key that scrolls the text
    // stays in it.
    function test_10_keysTheTextCannotUseReachTheList_data() {
        return [
            {tag: "short text, Up", hit: "short", key: Qt.Key_Up, row: 1},
            {tag: "short text, Down", hit: "short", key: Qt.Key_Down, row: 3},
            {tag: "short text, Page Up", hit: "short", key: Qt.Key_PageUp},
            {tag: "short text, Page Down", hit: "short", key: Qt.Key_PageDown},
            {tag: "long text at the top, Up", hit: "long", key: Qt.Key_Up, row: 2},
            {tag: "long text at the top, Page Up", hit: "long", key: Qt.Key_PageUp},
            {tag: "long text at the top, Down scrolls", hit: "long", key: Qt.Key_Down, scrolls: true},
            {tag: "long text at the top, Page Down scrolls", hit: "long", key: Qt.Key_PageDown, scrolls: true},
            {tag: "long text at the bottom, Down", hit: "long", atEnd: true, key: Qt.Key_Down, row: 4},
            {tag: "long text at the bottom, Page Down", hit: "long", atEnd: true, key: Qt.Key_PageDown},
            {tag: "long text at the bottom, Up scrolls", hit: "long", atEnd: true, key: Qt.Key_Up, scrolls: true},
            {tag: "long text at the bottom, Page Up scrolls", hit: "long", atEnd: true, key: Qt.Key_PageUp, scrolls: true},
            {tag: "short text, Home", hit: "short", key: Qt.Key_Home, row: 0},
            {tag: "short text, End", hit: "short", key: Qt.Key_End, row: 4},
            {tag: "long text at the top, Home", hit: "long", key: Qt.Key_Home, row: 0},
            {tag: "long text at the top, End scrolls", hit: "long", key: Qt.Key_End, scrolls: true, to: "bottom"},
            {tag: "long text at the top, Ctrl+End scrolls", hit: "long", key: Qt.Key_End,
             modifiers: Qt.ControlModifier, scrolls: true, to: "bottom"},
            {tag: "long text at the bottom, End", hit: "long", atEnd: true, key: Qt.Key_End, row: 4},
            {tag: "long text at the bottom, Home scrolls", hit: "long", atEnd: true, key: Qt.Key_Home, scrolls: true, to: "top"},
            {tag: "long text at the bottom, Ctrl+Home scrolls", hit: "long", atEnd: true, key: Qt.Key_Home,
             modifiers: Qt.ControlModifier, scrolls: true, to: "top"}
        ]
    }
    function test_10_keysTheTextCannotUseReachTheList(data) {
        ExpansionController.setExpandedHighlight("short", true)
        ExpansionController.setExpandedHighlight("long", true)
        ExpansionController.setTextScrollPosition("long", 0)
        // Rows: the header, then "before", "short", "long", "after".
        const view = showHits([hit("before"), hit("short"), hit("long", {obj_cont_t: longText()}),
                               hit("after")])
        const list = child(view, "resultsList")
        const entry = entryOf(view, data.hit)
        compare(entry.index, data.hit === "short" ? 2 : 3)
        const text = child(entry, "textBlock")
        if (data.hit === "long")
            tryVerify(() => text.contentHeight > text.height)
        wait(50)
        if (data.atEnd) {
            text.positionViewAtEnd()
            tryVerify(() => text.contentY > text.originY
                      && text.contentY >= text.originY + text.contentHeight - text.height - 1)
        }
        // A click in the text, once the new list has settled.
        tryVerify(() => {
            mouseClick(text, 20, 10)
            return text.activeFocus
        }, 5000)
        const currentBefore = list.currentIndex
        const yBefore = text.contentY

        keyClick(data.key, data.modifiers === undefined ? Qt.NoModifier : data.modifiers)
        if (data.scrolls) {
            verify(text.contentY !== yBefore, "the text scrolls")
            if (data.to === "top")
                tryCompare(text, "contentY", text.originY)
            else if (data.to === "bottom")
                tryVerify(() => text.contentY >= text.originY + text.contentHeight - text.height - 1)
            verify(text.activeFocus, "the text keeps the keyboard")
            compare(list.currentIndex, currentBefore)
        } else {
            compare(text.contentY, yBefore)
            verify(!text.activeFocus, "the text lets the key go")
            compare(list.activeFocus, true)
            if (data.row !== undefined)
                compare(list.currentIndex, data.row)
            // As after Down from the search field: the current row has it.
            compare(view.Window.activeFocusItem, list.currentItem)
            compare(child(list.currentItem, "focusFrame").visible, true)
        }
        ExpansionController.setExpandedHighlight("short", false)
        ExpansionController.setExpandedHighlight("long", false)
        ExpansionController.setTextScrollPosition("long", 0)
    }

    // Escape steps back wherever the keyboard is in the dialog: the find
    // bar first, then the dialog.
    function test_11_escapeClosesTheFindBarFromAnywhere_data() {
        return [
            {tag: "field", name: "findField"},
            {tag: "text", name: "dialogText"},
            {tag: "previous", name: "findPrevious"},
            {tag: "next", name: "findNext"},
            {tag: "close", name: "findClose"}
        ]
    }
    function test_11_escapeClosesTheFindBarFromAnywhere(data) {
        const view = showHits([hit("escape", {obj_cont_t: longText()})], "droit")
        view.openDialog(entryOf(view, "escape").index)
        const dialog = view.fullTextDialog
        tryCompare(dialog, "opened", true)
        tryVerify(() => {
            keySequence("Ctrl+F")
            return dialog.findBarOpen
        }, 5000)
        const field = child(dialog.contentItem, "findField")
        tryCompare(field, "activeFocus", true)
        for (const c of "droit")
            keyClick(c)
        verify(dialog.finder.matchCount > 0)
        const target = child(dialog.contentItem, data.name)
        target.forceActiveFocus(Qt.TabFocusReason)
        verify(target.activeFocus)

        keyClick(Qt.Key_Escape)
        compare(dialog.findBarOpen, false)
        compare(dialog.visible, true)
        verify(child(dialog.contentItem, "dialogText").activeFocus)
        keyClick(Qt.Key_Escape)
        tryCompare(view, "fullTextDialog", null, 2000)
    }

    // The dialog's text is read as a document with a caret: the block that
    // holds it has the keyboard and shows it, and the arrows, the pages and
    // the ends move it.
    function test_12_caretMovesThroughTheText_data() {
        return [
            {tag: "Down, the second line", keys: [Qt.Key_Down], line: 1},
            {tag: "Down twice, Up", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Up], line: 1},
            {tag: "Up on the first line stays", keys: [Qt.Key_Up], line: 0},
            {tag: "End, the text's end", keys: [Qt.Key_End], line: -1},
            {tag: "End, then Home", keys: [Qt.Key_End, Qt.Key_Home], line: 0}
        ]
    }

    function test_12_caretMovesThroughTheText(data) {
        const view = showHits([hit("caret", {obj_cont_t: longText()})], "droit")
        view.openDialog(entryOf(view, "caret").index)
        const dialog = view.fullTextDialog
        tryCompare(dialog, "opened", true)
        const text = child(dialog.contentItem, "dialogText")
        const first = text.itemAtIndex(0)
        tryVerify(() => first.activeFocus)
        compare(text.caretPosition, 0)
        compare(first.cursorVisible, true)

        // Where the line starts, from the block's own layout (read before
        // the keys: the first block may go as the text scrolls).
        const lineHeight = first.positionToRectangle(0).height
        const expected = data.line < 0 ? text.blocks.length
                                       : first.positionAt(0, lineHeight * (data.line + 0.5))
        for (const key of data.keys)
            keyClick(key)
        compare(text.caretPosition, expected)
        const block = text.itemAtIndex(text.blocks.blockAt(expected))
        verify(block.activeFocus)
        compare(block.cursorPosition, expected - block.start)
        verify(text.activeFocus)
        keyClick(Qt.Key_Escape)
        tryCompare(view, "fullTextDialog", null, 2000)
    }
}
