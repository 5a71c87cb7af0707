import QtQuick
import QtQuick.Controls.Material
import Orvet

// One hit in the flat results list, inside its group's card: the guide badge,
// the button that shows or hides the hit's text, and the title with the
// query's words highlighted. The open text is selectable, six lines high at
// most; its context menu opens the whole text or copies the hit's address.
// Everything it shows comes from the model; its actions are signals.
Item {
    id: entry

    required property int index
    required property string hitId
    required property string titleText
    required property string titleStyled
    // The open text, in blocks; null while closed.
    required property TextBlocks contentBlocks
    required property string badgeText
    required property color badgeColor
    required property string badgeTooltip
    required property bool entryOpen
    required property bool lastInGroup
    required property real textScrollY

    readonly property bool current: ListView.isCurrentItem && ListView.view !== null
                                    && ListView.view.activeFocus
    // The open text block, while there is one.
    readonly property HighlightBody textBlock: body.item as HighlightBody

    // A tap on the title, or Enter on the row.
    signal linkActivated
    signal toggleRequested
    signal fullTextRequested
    signal copyLinkRequested
    signal textScrolled(real y)

    // From the keyboard: the open text's menu, under its first line; a
    // closed entry's own menu under its title.
    function openContextMenu() {
        if (textBlock) {
            textBlock.openContextMenu(0, textBlock.lineHeight)
            return
        }
        rowMenu.active = true
        const menu = rowMenu.item as AppMenu
        menu.popupFromKeyboard(titleButton, 0, titleButton.height)
    }

    // True from a toggle to the end of the height animation; other height
    // changes (first layout, width) are not animated.
    property bool _animating: false
    // The text stays while the closing animation runs.
    property TextBlocks _shownBlocks: contentBlocks
    // Where the open text was left, kept while this row lives.
    property real _scrollY: textScrollY
    readonly property int _spacing: 8
    readonly property int _bottom: lastInGroup ? 12 : 6

    onEntryOpenChanged: _animating = true
    onContentBlocksChanged: {
        if (contentBlocks)
            _shownBlocks = contentBlocks
    }

    implicitHeight: row.height + (entryOpen && body.item ? _spacing + body.height : 0) + _bottom
    height: implicitHeight

    Behavior on height {
        enabled: entry._animating
        NumberAnimation {
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }

    // Ends the toggle even when the height had nothing to animate.
    Timer {
        interval: 320
        running: entry._animating
        onTriggered: entry._animating = false
    }

    // Whether the text shows is the row's state, as Space changes it with
    // the keyboard on the row: a check box, checked while the text shows,
    // which a screen reader says as it changes. The marked row, when the list
    // has the keyboard, is the one a screen reader follows.
    Accessible.role: Accessible.CheckBox
    Accessible.name: badgeText + ", " + titleText
    Accessible.checkable: true
    Accessible.checked: entryOpen
    Accessible.focused: current

    CardSlice {
        x: 16 - shade
        y: 0
        width: entry.width - 32 + 2 * shade
        height: entry.height + (entry.lastInGroup ? shade : 0)
        roundBottom: entry.lastInGroup
    }

    FocusFrame {
        x: 22
        y: -2
        width: entry.width - 44
        height: row.height + 4
        visible: entry.current
    }

    // Grows and shrinks from the top edge.
    Item {
        x: 28
        width: entry.width - 56
        height: entry.height - entry._bottom
        clip: entry._animating

        // Badge, open/close button and title, placed by hand: this row is
        // built for every hit on screen.
        Item {
            id: row
            width: parent.width
            height: 36

            Rectangle {
                id: badge
                objectName: "badge"
                anchors.verticalCenter: parent.verticalCenter
                // One width for the usual keys, so that the titles line up.
                width: Math.max(64, badgeLabel.implicitWidth + 12)
                height: 24
                radius: 4
                color: entry.badgeColor

                Text {
                    id: badgeLabel
                    objectName: "badgeText"
                    anchors.centerIn: parent
                    text: entry.badgeText
                    textFormat: Text.PlainText
                    // White, or black where white would not read.
                    color: Contrast.textOn(entry.badgeColor)
                    font.pixelSize: 14
                    font.bold: true
                }

                HoverHandler {
                    id: badgeHover
                }

                // The guide's label, shown and named as written (it comes
                // from the server: never read as markup), beside the badge
                // over this row alone.
                Loader {
                    id: badgeTip
                    anchors.fill: parent
                    active: badgeHover.hovered && entry.badgeTooltip !== ""
                    sourceComponent: BesideToolTip {
                        objectName: "badgeToolTip"
                        delay: 500
                    }
                }
                Binding {
                    target: badgeTip.item
                    property: "text"
                    value: entry.badgeTooltip
                    when: badgeTip.item !== null
                }

                Accessible.role: Accessible.StaticText
                Accessible.name: entry.badgeTooltip !== "" ? entry.badgeTooltip : badgeLabel.text
            }

            // A plus or a minus in a circle, drawn rather than an icon. Plain
            // items and pointer handlers rather than buttons: this row is
            // built for every hit on screen, and the list row takes the
            // keyboard (Space); this is for the mouse.
            Rectangle {
                id: toggleButton
                objectName: "toggleButton"
                x: badge.width + 4
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: width / 2
                color: toggleTap.pressed ? Theme.rowPressed : toggleHover.hovered ? Theme.rowCurrent : "transparent"
                readonly property string tip: entry.entryOpen ? "Cacher" : "Voir plus"
                // Pressed, the tip has done its work: it comes back only
                // once the pointer has left and returned.
                property bool _tipDone: false
                // Named for its hit, among a screen of them (the tooltip
                // says what a press does); checked while the text shows.
                Accessible.role: Accessible.Button
                Accessible.name: "Voir le texte : " + entry.titleText
                Accessible.checkable: true
                Accessible.checked: entry.entryOpen
                Accessible.onPressAction: entry.toggleRequested()

                HoverHandler {
                    id: toggleHover
                    onHoveredChanged: {
                        if (!hovered)
                            toggleButton._tipDone = false
                    }
                }
                TapHandler {
                    id: toggleTap
                    onTapped: {
                        toggleButton._tipDone = true
                        entry.toggleRequested()
                    }
                }
                // Beside the button, over nothing but this row's own title.
                Loader {
                    id: toggleTip
                    anchors.fill: parent
                    active: toggleHover.hovered && !toggleButton._tipDone
                    sourceComponent: BesideToolTip {
                        objectName: "toggleToolTip"
                        delay: 500
                    }
                }
                Binding {
                    target: toggleTip.item
                    property: "text"
                    value: toggleButton.tip
                    when: toggleTip.item !== null
                }

                Rectangle {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    radius: 9
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.blue
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 8
                    height: 2
                    color: Theme.blue
                }
                Rectangle {
                    anchors.centerIn: parent
                    visible: !entry.entryOpen
                    width: 2
                    height: 8
                    color: Theme.blue
                }
            }

            Text {
                id: titleButton
                objectName: "title"
                x: toggleButton.x + toggleButton.width + 4
                width: row.width - x
                height: row.height
                // Escaped server text with the highlight runs: never AutoText.
                text: entry.titleStyled
                textFormat: Text.StyledText
                font.pixelSize: 16
                font.bold: true
                font.underline: titleHover.hovered || entry.current
                color: "black"
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.Link
                Accessible.name: entry.titleText
                Accessible.onPressAction: entry.linkActivated()

                HoverHandler {
                    id: titleHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: entry.linkActivated()
                }
            }

            // The right button on the row: the entry's menu.
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: eventPoint => {
                    rowMenu.active = true
                    const menu = rowMenu.item as AppMenu
                    menu.popup(row, eventPoint.position.x, eventPoint.position.y)
                }
            }

            // Made the first time it is asked for: most rows never are.
            Loader {
                id: rowMenu
                active: false
                sourceComponent: AppMenu {
                    id: menu
                    objectName: "rowMenu"

                    signal fullTextChosen
                    signal copyLinkChosen

                    AppMenuItem {
                        objectName: "fullTextItem"
                        text: "Voir texte complet"
                        onTriggered: menu.fullTextChosen()
                    }
                    AppMenuItem {
                        objectName: "copyLinkItem"
                        text: "Copier le lien"
                        onTriggered: menu.copyLinkChosen()
                    }
                }
            }
            Connections {
                target: rowMenu.item
                ignoreUnknownSignals: true
                function onFullTextChosen() {
                    entry.fullTextRequested()
                }
                function onCopyLinkChosen() {
                    entry.copyLinkRequested()
                }
            }
        }

        Loader {
            id: body
            y: row.height + entry._spacing
            width: parent.width
            // Kept while the closing animation runs, so that the text slides away.
            active: entry.entryOpen || entry._animating
            // The block's file is given the first time the text opens: a
            // closed row does nothing for it.
            property bool _given: false
            function _load() {
                if (active && !_given) {
                    _given = true
                    setSource(Qt.resolvedUrl("HighlightBody.qml"),
                              {blocks: entry._shownBlocks, scrollY: entry._scrollY,
                               titleText: entry.titleText})
                }
            }
            onActiveChanged: _load()
            Component.onCompleted: _load()
            onLoaded: {
                const block = item as HighlightBody
                block.scrolled.connect(y => {
                    entry._scrollY = y
                    entry.textScrolled(y)
                })
                block.fullTextRequested.connect(entry.fullTextRequested)
                block.copyLinkRequested.connect(entry.copyLinkRequested)
            }
        }

        // The text follows the model; a block made again starts where the
        // reader left this hit's text.
        Binding {
            target: body.item
            property: "blocks"
            value: entry._shownBlocks
            when: body.item !== null
        }
        Binding {
            target: body.item
            property: "scrollY"
            value: entry._scrollY
            when: body.item !== null
        }
        Binding {
            target: body.item
            property: "titleText"
            value: entry.titleText
            when: body.item !== null
        }
    }
}
