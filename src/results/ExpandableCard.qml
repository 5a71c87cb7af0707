import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The header of a result group card in the flat results list: "type (n)" and
// the button that folds or unfolds the card. The entries of an open card are
// the rows that follow it.
Item {
    id: card

    required property int index
    required property string groupTitle
    required property string headerText
    required property bool cardOpen
    required property bool firstGroup
    required property bool lastInGroup

    // The row holds the keyboard focus of the list.
    readonly property bool current: ListView.isCurrentItem && ListView.view !== null
                                    && ListView.view.activeFocus
    readonly property int topGap: firstGroup ? 0 : 12

    signal toggleRequested

    implicitHeight: topGap + 4 + headerRow.implicitHeight + (lastInGroup ? 4 : 0)
    height: implicitHeight

    // Open or closed is a state: a check box, checked while open (Qt Quick
    // 6.4 has no expanded state for its items, and screen readers say the
    // change of a check box's state, not of a button's). The marked row, when
    // the list has the keyboard, is the one a screen reader follows.
    Accessible.role: Accessible.CheckBox
    Accessible.name: headerText
    Accessible.checkable: true
    Accessible.checked: cardOpen
    Accessible.focused: current

    CardSlice {
        x: 16 - shade
        y: card.topGap - shade
        width: card.width - 32 + 2 * shade
        height: card.height - card.topGap + shade + (card.lastInGroup ? shade : 0)
        roundTop: true
        roundBottom: card.lastInGroup
    }

    FocusFrame {
        x: 18
        y: card.topGap + 2
        width: card.width - 36
        height: 4 + headerRow.height - 2
        visible: card.current
    }

    RowLayout {
        id: headerRow
        x: 28
        y: card.topGap + 4
        width: card.width - 56
        spacing: 8

        Label {
            objectName: "cardHeader"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            // Decoded by the model, shown as plain text.
            text: card.headerText
            textFormat: Text.PlainText
            color: Theme.blue
            font.pixelSize: 16
            font.bold: true
            elide: Text.ElideRight
        }

        AppToolButton {
            id: chevron
            objectName: "cardToggle"
            Layout.alignment: Qt.AlignVCenter
            icon.source: Theme.icon("expand_more")
            icon.color: Theme.blue
            // The list row takes the keyboard; the button is for the mouse.
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            readonly property string tip: card.cardOpen ? "Réduire" : "Déplier"
            // Named for its group, the state apart, like the row: a toggle
            // drawn as the card is, the page deciding.
            Accessible.name: "Voir le groupe : " + card.headerText
            checkable: true
            Binding on checked {
                value: card.cardOpen
            }
            onClicked: card.toggleRequested()

            // Left of the chevron, on the header's own free space: above it
            // would cover the card before.
            Loader {
                id: chevronTip
                anchors.fill: parent
                active: chevron.hovered || card.current
                sourceComponent: BesideToolTip {
                    objectName: "cardToolTip"
                    toLeft: true
                }
            }
            Binding {
                target: chevronTip.item
                property: "text"
                value: chevron.tip
                when: chevronTip.item !== null
            }
            Binding {
                target: chevronTip.item
                property: "delay"
                value: chevron.hovered ? 500 : 0
                when: chevronTip.item !== null
            }

            // The chevron points up while open; the icon turns, not the
            // button.
            property real _angle: card.cardOpen ? 180 : 0
            Behavior on _angle {
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.InOutQuad
                }
            }
            contentItem.rotation: _angle
        }
    }
}
