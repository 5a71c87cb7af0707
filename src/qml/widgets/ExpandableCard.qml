pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The hits of one document type in a raised card: the header "type (n)" with
// the button that folds or unfolds the card, and one highlighted entry per
// hit while it is open. The open flag lives in ExpansionController under the
// title, so a closed type stays closed for the rest of the run.
Pane {
    id: card

    required property string title
    // The hits of this type (a list of solrDocument), in the order given.
    required property var hits
    required property string query

    // Every card reads the flag again when ExpansionController refreshes its
    // views (any card's flag stored): cardsRevision follows refreshViews().
    readonly property bool open: {
        void ExpansionController.cardsRevision
        return ExpansionController.isExpandedCard(title)
    }

    // True from a press of the button to the end of the height animation.
    property bool _animating: false

    function _toggle() {
        _animating = true
        ExpansionController.setExpandedCard(title, !open)
    }

    Material.elevation: 5
    Material.background: "white"
    padding: 12
    topPadding: 4
    bottomPadding: 4
    contentWidth: availableWidth
    contentHeight: column.height

    Column {
        id: column
        width: card.availableWidth

        RowLayout {
            width: parent.width
            spacing: 8

            Label {
                objectName: "cardHeader"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                // Decoded as a whole, shown as plain text.
                text: TextTools.decodeFull(card.title + " (" + card.hits.length + ")")
                textFormat: Text.PlainText
                color: Theme.blue
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                id: chevron
                objectName: "cardToggle"
                Layout.alignment: Qt.AlignVCenter
                icon.source: Theme.icon("expand_more")
                icon.color: Theme.blue
                focusPolicy: Qt.StrongFocus
                ToolTip.visible: hovered || visualFocus
                ToolTip.delay: hovered ? 500 : 0
                ToolTip.text: card.open ? "Réduire" : "Déplier"
                Accessible.name: ToolTip.text
                Keys.onReturnPressed: card._toggle()
                Keys.onEnterPressed: card._toggle()
                onClicked: card._toggle()

                // The chevron points up while open; the icon turns, not the
                // button (its tooltip stays above).
                property real _angle: card.open ? 180 : 0
                Behavior on _angle {
                    NumberAnimation {
                        duration: 300
                        easing.type: Easing.InOutQuad
                    }
                }
                contentItem.rotation: _angle
            }
        }

        Item {
            id: bodyBox
            width: parent.width
            height: card.open ? body.implicitHeight : 0
            clip: card._animating

            Behavior on height {
                enabled: card._animating
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.InOutQuad
                }
            }

            // Ends the toggle even when the height had nothing to animate.
            Timer {
                interval: 320
                running: card._animating
                onTriggered: card._animating = false
            }

            Column {
                id: body
                objectName: "cardBody"
                width: parent.width
                topPadding: 4
                bottomPadding: 8
                spacing: 6

                Repeater {
                    // Empty while closed; kept while the closing animation runs.
                    model: card.open || card._animating ? card.hits : []

                    HighlightText {
                        required property var modelData

                        width: body.width
                        text: TextTools.decodeFull(modelData.objTitrT)
                        query: card.query
                        hitId: modelData.id
                        socShortS: modelData.socShortS
                        objTypShortS: modelData.objTypShortS
                        objParentIdI: modelData.objParentIdI
                        content: modelData.objContT
                    }
                }
            }
        }
    }
}
