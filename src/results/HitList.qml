pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Qt.labs.qmlmodels
import Orvet

// The hits of the selected guide grouped by document type, in one flat list
// of group headers and entries drawn as cards. Its rows show the model's
// roles; what they ask for goes to the page, entries by their row.
KeyList {
    id: list
    objectName: "resultsList"

    // True while a card opens or closes: its rows come and go animated.
    property bool cardAnimating: false

    signal cardToggleRequested(string title, bool open)
    signal entryToggleRequested(string hitId, bool open)
    // A tap on an entry's title, or Enter on its row.
    signal openRequested(int row)
    signal fullTextRequested(int row)
    signal copyLinkRequested(int row)
    signal textScrolled(string hitId, real y)

    // The entry drawn at `row`, or null: a header, a row not on screen or
    // one that has just left the model.
    function entryAt(row: int): HitEntry {
        return list.itemAtIndex(row) as HitEntry
    }

    clip: true
    ScrollBar.vertical: ScrollBar {
        Accessible.name: "Faire défiler les résultats"
    }
    topMargin: 8
    // Keeps the last card clear of the window's bottom edge.
    bottomMargin: 48
    // Rows are made for their hit and dropped when they leave: this Qt's
    // reuse of rows leaves rows set aside visible (to assistive technology,
    // and drawn again on a relayout) and misplaces reused rows after an
    // insertion.
    reuseItems: false
    // Rows are made when they come on screen, never ahead in the background:
    // nothing half-made is left behind by a new list.
    cacheBuffer: 0
    Accessible.role: Accessible.List
    Accessible.name: "Résultats"

    // A card that opens or closes grows or shrinks over 300 ms: its rows come
    // or go at once, on their white card, and the cards below slide (under
    // the rows that come). Faded rows would show on the grey frame, and slide
    // under the next card.
    addDisplaced: cardAnimating ? rowDisplaced : null
    removeDisplaced: cardAnimating ? rowDisplaced : null

    property Transition rowDisplaced: Transition {
        NumberAnimation {
            property: "y"
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }

    // Enter opens a card or the hit, Space opens a card or the hit's text.
    onActivated: withSpace => {
        const card = list.currentItem as ExpandableCard
        if (card) {
            list.cardToggleRequested(card.groupTitle, card.cardOpen)
            return
        }
        const entry = list.currentItem as HitEntry
        if (!entry)
            return
        if (withSpace)
            list.entryToggleRequested(entry.hitId, entry.entryOpen)
        else
            list.openRequested(entry.index)
    }
    onMenuRequested: {
        const entry = currentItem as HighlightText
        if (entry)
            entry.openContextMenu()
    }

    delegate: DelegateChooser {
        role: "kind"

        DelegateChoice {
            roleValue: ResultsModel.GroupHeader

            ExpandableCard {
                id: header
                width: ListView.view.width
                onToggleRequested: {
                    list.currentIndex = header.index
                    list.cardToggleRequested(header.groupTitle, header.cardOpen)
                }
            }
        }

        DelegateChoice {
            roleValue: ResultsModel.Entry

            HitEntry {
                id: entry
                width: ListView.view.width
                onToggleRequested: {
                    list.currentIndex = entry.index
                    list.entryToggleRequested(entry.hitId, entry.entryOpen)
                }
                onLinkActivated: list.openRequested(entry.index)
                onFullTextRequested: list.fullTextRequested(entry.index)
                onCopyLinkRequested: list.copyLinkRequested(entry.index)
                onTextScrolled: y => list.textScrolled(entry.hitId, y)
            }
        }
    }
}
