import QtQuick
import QtQuick.Controls.Material

// The program's menu: its card drawn with plain rectangles (see
// PopupBackground) and its entries AppMenuItems. Opened from the keyboard,
// its first entry that can run is current at once, so that Enter runs it.
Menu {
    id: menu

    // At (x, y) of `at`, from the keyboard (Menu key, Shift+F10).
    function popupFromKeyboard(at: Item, x: real, y: real) {
        popup(at, x, y)
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            // As Down would: separators and greyed entries are passed over.
            if (entry && entry.enabled && entry.activeFocusOnTab) {
                currentIndex = i
                return
            }
        }
    }

    // The menu's keys in a text (the Menu key, Shift+F10): opens the menu
    // under the text's cursor and says whether the key was one of them.
    function popupForKey(event: var, text: Item): bool {
        if (event.key !== Qt.Key_Menu
                && !(event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)))
            return false
        const at = (text as TextEdit) ? (text as TextEdit).cursorRectangle
                                      : (text as TextInput).cursorRectangle
        popupFromKeyboard(text, at.x, at.y + at.height)
        return true
    }

    // Where the keyboard was when the menu opened: a closed menu gives it
    // back, unless an entry moved it on (a dialog). Left to itself, the popup
    // would leave it on the window's root item, where no key does anything.
    property Item _focusBefore: null
    onAboutToShow: _focusBefore = parent ? parent.Window.activeFocusItem : null
    onClosed: {
        const back = _focusBefore
        _focusBefore = null
        const window = back ? back.Window.window : null
        if (!window || !back.visible)
            return
        const now = window.activeFocusItem
        if (now === null || now === window.contentItem)
            back.forceActiveFocus()
    }

    delegate: AppMenuItem {}

    background: PopupBackground {
        implicitWidth: 200
        implicitHeight: menu.Material.menuItemHeight
    }
}
