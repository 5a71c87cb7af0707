import QtQuick
import QtQuick.Controls.Material
import QtTest
import Orvet
import OrvetTest

// One result entry: badge, highlighted and escaped title, open state per hit
// id, the open text with its context menu, and the full-text dialog.
TestCase {
    id: testCase
    name: "HighlightEntry"
    when: windowShown
    visible: true
    width: 900
    height: 700

    Component {
        id: entryComponent
        HighlightText {
            width: 600
            text: "Congés payés"
            query: "conges"
            hitId: "e1"
            socShortS: "cong"
            objTypShortS: "FICHE"
            objParentIdI: 1234
            content: "Texte"
        }
    }

    function createEntry(properties) {
        const entry = createTemporaryObject(entryComponent, testCase, properties || {})
        verify(entry)
        return entry
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function longText() {
        return "Le salarié a droit à des congés payés chaque année. ".repeat(60)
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

    function test_1_titleIsHighlightedEscapedAndElided() {
        const entry = createEntry({text: "Congés <b>payés</b> &lt;x&gt; " + "très long ".repeat(30)})
        const title = child(entry, "title")
        compare(title.textFormat, Text.StyledText)
        // Server text is shown literally: its markup is escaped.
        verify(title.text.startsWith("<font color=\"#2196F3\"><b>Conges</b></font> &lt;b&gt;payes&lt;/b&gt; &amp;lt;x&amp;gt;"),
               title.text)
        compare(title.font.pixelSize, 16)
        compare(title.font.bold, true)
        compare(title.elide, Text.ElideRight)
        compare(title.lineCount, 1)
        verify(title.truncated)

        // No query: one plain run.
        const plain = createEntry({query: "   ", text: "Congés payés"})
        compare(child(plain, "title").text, "Conges payes")
    }

    function test_2_badgeInTheGuideColourOrGrey() {
        const entry = createEntry()
        const badge = child(entry, "badge")
        compare(badge.color, Qt.color("#1E88E5"))
        compare(entry._guideLabel, "Congés & absences")
        compare(badge.ToolTip.text, "Congés & absences")
        compare(badge.children[0].text, "CONG")

        const unknown = createEntry({socShortS: "zz"})
        compare(child(unknown, "badge").color, Qt.color("#9E9E9E"))
        compare(unknown._guideLabel, "")
        compare(child(unknown, "badge").children[0].text, "ZZ")

        const odd = createEntry({socShortS: "odd"})
        compare(child(odd, "badge").color, Qt.color("#9E9E9E"))
    }

    function test_3_openStateLivesUnderTheHitId() {
        const first = createEntry({hitId: "open-1"})
        const second = createEntry({hitId: "open-2", y: 300})
        const button = child(first, "toggleButton")
        compare(first.open, false)
        compare(button.ToolTip.text, "Voir plus")
        compare(button.Accessible.name, "Voir plus")
        compare(findChild(first, "textBlock"), null)

        mouseClick(button)
        compare(ExpansionController.isExpandedHighlight("open-1"), true)
        compare(first.open, true)
        compare(button.ToolTip.text, "Cacher")
        verify(findChild(first, "textBlock") !== null)
        compare(second.open, false)
        compare(ExpansionController.isExpandedHighlight("open-2"), false)

        // A new view of the same hit finds it open.
        const again = createEntry({hitId: "open-1", y: 400})
        compare(again.open, true)
        verify(findChild(again, "textBlock") !== null)

        // The height grows over the animation and settles.
        const closedHeight = second.height
        tryVerify(() => first.height > closedHeight + 10 && !first._animating, 2000)

        mouseClick(button)
        compare(first.open, false)
        tryCompare(first, "_animating", false, 2000)
        compare(findChild(first, "textBlock"), null)
        compare(first.height, closedHeight)
    }

    function test_4_openTextIsLiteralAndSixLinesHigh() {
        const server = "&lt;b&gt; <b>gras</b> &eacute; &amp;nbsp; &rsquo;"
        const entry = createEntry({hitId: "literal", content: server})
        entry._toggle()
        const area = child(entry, "contentText")
        compare(area.getText(0, area.length), "&lt;b&gt; <b>gras</b> &eacute; &nbsp; '")
        compare(area.textFormat, TextEdit.RichText)
        compare(area.readOnly, true)
        compare(area.color, Qt.color("black"))
        compare(area.horizontalAlignment, TextEdit.AlignJustify)

        const longEntry = createEntry({hitId: "long", content: longText(), y: 300})
        longEntry._toggle()
        const block = child(longEntry, "textBlock")
        tryVerify(() => block.contentHeight > block.sixLines)
        compare(block.height, block.sixLines)
        const lines = child(longEntry, "contentText").lineCount
        verify(lines > 6, lines)
    }

    function test_5_scrollPositionIsKeptPerHit() {
        const entry = createEntry({hitId: "scrolled", content: longText()})
        entry._toggle()
        let block = child(entry, "textBlock")
        tryVerify(() => block.contentHeight > block.height)
        block.contentY = 40
        entry._toggle()
        tryCompare(entry, "_animating", false, 2000)
        entry._toggle()
        block = child(entry, "textBlock")
        tryCompare(block, "contentY", 40)

        const other = createEntry({hitId: "scrolled", content: longText(), y: 300})
        tryCompare(child(other, "textBlock"), "contentY", 40)
    }

    function test_6_titleTapOpensTheHitAndShrinksTheWindow() {
        const entry = createEntry({socShortS: "CONG", objTypShortS: "NOTE", objParentIdI: 987654})
        TestSupport.clearRecords()
        tryCompare(ParametreController, "widthMinimizeSize", 120)
        const wasMinimized = ParametreController.isMinimized
        mouseClick(child(entry, "titleButton"))
        tryCompare(TestSupport.openedUrls, "length", 1)
        compare(TestSupport.openedUrls[0],
                TestSupport.portalRoot() + "/soc_c_v2_6/?soc=CONG#!/document/NOTE/987654")
        tryCompare(ParametreController, "isMinimized", !wasMinimized)
    }

    function test_7_contextMenuOpensTheFullTextDialog() {
        const entry = createEntry({hitId: "dialog", content: "Le <i>congé</i> &lt;b&gt; " + longText(),
                                   socShortS: "CONG", objTypShortS: "FICHE", objParentIdI: 42})
        entry._toggle()
        tryCompare(entry, "_animating", false, 2000)
        const area = child(entry, "contentText")
        const block = child(entry, "textBlock")
        const menu = block.contextMenu
        mouseClick(area, 20, 10, Qt.RightButton)
        tryCompare(menu, "opened", true)
        compare(menu.itemAt(0).text, "Voir texte complet")
        compare(menu.itemAt(2).text, "Copier")
        compare(menu.itemAt(3).text, "Tout sélectionner")
        compare(menu.itemAt(2).enabled, false) // nothing selected yet

        mouseClick(menu.itemAt(0))
        tryCompare(menu, "visible", false)
        const dialog = entry.fullTextDialog
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Texte complet")
        compare(dialog.modal, true)
        compare(dialog.contentWidth, ParametreController.fullSizeWidth / 100 * 60)
        const text = findChild(dialog.contentItem, "dialogText")
        verify(text)
        verify(text.getText(0, text.length).startsWith("Le <i>conge</i> &lt;b&gt; Le salarie"))
        // The whole text, no line limit.
        verify(text.lineCount > 6)

        const open = findChild(dialog.footer, "openInSoclesButton")
        const close = findChild(dialog.footer, "closeButton")
        compare(open.text, "Ouvrir dans Socles")
        compare(close.text, "Fermer")
        verify(open.x < close.x)

        TestSupport.clearRecords()
        const wasMinimized = ParametreController.isMinimized
        mouseClick(open)
        tryCompare(TestSupport.openedUrls, "length", 1)
        compare(TestSupport.openedUrls[0],
                TestSupport.portalRoot() + "/soc_c_v2_6/?soc=CONG#!/document/FICHE/42")
        mouseClick(open)
        tryCompare(TestSupport.openedUrls, "length", 2)
        compare(dialog.visible, true)
        compare(ParametreController.isMinimized, wasMinimized)

        mouseClick(close)
        tryCompare(entry, "fullTextDialog", null, 2000)
    }

    function test_8_menuKeyAndKeyboardToggle() {
        const entry = createEntry({hitId: "keys", content: "Texte à lire"})
        const button = child(entry, "toggleButton")
        button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(entry.open, true)
        tryCompare(entry, "_animating", false, 2000)
        const area = child(entry, "contentText")
        area.forceActiveFocus()
        keyClick(Qt.Key_Menu)
        const menu = child(entry, "textBlock").contextMenu
        tryCompare(menu, "opened", true)
        // "Tout sélectionner" then "Copier" works on the text.
        mouseClick(menu.itemAt(3))
        tryCompare(menu, "visible", false)
        compare(area.selectedText, "Texte a lire")
        compare(child(entry, "titleButton").Accessible.name, "Congés payés")
    }
}
