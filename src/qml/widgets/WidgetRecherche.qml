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

    spacing: 4

    // The form is validated only when a submit asks for it: an empty text is
    // refused, anything else (spaces too) is accepted as typed.
    function _validate() {
        _error = field.text.length === 0 ? "Veuillez renseigner votre recherche" : ""
        return _error === ""
    }

    function _resetResultsView() {
        const view = WidgetReponsesTrouvesState.globalKey
        if (view)
            view.resetView()
    }

    function submitWithEnter() {
        if (!_validate())
            return
        _resetResultsView()
        RechercheController.startFetchData(field.text)
        RechercheController.showFilterButton = true
    }

    function submitWithSendButton() {
        if (!_validate())
            return
        _resetResultsView()
        if (SocInfoController.needsRefetch())
            SocInfoController.startFetchSocInfo()
        RechercheController.startFetchData(field.text)
    }

    TextField {
        id: field
        objectName: "searchField"
        Layout.fillWidth: true
        placeholderText: "Que recherchez-vous ?"
        font.pixelSize: 16
        leftPadding: 14
        topPadding: 12
        bottomPadding: 12
        verticalAlignment: TextInput.AlignVCenter
        rightPadding: sendButton.width + 8
        selectByMouse: true
        Accessible.name: "Que recherchez-vous ?"
        KeyNavigation.tab: sendButton

        // The last query, read once: what was typed and not submitted is lost
        // when the screen is built again.
        Component.onCompleted: {
            text = RechercheController.query
            forceActiveFocus()
        }
        onAccepted: box.submitWithEnter()

        background: Rectangle {
            implicitHeight: 48
            radius: 4
            color: "white"
            border.width: field.activeFocus ? 2 : 1
            border.color: box._error !== "" ? Theme.error : field.activeFocus ? Theme.blue : Theme.grey
        }

        ToolButton {
            id: sendButton
            objectName: "sendButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon.source: Theme.icon("send")
            icon.color: Theme.blue
            focusPolicy: Qt.StrongFocus
            ToolTip.visible: hovered
            ToolTip.text: "Lancer la recherche"
            Accessible.name: "Lancer la recherche"
            KeyNavigation.tab: filterButton.visible ? filterButton : advancedLink
            onClicked: box.submitWithSendButton()
        }
    }

    Label {
        objectName: "validationMessage"
        visible: box._error !== ""
        text: box._error
        color: Theme.error
        leftPadding: 12
    }

    RowLayout {
        Layout.fillWidth: true

        Button {
            id: filterButton
            objectName: "filterButton"
            flat: true
            visible: RechercheController.showFilterButton
            icon.source: Theme.icon("tune")
            font.capitalization: Font.MixedCase
            focusPolicy: Qt.StrongFocus
            text: ExpansionController.filtersVisible ? "Cacher les filtres" : "Afficher les filtres"
            KeyNavigation.tab: advancedLink
            onClicked: ExpansionController.filtersVisible = !ExpansionController.filtersVisible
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
            KeyNavigation.tab: field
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
        }
    }
}
