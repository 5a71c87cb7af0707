pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Orvet

// The results screen: the guide side bar on the left ("Tous" and one row per
// guide with its number of hits), and on the right the header with the count
// and "Voir plus de résultats", then the hits of the selected guide grouped by
// document type, in one flat list of group headers and entries drawn as
// cards. This page alone talks to the controllers; its rows show the models'
// roles and send their actions here. It carries the app-wide key while it
// lives, through which the search box resets it and moves the keyboard in.
Item {
    id: view

    // Start index of the last page this view asked for: 0 for the first
    // page, then the number of hits loaded when "Voir plus" was pressed.
    property int _offset: 0
    // True while fetchMoreResults waits for its page.
    property bool _isLoadingMore: false
    // The hits shown when a further page was asked for, until its answer is
    // told; -1 otherwise.
    property int _shownBeforePage: -1
    // True while a card opens or closes: its rows come and go animated.
    property bool _cardAnimating: false
    // The full-text dialog, while it is open.
    property FullTextDialog fullTextDialog: null

    // The selected guide's key, or undefined (ExpansionController keeps it).
    readonly property var _selectedKey: ExpansionController.selectedKey
    readonly property alias resultsModel: resultsModel
    readonly property alias guideModel: guideModel
    // More only while fewer hits are loaded than found.
    readonly property bool canLoadMore: resultsModel.loadedCount < RechercheController.numFound
    // The last search failed and nothing is shown: the failure note stands in
    // for the count line and "Aucun résultat trouvé.".
    readonly property bool _failureAlone: RechercheController.failureText !== ""
                                          && resultsModel.shownCount === 0
    // Why the side bar lists no guide, once the referential's answer is in.
    readonly property string _guidesNote: {
        if (SocInfoController.isFetching)
            return ""
        const info = SocInfoController.socInfo
        if (info === null)
            return "Liste des Socles indisponible : le serveur du portail ne l’a pas fournie. "
                    + "Nouvel essai à la prochaine recherche."
        if (info.keys().length === 0)
            return "Le portail ne publie aucun Socle. Nouvel essai à la prochaine recherche."
        return ""
    }
    // Up from the first row, or Escape, leaves the results: the search box
    // takes the keyboard back.
    signal leftUpward

    // A key moved the keyboard here: the focus mark shows, as after Tab.
    function _focusByKey(item: Item) {
        item.forceActiveFocus(Qt.TabFocusReason)
    }

    function resetView() {
        _offset = 0
        sidebar.resetScroll()
        resultsList.currentIndex = 0
    }

    // Moves the keyboard into the results: the first row, or what there is.
    function focusResults(): bool {
        if (resultsList.visible && resultsList.count > 0) {
            resultsList.currentIndex = Math.max(0, Math.min(resultsList.currentIndex,
                                                            resultsList.count - 1))
            _focusByKey(resultsList)
            // Laid out first: a view made a moment ago has no rows placed yet.
            resultsList.forceLayout()
            resultsList.positionViewAtIndex(resultsList.currentIndex, ListView.Contain)
            return true
        }
        if (loadMoreButton.visible) {
            _focusByKey(loadMoreButton)
            return true
        }
        return focusGuides()
    }

    function focusGuides(): bool {
        return sidebar.focusGuides()
    }

    // Asks for the page after the hits already loaded and waits for it; a
    // second press meanwhile does nothing.
    function fetchMoreResults() {
        if (_isLoadingMore || !canLoadMore)
            return
        _isLoadingMore = true
        _offset = resultsModel.loadedCount
        _shownBeforePage = resultsModel.shownCount
        const self = view
        const loadedBefore = resultsModel.loadedCount
        const shownBefore = resultsModel.shownCount
        const guide = _selectedKey
        const fromButton = loadMoreButton.activeFocus
        RechercheController.fetchNextPage().then(() => {
            // The view may be gone (the window was shrunk meanwhile).
            if (WidgetReponsesTrouvesState.globalKey !== self)
                return
            self._isLoadingMore = false
            // After the last page the button goes: the keyboard goes on to
            // the rows rather than staying on nothing.
            if (fromButton && !loadMoreButton.visible)
                self.focusResults()
            self._tellPageOutcome(guide, loadedBefore, shownBefore)
        })
    }

    // A page that shows nothing new would leave the press unanswered: say so.
    function _tellPageOutcome(guide, loadedBefore: int, shownBefore: int) {
        if (RechercheController.failureText !== "" || guide !== _selectedKey)
            return
        if (resultsModel.loadedCount > loadedBefore && resultsModel.shownCount === shownBefore)
            messageBar.show("Aucun nouveau résultat pour ce guide", "")
        else if (resultsModel.loadedCount === loadedBefore)
            messageBar.show("Aucun nouveau résultat", "")
    }

    function _select(key) {
        ExpansionController.setSelectedKey(key)
        _announceCount()
    }

    // The count line, or why nothing is shown, told to a screen reader
    // after each guide chosen: the keyboard stays where it is.
    function _announceCount() {
        announcer.announce(_failureAlone ? RechercheController.failureText : headerText.text)
    }

    // After each answer: why the search failed, even over the hits still
    // shown; else the count, unless a further page showed nothing new (the
    // message bar says so, and the count has not changed).
    function _announceAnswer() {
        const shownBefore = _shownBeforePage
        _shownBeforePage = -1
        if (RechercheController.failureText !== "")
            announcer.announce(RechercheController.failureText)
        else if (shownBefore < 0 || resultsModel.shownCount !== shownBefore)
            announcer.announce(headerText.text)
    }

    function _toggleCard(title: string, open: bool) {
        _cardAnimating = true
        cardAnimation.restart()
        ExpansionController.setExpandedCard(title, !open)
    }

    function _toggleEntry(hitId: string, open: bool) {
        ExpansionController.setExpandedHighlight(hitId, !open)
    }

    // Whether `row` is a hit of the model: an action of a row that has
    // just left the model does nothing.
    function _isEntry(row: int): bool {
        return row >= 0 && row < resultsModel.rowCount()
                && resultsModel.data(resultsModel.index(row, 0), ResultsModel.KindRole) === ResultsModel.Entry
    }

    // Opens the address the row links to, the one "Copier le lien" copies.
    function _openHit(row: int) {
        if (!_isEntry(row))
            return
        // Neither is waited for.
        RechercheController.startOpenUrl(resultsModel.data(resultsModel.index(row, 0),
                                                           ResultsModel.PortalLinkRole))
        ParametreController.startToggleWindowSize()
    }

    function _copyLink(row: int) {
        if (!_isEntry(row))
            return
        _copyText(resultsModel.data(resultsModel.index(row, 0), ResultsModel.PortalLinkRole))
    }

    function _copyText(link: string) {
        clipboard.copy(link)
        messageBar.show("Lien copié", link)
    }

    function openDialog(row: int) {
        if (fullTextDialog || !_isEntry(row))
            return
        const index = resultsModel.index(row, 0)
        const link = resultsModel.data(index, ResultsModel.PortalLinkRole)
        const dialog = dialogComponent.createObject(view.Window.contentItem, {
            content: resultsModel.data(index, ResultsModel.ContentRole),
            query: RechercheController.answeredQuery,
            textWidth: ParametreController.fullSizeWidth / 100 * 60
        })
        dialog.openRequested.connect(() => RechercheController.startOpenUrl(link))
        dialog.copyLinkRequested.connect(() => view._copyText(link))
        fullTextDialog = dialog
        dialog.open()
    }

    // The current row's action: Enter opens a card or the hit, Space opens a
    // card or the hit's text.
    function _activate(withSpace: bool) {
        const item = resultsList.currentItem
        if (!item)
            return
        const index = resultsModel.index(resultsList.currentIndex, 0)
        const kind = resultsModel.data(index, ResultsModel.KindRole)
        if (kind === ResultsModel.GroupHeader) {
            _toggleCard(resultsModel.data(index, ResultsModel.GroupTitleRole),
                        resultsModel.data(index, ResultsModel.CardOpenRole))
        } else if (withSpace) {
            _toggleEntry(resultsModel.data(index, ResultsModel.HitIdRole),
                         resultsModel.data(index, ResultsModel.EntryOpenRole))
        } else {
            _openHit(resultsList.currentIndex)
        }
    }

    // One step back from the results is the search field.
    Keys.onEscapePressed: leftUpward()

    Component.onCompleted: WidgetReponsesTrouvesState.globalKey = view
    Component.onDestruction: {
        // Qt Quick shows the notification again as the page goes: it would
        // tell the count once more.
        announcer.hush()
        if (WidgetReponsesTrouvesState.globalKey === view)
            WidgetReponsesTrouvesState.globalKey = null
    }

    ResultsModel {
        id: resultsModel
        search: RechercheController
        expansion: ExpansionController
        guides: SocInfoController
    }

    GuideListModel {
        id: guideModel
        search: RechercheController
        expansion: ExpansionController
        guides: SocInfoController
    }

    ClipboardWriter {
        id: clipboard
    }

    MessageBar {
        id: messageBar
    }

    Announcer {
        id: announcer
        objectName: "resultsAnnouncer"
    }

    // An answer is in (a search or a further page): its count is told once
    // the rows are there.
    readonly property bool _loading: RechercheController.isLoading
    on_LoadingChanged: {
        if (!_loading) {
            releaseRows.stop()
            _rowsReleased = false
            announceTimer.restart()
        } else if (!_isLoadingMore) {
            releaseRows.restart()
        }
    }
    // While a new search is on its way its answer will replace every row:
    // the hidden rows go in the wait for the server, once its request is
    // out, rather than between the answer and its frame. (A further page
    // keeps them.)
    property bool _rowsReleased: false
    Timer {
        id: releaseRows
        interval: 1
        onTriggered: view._rowsReleased = view._loading && !view._isLoadingMore
    }
    Timer {
        id: announceTimer
        interval: 0
        onTriggered: view._announceAnswer()
    }

    Timer {
        id: cardAnimation
        interval: 320
        onTriggered: view._cardAnimating = false
    }

    Component {
        id: dialogComponent

        FullTextDialog {
            onClosed: resultsList.forceActiveFocus()
        }
    }

    GuideSideBar {
        id: sidebar
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        model: guideModel
        selectedKey: view._selectedKey
        shown: ExpansionController.filtersVisible
        emptyNote: view._guidesNote
        onGuideChosen: key => view._select(key)
        onRightPressed: view.focusResults()
    }

    // Main content: header, failure note, results.
    ColumnLayout {
        id: mainContent
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        spacing: 4

        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            Layout.minimumHeight: 44
            visible: !view._failureAlone
            spacing: 12

            Label {
                id: headerText
                objectName: "headerText"
                Layout.alignment: Qt.AlignVCenter
                text: resultsModel.shownCount + " résultat(s) affiché(s) sur "
                      + Math.round(RechercheController.numFound) + " trouvé(s)"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
            }

            Button {
                id: loadMoreButton
                objectName: "loadMoreButton"
                Layout.alignment: Qt.AlignVCenter
                visible: view.canLoadMore
                text: "Voir plus de résultats"
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: Theme.blue
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onDownPressed: view.focusResults()
                Keys.onUpPressed: view.leftUpward()
                Keys.onLeftPressed: view.focusGuides()
                onClicked: view.fetchMoreResults()

                background: Rectangle {
                    implicitHeight: 36
                    radius: 4
                    color: loadMoreButton.hovered ? Theme.rowCurrent : "transparent"
                    border.width: loadMoreButton.visualFocus ? 2 : 0
                    border.color: Theme.focusMark
                }
            }

            Item {
                Layout.fillWidth: true
            }
        }

        // Why the last search gave no usable answer; the hits already shown
        // stay below it.
        Rectangle {
            objectName: "failureBanner"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: view._failureAlone ? 8 : 0
            visible: RechercheController.failureText !== ""
            implicitHeight: failureRow.implicitHeight + 16
            radius: 4
            color: Theme.failureBackground
            border.color: "#F5C6C2"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: RechercheController.failureText

            RowLayout {
                id: failureRow
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8

                Image {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    source: Theme.icon("error")
                    sourceSize.width: 20
                    sourceSize.height: 20
                    Accessible.ignored: true
                }
                Label {
                    objectName: "failureText"
                    Layout.fillWidth: true
                    text: RechercheController.failureText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.error
                    font.pixelSize: 14
                }
            }
        }

        Item {
            id: resultsRegion
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppBusyIndicator {
                objectName: "busyIndicator"
                anchors.centerIn: parent
                running: RechercheController.isLoading
                Accessible.name: "Recherche en cours"
            }

            Label {
                objectName: "noResultText"
                anchors.centerIn: parent
                visible: !RechercheController.isLoading && resultsModel.shownCount === 0
                         && !view._failureAlone
                text: "Aucun résultat trouvé."
                font.pixelSize: 16
            }

            KeyList {
                id: resultsList
                objectName: "resultsList"
                anchors.fill: parent
                clip: true
                // The cards give way to the progress indicator while a page
                // is on its way; they are kept, not rebuilt.
                visible: !RechercheController.isLoading
                model: view._rowsReleased ? null : resultsModel
                ScrollBar.vertical: ScrollBar {
                    Accessible.name: "Faire défiler les résultats"
                }
                topMargin: 8
                // Keeps the last card clear of the window's bottom edge.
                bottomMargin: 48
                // Rows are made for their hit and dropped when they leave:
                // this Qt's reuse of rows leaves rows set aside visible (to
                // assistive technology, and drawn again on a relayout) and
                // misplaces reused rows after an insertion.
                reuseItems: false
                // Rows are made when they come on screen, never ahead in the
                // background: nothing half-made is left behind by a new list.
                cacheBuffer: 0
                Accessible.role: Accessible.List
                Accessible.name: "Résultats"

                // A card that opens or closes grows or shrinks over 300 ms:
                // its rows come or go at once, on their white card, and the
                // cards below slide (under the rows that come). Faded rows
                // would show on the grey frame, and slide under the next card.
                addDisplaced: view._cardAnimating ? rowDisplaced : null
                removeDisplaced: view._cardAnimating ? rowDisplaced : null

                property Transition rowDisplaced: Transition {
                    NumberAnimation {
                        property: "y"
                        duration: 300
                        easing.type: Easing.InOutQuad
                    }
                }

                onUpFromTop: {
                    if (loadMoreButton.visible)
                        view._focusByKey(loadMoreButton)
                    else
                        view.leftUpward()
                }
                onLeftPressed: view.focusGuides()
                onActivated: withSpace => view._activate(withSpace)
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
                                resultsList.currentIndex = header.index
                                view._toggleCard(header.groupTitle, header.cardOpen)
                            }
                        }
                    }

                    DelegateChoice {
                        roleValue: ResultsModel.Entry

                        HighlightText {
                            id: entry
                            width: ListView.view.width
                            onToggleRequested: {
                                resultsList.currentIndex = entry.index
                                view._toggleEntry(entry.hitId, entry.entryOpen)
                            }
                            onLinkActivated: view._openHit(entry.index)
                            onFullTextRequested: view.openDialog(entry.index)
                            onCopyLinkRequested: view._copyLink(entry.index)
                            onTextScrolled: y => ExpansionController.setTextScrollPosition(entry.hitId, y)
                        }
                    }
                }
            }
        }
    }
}
