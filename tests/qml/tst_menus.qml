import QtQuick
import QtTest
import Orvet
import OrvetTest

// The context menus of the search field, of a result's open text and of the
// full-text dialog: opened from the keyboard, their first entry that can run
// is current and Enter runs it; opened with the mouse, none is.
TestCase {
    id: testCase
    name: "Menus"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    Component {
        id: fieldComponent
        WidgetRecherche {
            width: 600
        }
    }

    Component {
        id: entryTextComponent
        HighlightBody {
            width: 600
            blocks: TextBlocks {
                text: "Le salarié a droit à des <b>congés</b> payés chaque année."
                query: "congés"
            }
            scrollY: 0
        }
    }

    Component {
        id: dialogComponent
        FullTextDialog {
            content: "Le salarié a droit à des congés payés chaque année."
            query: "congés"
            textWidth: 600
        }
    }

    SignalSpy {
        id: fullTextSpy
        signalName: "fullTextRequested"
    }

    SignalSpy {
        id: copyLinkSpy
        signalName: "copyLinkRequested"
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // Each menu over the control that opens it: the control to give the
    // keyboard, the menu, its first entry, and whether that entry has run.
    function fieldMenu() {
        const box = createTemporaryObject(fieldComponent, testCase)
        const field = child(box, "searchField")
        field.forceActiveFocus()
        // Typed: "Annuler" can run.
        for (const c of "paie")
            keyClick(c)
        return {target: field, menu: child(box, "fieldContextMenu"), first: "Annuler",
                ran: () => field.text !== "paie"}
    }

    function entryTextMenu() {
        const body = createTemporaryObject(entryTextComponent, testCase)
        fullTextSpy.clear()
        fullTextSpy.target = body
        body.textArea.forceActiveFocus()
        return {target: body.textArea, menu: body.contextMenu, first: "Voir texte complet",
                ran: () => fullTextSpy.count === 1}
    }

    function dialogMenu() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        dialog.open()
        tryCompare(dialog, "opened", true)
        copyLinkSpy.clear()
        copyLinkSpy.target = dialog
        const text = child(dialog.contentItem, "dialogText")
        text.forceActiveFocus()
        return {target: text, menu: child(text, "dialogMenu"), first: "Copier le lien",
                ran: () => copyLinkSpy.count === 1}
    }

    function test_keyboardOpensOnTheFirstEntry_data() {
        const rows = []
        for (const menu of ["fieldMenu", "entryTextMenu", "dialogMenu"]) {
            rows.push({tag: menu + " Menu", menu: menu, key: Qt.Key_Menu, modifiers: Qt.NoModifier})
            rows.push({tag: menu + " Shift+F10", menu: menu, key: Qt.Key_F10, modifiers: Qt.ShiftModifier})
        }
        return rows
    }

    function test_keyboardOpensOnTheFirstEntry(data) {
        const subject = testCase[data.menu]()
        verify(subject.target.activeFocus)
        keyClick(data.key, data.modifiers)
        const menu = subject.menu
        tryCompare(menu, "visible", true)
        // At once, before the menu's opening animation ends.
        compare(menu.currentIndex, 0)
        compare(menu.itemAt(0).text, subject.first)
        verify(menu.itemAt(0).highlighted)
        tryCompare(menu, "opened", true)
        keyClick(Qt.Key_Return)
        tryCompare(menu, "visible", false)
        verify(subject.ran(), "the first entry ran")
    }

    // A greyed first entry is passed over, as Down would.
    function test_greyedEntriesArePassedOver() {
        const box = createTemporaryObject(fieldComponent, testCase)
        const field = child(box, "searchField")
        field.text = "paie" // set, not typed: nothing to undo or redo
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Menu)
        const menu = child(box, "fieldContextMenu")
        tryCompare(menu, "opened", true)
        compare(menu.itemAt(menu.currentIndex).objectName, "cutItem")
        keyClick(Qt.Key_Return)
        tryCompare(menu, "visible", false)
        compare(field.text, "")
    }

    function test_theMouseOpensOnNoEntry_data() {
        return [{tag: "fieldMenu", menu: "fieldMenu"}, {tag: "entryTextMenu", menu: "entryTextMenu"},
                {tag: "dialogMenu", menu: "dialogMenu"}]
    }

    function test_theMouseOpensOnNoEntry(data) {
        const subject = testCase[data.menu]()
        mouseClick(subject.target, 10, 10, Qt.RightButton)
        tryCompare(subject.menu, "opened", true)
        compare(subject.menu.currentIndex, -1)
        keyClick(Qt.Key_Escape)
        tryCompare(subject.menu, "visible", false)
        verify(!subject.ran(), "nothing ran")
    }
}
