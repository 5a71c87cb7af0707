pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Orvet

// The guide side bar: "Tous" on top, then one row per guide with its number
// of hits, between two scroll arrows. Its width follows `shown`: its content
// goes at once when hidden and the box shrinks empty. It says which guide is
// chosen; the page keeps the selection.
Item {
    id: bar
    objectName: "sidebar"

    required property GuideListModel model
    // The selected guide's key, or undefined for all guides.
    required property var selectedKey
    required property bool shown
    // Said in place of the list while it has no guide: why (empty: nothing).
    property string emptyNote: ""

    // A guide (or undefined, "Tous") chosen with the mouse or the keyboard.
    signal guideChosen(var key)
    // Right from the side bar: on to the results.
    signal rightPressed

    // Puts the keyboard on the selected guide, else the marked or first one,
    // else "Tous"; false when the bar is hidden.
    function focusGuides(): bool {
        if (!shown)
            return false
        if (guideList.count > 0) {
            const selected = selectedKey === undefined ? -1 : model.rowOf(selectedKey)
            if (selected >= 0)
                guideList.currentIndex = selected
            else if (guideList.currentIndex < 0)
                guideList.currentIndex = 0
            guideList.forceActiveFocus(Qt.TabFocusReason)
        } else {
            tousButton.forceActiveFocus(Qt.TabFocusReason)
        }
        return true
    }

    // Back to the first guide, without animation.
    function resetScroll() {
        guideScroll.stop()
        guideList.contentY = _top
    }

    // The list's real top: its first row under the up arrow.
    readonly property real _top: guideList.originY - guideList.topMargin

    function _scroll(delta: real) {
        const bottom = Math.max(_top, guideList.originY + guideList.contentHeight
                                + guideList.bottomMargin - guideList.height)
        guideScroll.stop()
        guideScroll.to = Math.max(_top, Math.min(bottom, guideList.contentY + delta))
        guideScroll.start()
    }

    width: shown ? 190 : 0
    clip: true

    Behavior on width {
        NumberAnimation {
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }

    ColumnLayout {
        objectName: "sidebarContent"
        visible: bar.shown
        x: 0
        width: 189
        height: parent.height
        spacing: 4

        T.RadioButton {
            id: tousButton
            objectName: "tousButton"
            Layout.alignment: Qt.AlignLeft
            Layout.leftMargin: 8
            Layout.topMargin: 8
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            padding: 2
            // The first of the guides' choices (see GuideRow). The template
            // gives no size of its own: its picture's.
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            checkable: false
            autoExclusive: false
            checked: bar.selectedKey === undefined
            Accessible.name: "Tous les Socles"
            Accessible.selectable: true
            Accessible.selected: bar.selectedKey === undefined
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Keys.onDownPressed: {
                if (guideList.count > 0) {
                    guideList.currentIndex = 0
                    guideList.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            Keys.onRightPressed: bar.rightPressed()
            onClicked: bar.guideChosen(undefined)

            // Beside the picture, within the side bar: above it would cover
            // the filter button, below the first guide, further right the
            // count line.
            BesideToolTip {
                objectName: "tousToolTip"
                parent: tousButton
                shown: tousButton.hovered || tousButton.visualFocus
                text: "Tous les Socles"
                delay: tousButton.hovered ? 500 : 0
                maxWidth: bar.width - tousButton.x - tousButton.width - 4 - 2
            }

            contentItem: Image {
                objectName: "tousImage"
                source: Theme.assets + (bar.selectedKey === undefined ? "tous_actif.png"
                                                                       : "tous_inactif.png")
                // Scaled to 100 wide, the height following the picture.
                sourceSize.width: 100
                fillMode: Image.PreserveAspectFit
            }
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: tousButton.visualFocus ? 2 : 0
                border.color: Theme.focusMark
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            KeyList {
                id: guideList
                objectName: "guideList"
                anchors.fill: parent
                clip: true
                model: bar.model
                currentIndex: -1
                // Up and down arrows cover the ends.
                topMargin: 28
                bottomMargin: 28
                Accessible.role: Accessible.List
                Accessible.name: "Socles"

                onActiveFocusChanged: {
                    if (activeFocus && currentIndex < 0 && count > 0)
                        currentIndex = 0
                }
                onUpFromTop: tousButton.forceActiveFocus(Qt.TabFocusReason)
                onRightPressed: bar.rightPressed()
                onActivated: bar.guideChosen(currentItem ? (currentItem as GuideRow).guideKey : undefined)

                delegate: GuideRow {
                    id: guideRow
                    width: ListView.view.width
                    onClicked: bar.guideChosen(guideRow.guideKey)
                }

                NumberAnimation {
                    id: guideScroll
                    target: guideList
                    property: "contentY"
                    duration: 200
                    easing.type: Easing.OutQuad
                }
            }

            Label {
                objectName: "guidesNote"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 12
                anchors.topMargin: 32
                visible: guideList.count === 0 && bar.emptyNote !== ""
                text: bar.emptyNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            AppToolButton {
                objectName: "scrollUpButton"
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                implicitWidth: 40
                implicitHeight: 28
                padding: 2
                icon.source: Theme.icon("arrow_up")
                icon.color: Theme.grey
                // The list itself scrolls from the keyboard.
                focusPolicy: Qt.NoFocus
                Accessible.name: "Faire défiler les Socles vers le haut"
                onClicked: bar._scroll(-100)
            }

            AppToolButton {
                objectName: "scrollDownButton"
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                implicitWidth: 40
                implicitHeight: 28
                padding: 2
                icon.source: Theme.icon("arrow_down")
                icon.color: Theme.grey
                focusPolicy: Qt.NoFocus
                Accessible.name: "Faire défiler les Socles vers le bas"
                onClicked: bar._scroll(100)
            }
        }
    }

    Rectangle {
        objectName: "sidebarDivider"
        visible: bar.shown
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: "#D0D0D0"
    }
}
