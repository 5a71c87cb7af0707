import QtQuick
import QtQuick.Controls.Material

// The open text of a result entry: selectable rich text, highlighted, six
// lines high at most and scrolling inside, back where the reader left it.
// Its context menu starts with "Voir texte complet" and "Copier le lien",
// then the usual entries (Qt Quick 6.4 has no built-in menu for selectable
// text).
Flickable {
    id: flick
    objectName: "textBlock"

    // Escaped server text with the highlight runs.
    required property string styledText
    // Where to show the text from at first.
    required property real scrollY

    signal scrolled(real y)
    signal fullTextRequested
    signal copyLinkRequested

    // Six lines of the laid-out text (rich text lines are a little taller
    // than the font's line spacing).
    readonly property real lineHeight: area.lineCount > 0
                                       ? (area.contentHeight) / area.lineCount
                                       : metrics.lineSpacing
    readonly property real sixLines: Math.ceil(6 * lineHeight) + area.topPadding + area.bottomPadding
    readonly property alias textArea: area
    readonly property alias contextMenu: contextMenu

    // The menu from the keyboard, at a point of the text: its first entry is
    // current, so that Enter runs it.
    function openContextMenu(x: real, y: real) {
        contextMenu.popupFromKeyboard(area, x, y)
    }

    height: Math.min(contentHeight, sixLines)
    contentWidth: width
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height
    ScrollBar.vertical: ScrollBar {
        policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    // Where the reader left the text. A new layout (another width when the
    // side bar comes or goes) moves the text, and the text edit scrolls to its
    // cursor: both put it back here rather than at the first line. A move is
    // taken as the reader's once the turn of the event loop that made it ends
    // without a new layout.
    property real _wanted: scrollY
    property bool _placing: true
    function _place() {
        const most = Math.max(0, contentHeight - height)
        if (_wanted > most && contentHeight <= height)
            return // not laid out yet
        contentY = Math.min(_wanted, most)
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
            flick._wanted = flick.contentY
            flick.scrolled(flick.contentY)
        }
    }
    onContentHeightChanged: _relayout()
    onHeightChanged: _relayout()
    onWidthChanged: _relayout()
    Component.onCompleted: _relayout()
    onContentYChanged: {
        if (!_placing && contentHeight > height)
            recordTimer.restart()
    }

    FontMetrics {
        id: metrics
        font: area.font
    }

    TextArea.flickable: TextArea {
        id: area
        objectName: "contentText"
        readOnly: true
        selectByMouse: true
        persistentSelection: true
        // Read with the mouse, or whole in the full-text dialog: Tab goes
        // from row to row, never into a text six lines high.
        activeFocusOnTab: false
        textFormat: TextEdit.RichText
        text: flick.styledText
        wrapMode: TextEdit.Wrap
        horizontalAlignment: TextEdit.AlignJustify
        color: "black"
        font.pixelSize: 16
        leftPadding: 0
        rightPadding: 12 // room for the scroll bar
        topPadding: 0
        bottomPadding: 0
        background: null
        Accessible.name: "Texte du résultat"

        Keys.onPressed: event => event.accepted = contextMenu.popupForKey(event, area)

        // Right button only: the left one still selects.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            cursorShape: Qt.IBeamCursor
            onClicked: mouse => contextMenu.popup(area, mouse.x, mouse.y)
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
                enabled: area.selectedText.length > 0
                onTriggered: area.copy()
            }
            AppMenuItem {
                objectName: "selectAllItem"
                text: "Tout sélectionner"
                onTriggered: area.selectAll()
            }
        }
    }
}
