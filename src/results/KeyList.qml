import QtQuick

// A list moved through from the keyboard, the same way wherever it stands
// (the guides, the results): Up and Down move the marked row, Page Up and
// Page Down a screen, Home and End to the ends; Enter and Space act on the
// marked row; what lies beyond its ends and sides is the page's to say.
ListView {
    id: list

    // Enter (withSpace false) or Space (true) on the marked row.
    signal activated(bool withSpace)
    // Up from the first row, Left, Right, the Menu key or Shift+F10.
    signal upFromTop
    signal leftPressed
    signal rightPressed
    signal menuRequested

    boundsBehavior: Flickable.StopAtBounds
    // Tab stops at the list only when it has a row to mark.
    activeFocusOnTab: count > 0
    keyNavigationEnabled: false
    highlightMoveDuration: 120
    highlightMoveVelocity: -1

    // Page Up and Page Down: a screen further, the row there made current.
    function _page(direction: int) {
        const top = originY - topMargin
        const bottom = Math.max(top, originY + contentHeight + bottomMargin - height)
        contentY = Math.max(top, Math.min(bottom, contentY + direction * height * 0.9))
        let row = indexAt(width / 2, direction > 0 ? contentY + height - 24 : contentY + 24)
        if (row < 0)
            row = direction > 0 ? count - 1 : 0
        currentIndex = row
    }

    // A moving key that a row's child let through (an open text with
    // nothing to scroll that way): it moves from that row, and the list takes
    // the keyboard back so that the next key moves the rows too.
    function _takeFromChild() {
        const focused = Window.activeFocusItem
        // The list gives the keyboard to its current row: that is no child's.
        if (!focused || focused === list || focused === currentItem)
            return
        const at = focused.mapToItem(contentItem, 0, 0)
        const row = indexAt(at.x, at.y)
        if (row >= 0)
            currentIndex = row
        forceActiveFocus(Qt.TabFocusReason)
    }

    Keys.onPressed: event => {
        event.accepted = true
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_Down:
        case Qt.Key_PageUp:
        case Qt.Key_PageDown:
        case Qt.Key_Home:
        case Qt.Key_End:
            list._takeFromChild()
            break
        }
        switch (event.key) {
        case Qt.Key_Up:
            if (currentIndex > 0)
                decrementCurrentIndex()
            else
                list.upFromTop()
            break
        case Qt.Key_Down:
            incrementCurrentIndex()
            break
        case Qt.Key_PageUp:
        case Qt.Key_PageDown:
            _page(event.key === Qt.Key_PageDown ? 1 : -1)
            break
        case Qt.Key_Home:
            currentIndex = 0
            positionViewAtBeginning()
            break
        case Qt.Key_End:
            currentIndex = count - 1
            positionViewAtEnd()
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            list.activated(false)
            break
        case Qt.Key_Space:
            list.activated(true)
            break
        case Qt.Key_Left:
            list.leftPressed()
            break
        case Qt.Key_Right:
            list.rightPressed()
            break
        case Qt.Key_Menu:
            list.menuRequested()
            break
        case Qt.Key_F10:
            if (event.modifiers & Qt.ShiftModifier)
                list.menuRequested()
            else
                event.accepted = false
            break
        default:
            event.accepted = false
        }
    }
}
