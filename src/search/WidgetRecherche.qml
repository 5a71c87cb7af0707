import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The search box: one field validated on submit, the guide-filter button and
// the link to the advanced search. It runs the search itself; what the rest
// of the screen does about it (the results, the guides, the window) is told
// by its signals.
ColumnLayout {
    id: box

    // Whether the results show their guide side bar: the filter button's
    // label follows it.
    property bool filtersVisible: true

    // A submitted text was accepted; the search starts right after.
    signal searchStarting
    // The guide-filter button: the side bar is to be shown or hidden.
    signal filtersToggled
    // The advanced-search link, before its page opens in the browser.
    signal advancedSearchRequested
    // Down in the field with no recalled query shown: on into the results.
    signal leftDownward

    // The validation message under the field; empty when the field is valid.
    property string _error: ""
    readonly property alias text: field.text
    readonly property bool hasSelection: field.selectedText.length > 0
    readonly property bool fieldHasFocus: field.activeFocus

    spacing: 4

    // Puts the keyboard focus in the field, with its whole text selected
    // when asked (to type a new question over the last one).
    function focusField(selectAll) {
        field.forceActiveFocus()
        if (selectAll)
            field.selectAll()
    }

    function clearSelection() {
        field.deselect()
    }

    // The form is validated only when a submit asks for it: an empty text is
    // refused, anything else (spaces too) is accepted as typed.
    function _validate() {
        _error = field.text.length === 0 ? "Veuillez renseigner votre recherche" : ""
        if (_error !== "") {
            // Shown anew, so that a screen reader reads it at each refusal.
            validationMessage.visible = false
            validationMessage.visible = Qt.binding(() => box._error !== "")
        }
        return _error === ""
    }

    // Kept on this computer only, for Up and Down in the field.
    function _remember(query) {
        historyWalk.reset()
        QueryHistory.add(query)
    }

    function submitWithEnter() {
        if (!_validate())
            return
        searchStarting()
        RechercheController.startFetchData(field.text)
        RechercheController.showFilterButton = true
        _remember(field.text)
    }

    function submitWithSendButton() {
        if (!_validate())
            return
        searchStarting()
        RechercheController.startFetchData(field.text)
        _remember(field.text)
    }

    function _showRecalled() {
        field.text = historyWalk.text
        field.cursorPosition = field.text.length
    }

    QueryHistoryWalk {
        id: historyWalk
    }

    TextField {
        id: field
        objectName: "searchField"
        Layout.fillWidth: true
        placeholderText: "Que recherchez-vous ?"
        placeholderTextColor: Theme.secondaryText
        font.pixelSize: 16
        leftPadding: 14
        topPadding: 12
        bottomPadding: 12
        verticalAlignment: TextInput.AlignVCenter
        rightPadding: sendButton.width + 8
        selectByMouse: true
        // The selection outlives the context menu taking the focus.
        persistentSelection: contextMenu.visible
        Accessible.name: "Que recherchez-vous ?"
        Accessible.description: box._error

        // The last query, read once: what was typed and not submitted is lost
        // when the screen is built again.
        Component.onCompleted: {
            text = RechercheController.query
            forceActiveFocus()
        }
        onAccepted: box.submitWithEnter()
        onTextChanged: historyWalk.textEdited(text)

        Keys.onUpPressed: {
            if (historyWalk.older(field.text))
                box._showRecalled()
        }
        Keys.onDownPressed: {
            if (historyWalk.newer())
                box._showRecalled()
            else
                box.leftDownward()
        }
        Keys.onPressed: event => event.accepted = contextMenu.popupForKey(event, field)

        background: Rectangle {
            implicitHeight: 48
            radius: 4
            color: "white"
            border.width: field.activeFocus ? 2 : 1
            border.color: box._error !== "" ? Theme.error : field.activeFocus ? Theme.focusMark : Theme.grey
        }

        // The usual editing menu, on a right click or the menu key.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            cursorShape: Qt.IBeamCursor
            onPressed: mouse => {
                field.forceActiveFocus()
                contextMenu.popup()
            }
        }

        AppMenu {
            id: contextMenu
            objectName: "fieldContextMenu"

            AppMenuItem {
                objectName: "undoItem"
                text: "Annuler"
                enabled: field.canUndo
                onTriggered: field.undo()
            }
            AppMenuItem {
                objectName: "redoItem"
                text: "Rétablir"
                enabled: field.canRedo
                onTriggered: field.redo()
            }
            MenuSeparator {}
            AppMenuItem {
                objectName: "cutItem"
                text: "Couper"
                enabled: field.selectedText.length > 0
                onTriggered: field.cut()
            }
            AppMenuItem {
                objectName: "copyItem"
                text: "Copier"
                enabled: field.selectedText.length > 0
                onTriggered: field.copy()
            }
            AppMenuItem {
                objectName: "pasteItem"
                text: "Coller"
                enabled: field.canPaste
                onTriggered: field.paste()
            }
            AppMenuItem {
                objectName: "deleteItem"
                text: "Supprimer"
                enabled: field.selectedText.length > 0
                onTriggered: field.remove(field.selectionStart, field.selectionEnd)
            }
            MenuSeparator {}
            AppMenuItem {
                objectName: "selectAllItem"
                text: "Tout sélectionner"
                enabled: field.length > 0 && field.selectedText.length < field.length
                onTriggered: field.selectAll()
            }
            // Back to typing where the menu left off.
            onClosed: field.forceActiveFocus()
        }

        AppToolButton {
            id: sendButton
            objectName: "sendButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon.source: Theme.icon("send")
            icon.color: Theme.blue
            focusPolicy: Qt.StrongFocus
            Accessible.name: "Lancer la recherche"
            // Enter here is the send button's own action, not the field's.
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: box.submitWithSendButton()

            SideToolTip {
                control: sendButton
                text: "Lancer la recherche"
            }
            FocusMark {}
        }
    }

    // An alert, which a screen reader reads as it shows; the field tells it
    // too, as its description, while it stands.
    Label {
        id: validationMessage
        objectName: "validationMessage"
        visible: box._error !== ""
        text: box._error
        color: Theme.error
        leftPadding: 12
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    RowLayout {
        Layout.fillWidth: true

        FlatButton {
            id: filterButton
            objectName: "filterButton"
            flat: true
            visible: RechercheController.showFilterButton
            icon.source: Theme.icon("tune")
            font.capitalization: Font.MixedCase
            focusPolicy: Qt.StrongFocus
            text: box.filtersVisible ? "Cacher les filtres" : "Afficher les filtres"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: box.filtersToggled()

            FocusMark {}
        }

        Item {
            Layout.fillWidth: true
        }

        Button {
            id: advancedLink
            objectName: "advancedSearchLink"
            flat: true
            focusPolicy: Qt.StrongFocus
            text: "Accéder à la recherche avancée"
            Accessible.role: Accessible.Link
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            // Neither is waited for.
            onClicked: {
                box.advancedSearchRequested()
                RechercheController.startOpenRechercheAvancee()
            }
            contentItem: Label {
                text: advancedLink.text
                color: Theme.blue
                font.pixelSize: 14
                font.underline: advancedLink.hovered || advancedLink.visualFocus
            }
            background: Item {
                implicitHeight: 36
            }

            FocusMark {}
        }
    }
}
