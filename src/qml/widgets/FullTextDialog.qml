import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The whole text of one hit, highlighted, in a modal dialog 60 % as wide as
// the full-size window setting. "Ouvrir dans Socles" opens the hit and leaves
// the dialog open; "Fermer" closes it. It destroys itself once closed.
Dialog {
    id: dialog
    objectName: "fullTextDialog"

    required property string content
    required property string query
    required property string socShortS
    required property string objTypShortS
    required property real objParentIdI

    title: "Texte complet"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    contentWidth: ParametreController.fullSizeWidth / 100 * 60
    // As tall as the text, within the window.
    contentHeight: Math.min(area.implicitHeight,
                            (parent ? parent.height : 600) - 2 * 24 - implicitHeaderHeight
                            - implicitFooterHeight - topPadding - bottomPadding)

    onClosed: destroy()

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        TextArea.flickable: TextArea {
            id: area
            objectName: "dialogText"
            readOnly: true
            selectByMouse: true
            persistentSelection: true
            textFormat: TextEdit.RichText
            text: TextTools.highlighted(dialog.content, dialog.query)
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignJustify
            color: "black"
            font.pixelSize: 16
            leftPadding: 0
            rightPadding: 14
            topPadding: 0
            bottomPadding: 0
            background: null
            Accessible.name: "Texte complet"

            Keys.onPressed: event => {
                if (event.key === Qt.Key_Menu
                        || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    const at = area.cursorRectangle
                    menu.popup(area, at.x, at.y + at.height)
                    event.accepted = true
                }
            }

            // Right button only: the left one still selects.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                cursorShape: Qt.IBeamCursor
                onClicked: mouse => menu.popup(area, mouse.x, mouse.y)
            }

            // The usual entries only.
            Menu {
                id: menu

                MenuItem {
                    text: "Copier"
                    enabled: area.selectedText.length > 0
                    onTriggered: area.copy()
                }
                MenuItem {
                    text: "Tout sélectionner"
                    onTriggered: area.selectAll()
                }
            }
        }
    }

    // Our own row rather than a DialogButtonBox, which orders the buttons by
    // role and platform: these two stay in this order.
    footer: Pane {
        padding: 8
        leftPadding: 16
        rightPadding: 16
        background: null

        RowLayout {
            anchors.fill: parent
            spacing: 8

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "openInSoclesButton"
                text: "Ouvrir dans Socles"
                flat: true
                font.capitalization: Font.MixedCase
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                // The dialog stays open and the window keeps its mode.
                onClicked: RechercheController.startOpenLesSocles(dialog.socShortS,
                                                                  dialog.objTypShortS,
                                                                  dialog.objParentIdI)
            }

            Button {
                objectName: "closeButton"
                text: "Fermer"
                flat: true
                font.capitalization: Font.MixedCase
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: dialog.close()
            }
        }
    }
}
