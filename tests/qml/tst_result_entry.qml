import QtQuick
import QtQuick.Controls
import QtTest
import Orvet

// A result entry on its own, given its values directly as the list's model
// would: what it shows, and the requests it sends for the page to carry out.
// No model, list, page or controller is involved.
TestCase {
    id: testCase
    name: "ResultEntry"
    when: windowShown
    visible: true
    width: 800
    height: 400

    readonly property string blue: "<font color=\"#1565C0\"><b>"
    readonly property string end: "</b></font>"

    Component {
        id: entryComponent

        HighlightText {
            width: 760
        }
    }

    Component {
        id: blocksComponent

        TextBlocks {}
    }

    SignalSpy {
        id: spy
    }

    // A shown text in blocks, as the list's model gives it.
    function blocks(text, query) {
        const made = createTemporaryObject(blocksComponent, testCase, {text: text, query: query || ""})
        verify(made)
        return made
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // An entry with these values over plain defaults; `content` (and
    // `query`) stand for the blocks of an open text.
    function makeEntry(values) {
        values = Object.assign({}, values || {})
        if (values.content !== undefined) {
            values.contentBlocks = blocks(values.content, values.query)
            delete values.content
            delete values.query
        }
        const entry = createTemporaryObject(entryComponent, testCase, Object.assign({
            index: 0,
            hitId: "h-1",
            titleText: "Congés payés",
            titleStyled: blue + "Congés" + end + " payés",
            contentBlocks: null,
            badgeText: "CONG",
            badgeColor: "#1E88E5",
            badgeTooltip: "Congés & absences",
            entryOpen: false,
            lastInGroup: false,
            textScrollY: 0
        }, values))
        verify(entry)
        return entry
    }

    // The guide's label comes from the server: the badge's tooltip shows it,
    // and names it, as written, markup and entities alike.
    function test_badgeToolTipShowsTheLabelAsWritten_data() {
        return [
            {tag: "plain", label: "Congés & absences"},
            {tag: "a tag", label: "Paie <b>cadres</b>"},
            {tag: "an entity, no tag", label: "R&amp;D &lt;interne&gt;"},
            {tag: "both", label: "<img src=\"http://x/\">R&D &lt; 5"}
        ]
    }
    function test_badgeToolTipShowsTheLabelAsWritten(data) {
        const entry = makeEntry({badgeTooltip: data.label})
        const badge = child(entry, "badge")
        mouseMove(badge, badge.width / 2, badge.height / 2)
        let tip = null
        tryVerify(() => (tip = findChild(badge, "badgeToolTip")) !== null && tip.opened, 3000)
        compare(tip.text, data.label)
        const label = tip.contentItem
        compare(label.textFormat, Text.PlainText)
        compare(label.text, data.label)
        // What a screen reader reads: the tooltip's text (its name) and
        // its label's name.
        compare(label.Accessible.name, data.label)
        compare(badge.Accessible.name, data.label)
        mouseMove(testCase, 1, 1)
        tryVerify(() => findChild(badge, "badgeToolTip") === null, 3000)
    }

    function test_shows_data() {
        return [
            {tag: "closed", values: {}, badge: "CONG", color: "#1E88E5", badgeName: "Congés & absences",
             name: "CONG, Congés payés", tip: "Voir plus", checked: false, text: null},
            {tag: "open", values: {entryOpen: true, content: "Les congés <b>", query: "conges"},
             badge: "CONG", color: "#1E88E5", badgeName: "Congés & absences",
             name: "CONG, Congés payés", tip: "Cacher", checked: true, text: "Les congés <b>"},
            {tag: "guide without a label", values: {badgeText: "ZZ", badgeColor: "#9E9E9E", badgeTooltip: ""},
             badge: "ZZ", color: "#9E9E9E", badgeName: "ZZ",
             name: "ZZ, Congés payés", tip: "Voir plus", checked: false, text: null}
        ]
    }

    function test_shows(data) {
        const entry = makeEntry(data.values)
        const title = child(entry, "title")
        compare(title.text, blue + "Congés" + end + " payés")
        compare(title.textFormat, Text.StyledText)
        compare(title.Accessible.name, "Congés payés")
        const badge = child(entry, "badge")
        compare(child(badge, "badgeText").text, data.badge)
        compare(badge.color, Qt.color(data.color))
        compare(badge.Accessible.name, data.badgeName)
        // Open or closed is the toggle's state, never words in a name; the
        // toggle is named for its hit whatever its state.
        compare(entry.Accessible.name, data.name)
        // The row says its own state as Space changes it with the keyboard
        // on the row: a check box, checked while the text shows.
        compare(entry.Accessible.role, Accessible.CheckBox)
        compare(entry.Accessible.checked, data.checked)
        const toggle = child(entry, "toggleButton")
        compare(toggle.tip, data.tip)
        compare(toggle.Accessible.role, Accessible.Button)
        compare(toggle.Accessible.name, "Voir le texte : Congés payés")
        compare(toggle.Accessible.checkable, true)
        compare(toggle.Accessible.checked, data.checked)

        const area = findChild(entry, "contentText")
        if (data.text === null) {
            compare(area, null)
        } else {
            verify(area)
            compare(area.getText(0, area.length), data.text)
            compare(area.styledText, "Les " + blue + "congés" + end + " &lt;b&gt;")
            compare(area.textFormat, TextEdit.RichText)
            compare(area.readOnly, true)
            // Read as a read-only text with a caret, line by line.
            compare(area.Accessible.role, Accessible.EditableText)
            compare(area.readByLines, true)
            compare(child(entry, "textBlock").Accessible.name, "Texte du résultat")
            // Named for its hit: two open texts have two scroll bars.
            compare(child(entry, "textScrollBar").Accessible.name,
                    "Faire défiler le texte : Congés payés")
        }
    }

    // What a tap, or a choice in the entry's menu, asks of the page.
    function test_requests_data() {
        return [
            {tag: "title", signal: "linkActivated", target: "title", menuItem: ""},
            {tag: "toggle button", signal: "toggleRequested", target: "toggleButton", menuItem: ""},
            {tag: "full text", signal: "fullTextRequested", target: "title", menuItem: "fullTextItem"},
            {tag: "copy link", signal: "copyLinkRequested", target: "title", menuItem: "copyLinkItem"}
        ]
    }

    function test_requests(data) {
        const entry = makeEntry()
        spy.clear()
        spy.target = entry
        spy.signalName = data.signal
        const others = ["linkActivated", "toggleRequested", "fullTextRequested", "copyLinkRequested"]
        let sent = 0
        const count = () => ++sent
        for (const name of others)
            entry[name].connect(count)

        const target = child(entry, data.target)
        if (data.menuItem === "") {
            mouseClick(target)
        } else {
            mouseClick(target, 10, target.height / 2, Qt.RightButton)
            const menu = child(entry, "rowMenu")
            tryCompare(menu, "opened", true)
            const item = findChild(menu.contentItem, data.menuItem)
            verify(item, data.menuItem)
            mouseClick(item)
            tryCompare(menu, "visible", false)
        }
        compare(spy.count, 1)
        compare(sent, 1) // that request alone
        // Nothing is changed here: the page decides.
        compare(entry.entryOpen, false)
    }

    function test_openTextFollowsTheValuesGiven() {
        const closedHeight = makeEntry().height
        const entry = makeEntry({entryOpen: true, content: "Premier texte", query: "texte"})
        tryVerify(() => entry.height > closedHeight)
        let area = child(entry, "contentText")
        compare(area.getText(0, area.length), "Premier texte")
        compare(area.styledText, "Premier " + blue + "texte" + end)

        // A new highlight of the same text.
        const restyled = blocks("Premier texte", "premier")
        entry.contentBlocks = restyled
        compare(child(entry, "textBlock").blocks, restyled)
        area = child(entry, "contentText")
        compare(area.styledText, blue + "Premier" + end + " texte")
        compare(area.getText(0, area.length), "Premier texte")

        // Closed: the text stays while the row shrinks, then goes.
        entry.entryOpen = false
        entry.contentBlocks = null
        compare(findChild(entry, "contentText"), area)
        tryCompare(entry, "_animating", false, 2000)
        compare(findChild(entry, "contentText"), null)
        fuzzyCompare(entry.height, closedHeight, 0.5)
    }

    function test_scrollingTheTextIsReported() {
        const longText = "Le salarié a droit à des congés payés chaque année. ".repeat(40)
        const entry = makeEntry({entryOpen: true, content: longText, textScrollY: 30})
        const block = child(entry, "textBlock")
        tryVerify(() => block.contentHeight > block.height)
        // It starts where it was left.
        tryCompare(block, "contentY", 30)

        spy.clear()
        spy.target = entry
        spy.signalName = "textScrolled"
        block.contentY = 60
        tryCompare(spy, "count", 1)
        compare(spy.signalArguments[0][0], 60)
    }
}
