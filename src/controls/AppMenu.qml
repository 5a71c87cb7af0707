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
