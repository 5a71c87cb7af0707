import QtQuick
import QtQuick.Controls.Material
import Orvet

// The open text of a result entry: selectable rich text, highlighted, six
// lines high at most and scrolling inside, with its scroll position kept per
// hit. Its context menu starts with "Voir texte complet", then the usual
// entries (Qt Quick 6.4 has no built-in menu for selectable text).
Flickable {
    id: flick
    objectName: "textBlock"

    required property HighlightText entry

    // Six lines of the laid-out text (rich text lines are a little taller
    // than the font's line spacing).
    readonly property real lineHeight: area.lineCount > 0
                                       ? (area.contentHeight) / area.lineCount
                                       : metrics.lineSpacing
    readonly property real sixLines: Math.ceil(6 * lineHeight) + area.topPadding + area.bottomPadding
    readonly property alias textArea: area
    readonly property alias contextMenu: contextMenu

    // The menu from the keyboard or the mouse, at a point of the text.
    function openContextMenu(x: real, y: real) {
        contextMenu.popup(area, x, y)
    }

    height: Math.min(contentHeight, sixLines)
    contentWidth: width
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height
    ScrollBar.vertical: ScrollBar {
        policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    // Back where this hit's text was left once the text is laid out, then
    // remember where it goes.
    property bool _restored: false
    property real _wanted: -1 // unknown until completed
    function _restore() {
        if (_restored || _wanted < 0)
            return
        if (_wanted > 0 && contentHeight <= height)
            return // not laid out yet
        contentY = Math.min(_wanted, Math.max(0, contentHeight - height))
        _restored = true
    }
    onContentHeightChanged: _restore()
    onHeightChanged: _restore()
    Component.onCompleted: {
        _wanted = HighlightScrollState.position(entry.hitId)
        _restore()
    }
    onContentYChanged: {
        if (_restored && contentHeight > height)
            HighlightScrollState.remember(entry.hitId, contentY)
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
        // Escaped server text with the highlight runs.
        textFormat: TextEdit.RichText
        text: TextTools.highlighted(flick.entry.content, flick.entry.query)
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

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Menu
                    || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                const at = area.cursorRectangle
                flick.openContextMenu(at.x, at.y + at.height)
                event.accepted = true
            }
        }

        // Right button only: the left one still selects.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            cursorShape: Qt.IBeamCursor
            onClicked: mouse => flick.openContextMenu(mouse.x, mouse.y)
        }

        Menu {
            id: contextMenu
            objectName: "contextMenu"

            MenuItem {
                objectName: "fullTextItem"
                text: "Voir texte complet"
                onTriggered: {
                    contextMenu.close()
                    flick.entry.openDialog()
                }
            }
            MenuSeparator {}
            MenuItem {
                objectName: "copyItem"
                text: "Copier"
                enabled: area.selectedText.length > 0
                onTriggered: area.copy()
            }
            MenuItem {
                objectName: "selectAllItem"
                text: "Tout sélectionner"
                onTriggered: area.selectAll()
            }
        }
    }
}
