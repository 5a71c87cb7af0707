import QtQuick
import QtQuick.Controls.Material
import Orvet

// The open text of a result entry: highlighted, selectable, six lines high at
// most and scrolling inside, back where the reader left it. Its blocks are
// laid out only while on screen, so a text of any size opens at once. Its
// context menu starts with "Voir texte complet" and "Copier le lien", then
// the usual entries (Qt Quick 6.4 has no built-in menu for selectable text).
TextBlocksView {
    id: flick
    objectName: "textBlock"

    // Where to show the text from at first.
    required property real scrollY
    // The hit's title: each open text's scroll bar is named for its own hit.
    property string titleText: ""

    signal scrolled(real y)
    signal fullTextRequested
    signal copyLinkRequested

    readonly property real sixLines: Math.ceil(6 * lineHeight)
    // What takes the keyboard: the text itself.
    readonly property alias textArea: flick
    readonly property alias contextMenu: contextMenu

    // The menu from the keyboard, at a point of the text: its first entry is
    // current, so that Enter runs it.
    function openContextMenu(x: real, y: real) {
        contextMenu.popupFromKeyboard(flick, x, y)
    }

    height: Math.min(contentHeight, sixLines)
    // Read with the mouse, or whole in the full-text dialog: Tab goes from
    // row to row, never into a text six lines high.
    activeFocusOnTab: false
    interactive: contentHeight > height
    Accessible.name: "Texte du résultat"
    scrollBarName: titleText !== "" ? "Faire défiler le texte : " + titleText : "Faire défiler le texte"

    onMenuRequested: (x, y) => openContextMenu(x, y)
    onMenuClicked: (x, y) => contextMenu.popup(flick, x, y)

    // Where the reader left the text, from its top. A new layout (another
    // width when the side bar comes or goes) moves the text: it is put back
    // here rather than at the first line. A move is taken as the reader's
    // once the turn of the event loop that made it ends without a new
    // layout. The list's own estimate of its length changes as it makes
    // blocks on the way: that is no new layout.
    property real _wanted: scrollY
    property bool _placing: true
    function _place() {
        const most = Math.max(0, contentHeight - height)
        if (_wanted > most && contentHeight <= height)
            return // not laid out yet
        contentY = originY + Math.min(_wanted, most)
        _placing = false
    }
    function _relayout() {
        _placing = true
        recordTimer.stop()
        placeTimer.restart()
    }
    Timer {
        id: placeTimer
        interval: 0
        onTriggered: flick._place()
    }
    Timer {
        id: recordTimer
        interval: 0
        onTriggered: {
            flick._wanted = flick.contentY - flick.originY
            flick.scrolled(flick._wanted)
        }
    }
    onContentHeightChanged: {
        if (_placing)
            _relayout()
    }
    onHeightChanged: _relayout()
    onWidthChanged: _relayout()
    Component.onCompleted: _relayout()
    onContentYChanged: {
        if (!_placing && contentHeight > height)
            recordTimer.restart()
    }

    AppMenu {
        id: contextMenu
        objectName: "contextMenu"

        AppMenuItem {
            objectName: "fullTextItem"
            text: "Voir texte complet"
            onTriggered: {
                contextMenu.close()
                flick.fullTextRequested()
            }
        }
        AppMenuItem {
            objectName: "copyLinkItem"
            text: "Copier le lien"
            onTriggered: flick.copyLinkRequested()
        }
        MenuSeparator {}
        AppMenuItem {
            objectName: "copyItem"
            text: "Copier"
            enabled: flick.hasSelection
            onTriggered: flick.copy()
        }
        AppMenuItem {
            objectName: "selectAllItem"
            text: "Tout sélectionner"
            onTriggered: flick.selectAll()
        }
    }
}
