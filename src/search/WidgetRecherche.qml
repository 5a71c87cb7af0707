import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The search box: one field validated on submit, the guide-filter button and
// the link to the advanced search.
ColumnLayout {
    id: box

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

    function _resetResultsView() {
        const view = WidgetReponsesTrouvesState.globalKey
        if (view)
            view.resetView()
    }

    // Kept on this computer only, for Up and Down in the field.
    function _remember(query) {
        historyWalk.reset()
        QueryHistory.add(query)
    }

    function submitWithEnter() {
        if (!_validate())
            return
        _resetResultsView()
        // Without guides the side bar says so; any search asks again.
        if (SocInfoController.needsRefetch())
            SocInfoController.startFetchSocInfo()
        RechercheController.startFetchData(field.text)
        RechercheController.showFilterButton = true
        _remember(field.text)
    }

    function submitWithSendButton() {
        if (!_validate())
            return
        _resetResultsView()
        if (SocInfoController.needsRefetch())
            SocInfoController.startFetchSocInfo()
        RechercheController.startFetchData(field.text)
        _remember(field.text)
    }

    function _showRecalled() {
        field.text = historyWalk.text
        field.cursorPosition = field.text.length
    }

    // Down, when no recalled query is shown, goes on into the results.
    function _focusResults() {
        const view = WidgetReponsesTrouvesState.globalKey
        if (view && typeof view.focusResults === "function")
            view.focusResults()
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
                box._focusResults()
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
            text: ExpansionController.filtersVisible ? "Cacher les filtres" : "Afficher les filtres"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: ExpansionController.filtersVisible = !ExpansionController.filtersVisible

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
            onClicked: {
                ParametreController.startToggleWindowSize()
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
