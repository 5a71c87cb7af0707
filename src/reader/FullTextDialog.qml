import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The whole text of one hit, highlighted, in a modal dialog. Ctrl+F opens a
// find bar that marks every occurrence of a word (accents and case ignored),
// with the next and previous ones on Enter, Shift+Enter and F3; Escape closes
// the bar first, then the dialog. "Ouvrir dans Socles" and "Copier le lien"
// ask the page; "Fermer" closes. It destroys itself once closed.
Dialog {
    id: dialog
    objectName: "fullTextDialog"

    required property string content
    required property string query
    // The width of the text: the page's share of the full-size window.
    required property real textWidth

    readonly property alias findBarOpen: findBar.visible
    readonly property alias finder: finder
    // The find bar's count in words, as a screen reader says it.
    readonly property string _findCountText: finder.matchCount === 0
                                             ? "Aucune occurrence"
                                             : "Occurrence " + (finder.current + 1) + " sur "
                                               + finder.matchCount

    signal openRequested
    signal copyLinkRequested

    function openFindBar() {
        findBar.visible = true
        // The keyboard first, then the selection: a screen reader that hears
        // of a caret in a field without the focus never says the field.
        findField.forceActiveFocus()
        findField.selectAll()
    }

    function closeFindBar() {
        findBar.visible = false
        findAnnouncer.hush()
        finder.needle = ""
        area.forceActiveFocus()
    }

    // The next or previous occurrence, told at once (again when it stays
    // the same: the press is answered).
    function findNext() {
        finder.next()
        _announceFind()
    }
    function findPrevious() {
        finder.previous()
        _announceFind()
    }

    // The count, as the find bar's label says it, told to a screen reader
    // (the keyboard stays in the field); nothing while the field is empty.
    function _announceFind() {
        announceTimer.stop()
        if (findBar.visible && findField.text !== "")
            findAnnouncer.announce(_findCountText)
    }

    function _showCurrent() {
        if (finder.currentPosition >= 0)
            area.showPosition(finder.currentPosition)
    }

    title: "Texte complet"
    modal: true
    focus: true
    // Escape belongs to the find bar while it is open.
    closePolicy: findBar.visible ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: parent
    contentWidth: textWidth
    // As tall as the text, within the window.
    contentHeight: Math.min(column.implicitHeight, _mostHeight)
    readonly property real _mostHeight: (parent ? parent.height : 600) - 2 * 24
                                        - implicitHeaderHeight - implicitFooterHeight
                                        - topPadding - bottomPadding

    onOpened: {
        area.forceActiveFocus()
        finder.prepare()
    }
    onAboutToHide: findAnnouncer.hush()
    onClosed: destroy()

    // Plain rectangles: the style's card is a layer with a shader effect,
    // which the software scene graph draws as nothing.
    background: PopupBackground {
        radius: 2
    }

    TextFinder {
        id: finder
        text: dialog.content
        needle: findField.text
        onCurrentChanged: {
            showTimer.restart()
            announceTimer.restart()
        }
        onMatchCountChanged: {
            showTimer.restart()
            announceTimer.restart()
        }
    }

    // Outside the dialog, beside it in the window's content: a notification
    // inside it is read after the dialog's name and labels, the count among
    // them, which says it twice.
    Announcer {
        id: findAnnouncer
        objectName: "findAnnouncer"
        parent: dialog.parent
    }

    // While a word is typed, its count is told once the typing pauses
    // rather than at every letter.
    Timer {
        id: announceTimer
        interval: 400
        onTriggered: dialog._announceFind()
    }

    // Once the marked blocks are laid out.
    Timer {
        id: showTimer
        interval: 0
        onTriggered: dialog._showCurrent()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 8

        // Keys rise here from the text and the find bar. Escape steps back
        // from anywhere in the dialog: the find bar while it is open (the
        // dialog leaves Escape to it), then the dialog.
        Keys.onPressed: event => {
            if (event.matches(StandardKey.Find)) {
                dialog.openFindBar()
                event.accepted = true
            } else if (event.key === Qt.Key_Escape && findBar.visible) {
                dialog.closeFindBar()
                event.accepted = true
            } else if (event.key === Qt.Key_F3 && findBar.visible) {
                if (event.modifiers & Qt.ShiftModifier)
                    dialog.findPrevious()
                else
                    dialog.findNext()
                event.accepted = true
            }
        }

        RowLayout {
            id: findBar
            objectName: "findBar"
            Layout.fillWidth: true
            visible: false
            spacing: 8

            TextField {
                id: findField
                objectName: "findField"
                Layout.fillWidth: true
                placeholderText: "Rechercher dans le texte"
                placeholderTextColor: Theme.secondaryText
                selectByMouse: true
                Accessible.name: "Rechercher dans le texte"
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if (event.modifiers & Qt.ShiftModifier)
                            dialog.findPrevious()
                        else
                            dialog.findNext()
                        event.accepted = true
                    } else if (event.key === Qt.Key_Escape) {
                        dialog.closeFindBar()
                        event.accepted = true
                    }
                }
            }

            Label {
                objectName: "findCount"
                // "n / m": the current occurrence and how many there are.
                text: (finder.current + 1) + " / " + finder.matchCount
                textFormat: Text.PlainText
                color: finder.matchCount === 0 && findField.text !== "" ? Theme.error : "black"
                Accessible.name: dialog._findCountText
            }

            AppToolButton {
                objectName: "findPrevious"
                icon.source: Theme.icon("arrow_up")
                focusPolicy: Qt.StrongFocus
                enabled: finder.matchCount > 0
                ToolTip.visible: hovered || visualFocus
                ToolTip.text: "Occurrence précédente"
                Accessible.name: ToolTip.text
                onClicked: dialog.findPrevious()
            }

            AppToolButton {
                objectName: "findNext"
                icon.source: Theme.icon("arrow_down")
                focusPolicy: Qt.StrongFocus
                enabled: finder.matchCount > 0
                ToolTip.visible: hovered || visualFocus
                ToolTip.text: "Occurrence suivante"
                Accessible.name: ToolTip.text
                onClicked: dialog.findNext()
            }

            AppToolButton {
                objectName: "findClose"
                icon.source: Theme.icon("close")
                focusPolicy: Qt.StrongFocus
                ToolTip.visible: hovered || visualFocus
                ToolTip.text: "Fermer la recherche"
                Accessible.name: ToolTip.text
                onClicked: dialog.closeFindBar()
            }
        }

        TextBlocksView {
            id: area
            objectName: "dialogText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Never taller than the dialog can be: the list makes the
            // blocks of its whole height.
            implicitHeight: Math.min(contentHeight, dialog._mostHeight)
            textRightPadding: 14
            // Read line by line with the arrows, as a document.
            caretShown: true
            scrollBarName: "Faire défiler le texte complet"
            blocks: TextBlocks {
                text: dialog.content
                query: dialog.query
                finder: finder
            }
            Accessible.name: "Texte complet"

            onMenuRequested: (x, y) => menu.popupFromKeyboard(area, x, y)
            onMenuClicked: (x, y) => menu.popup(area, x, y)

            AppMenu {
                id: menu
                objectName: "dialogMenu"

                AppMenuItem {
                    objectName: "dialogCopyLinkItem"
                    text: "Copier le lien"
                    onTriggered: dialog.copyLinkRequested()
                }
                MenuSeparator {}
                AppMenuItem {
                    objectName: "dialogCopyItem"
                    text: "Copier"
                    enabled: area.hasSelection
                    onTriggered: area.copy()
                }
                AppMenuItem {
                    objectName: "dialogSelectAllItem"
                    text: "Tout sélectionner"
                    onTriggered: area.selectAll()
                }
            }
        }
    }

    // Our own row rather than a DialogButtonBox, which orders the buttons by
    // role and platform: these stay in this order.
    footer: Pane {
        padding: 8
        leftPadding: 16
        rightPadding: 16
        background: null

        RowLayout {
            anchors.fill: parent
            spacing: 8

            FlatButton {
                objectName: "copyLinkButton"
                text: "Copier le lien"
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: dialog.copyLinkRequested()
            }

            Item {
                Layout.fillWidth: true
            }

            FlatButton {
                objectName: "openInSoclesButton"
                text: "Ouvrir dans Socles"
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                // The dialog stays open and the window keeps its mode.
                onClicked: dialog.openRequested()
            }

            FlatButton {
                objectName: "closeButton"
                text: "Fermer"
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: dialog.close()
            }
        }
    }
}
