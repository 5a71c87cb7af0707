pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The results screen: the guide side bar on the left ("Tous" and one row per
// guide with its number of hits), and on the right the count line with "Voir
// plus de résultats", the failure note, then the hits of the selected guide
// grouped by document type. The screen hands it the search and the guides;
// it hands its parts what they show and follows what they ask. It carries
// the app-wide key while it lives, through which the screen resets it and
// moves the keyboard in.
Item {
    id: view

    // The search (hits, count, query, loading flag, the next page) and the
    // guides' referential; the window's full-size width, of which the
    // full-text dialog's text takes 60 %.
    required property RechercheController search
    required property SocInfoController guides
    required property real fullSizeWidth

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
    readonly property bool canLoadMore: resultsModel.loadedCount < search.numFound
    // The last search failed and nothing is shown: the failure note stands in
    // for the count line and "Aucun résultat trouvé.".
    readonly property bool _failureAlone: search.failureText !== "" && resultsModel.shownCount === 0
    // Why the side bar lists no guide, once the referential's answer is in.
    readonly property string _guidesNote: {
        if (guides.isFetching)
            return ""
        const info = guides.socInfo
        if (info === null)
            return "Liste des Socles indisponible : le serveur du portail ne l’a pas fournie. "
                    + "Nouvel essai à la prochaine recherche."
        if (info.keys().length === 0)
            return "Le portail ne publie aucun Socle. Nouvel essai à la prochaine recherche."
        return ""
    }
    // A hit was opened in the browser: the window steps aside for it.
    signal hitOpened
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
        if (header.loadMoreShown) {
            header.focusLoadMore()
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
        const fromButton = header.loadMoreFocused
        search.fetchNextPage().then(() => {
            // The view may be gone (the window was shrunk meanwhile).
            if (WidgetReponsesTrouvesState.globalKey !== self)
                return
            self._isLoadingMore = false
            // After the last page the button goes: the keyboard goes on to
            // the rows rather than staying on nothing.
            if (fromButton && !header.loadMoreShown)
                self.focusResults()
            self._tellPageOutcome(guide, loadedBefore, shownBefore)
        })
    }

    // A page that shows nothing new would leave the press unanswered: say so.
    function _tellPageOutcome(guide, loadedBefore: int, shownBefore: int) {
        if (search.failureText !== "" || guide !== _selectedKey)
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
        announcer.announce(_failureAlone ? search.failureText : header.text)
    }

    // After each answer: why the search failed, even over the hits still
    // shown; else the count, unless a further page showed nothing new (the
    // message bar says so, and the count has not changed).
    function _announceAnswer() {
        const shownBefore = _shownBeforePage
        _shownBeforePage = -1
        if (search.failureText !== "")
            announcer.announce(search.failureText)
        else if (shownBefore < 0 || resultsModel.shownCount !== shownBefore)
            announcer.announce(header.text)
    }

    function _toggleCard(title: string, open: bool) {
        _cardAnimating = true
        cardAnimation.restart()
        ExpansionController.setExpandedCard(title, !open)
    }

    function _toggleEntry(hitId: string, open: bool) {
        ExpansionController.setExpandedHighlight(hitId, !open)
    }

    // The actions of an entry row, through the row drawn there: a header,
    // or a row that has just left the model, does nothing.

    // Opens the address the row links to, the one "Copier le lien" copies.
    function _openHit(row: int) {
        const entry = resultsList.entryAt(row)
        if (!entry)
            return
        // Neither is waited for.
        search.startOpenUrl(entry.portalLink)
        hitOpened()
    }

    function _copyLink(row: int) {
        const entry = resultsList.entryAt(row)
        if (entry)
            _copyText(entry.portalLink)
    }

    function _copyText(link: string) {
        clipboard.copy(link)
        messageBar.show("Lien copié", link)
    }

    function openDialog(row: int) {
        const entry = resultsList.entryAt(row)
        if (fullTextDialog || !entry)
            return
        const link = entry.portalLink
        const dialog = dialogComponent.createObject(view.Window.contentItem, {
            content: resultsModel.contentOf(row),
            query: search.answeredQuery,
            textWidth: fullSizeWidth / 100 * 60
        })
        dialog.openRequested.connect(() => view.search.startOpenUrl(link))
        dialog.copyLinkRequested.connect(() => view._copyText(link))
        fullTextDialog = dialog
        dialog.open()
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
        search: view.search
        expansion: ExpansionController
        guides: view.guides
    }

    GuideListModel {
        id: guideModel
        search: view.search
        expansion: ExpansionController
        guides: view.guides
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
    readonly property bool _loading: search.isLoading
    on_LoadingChanged: {
        if (!_loading) {
            _rowsReleased = false
            announceTimer.restart()
        } else if (!_isLoadingMore) {
            // (Qt.callLater is a method; this qmllint cannot tell.)
            // qmllint disable type
            Qt.callLater(_releaseRowsSoon)
            // qmllint enable type
        }
    }
    // While a new search is on its way its answer will replace every row:
    // the hidden rows go in the wait for the server rather than between the
    // answer and its frame; a further page keeps them. Two turns of the
    // event loop later, so that the request, started by an event posted
    // meanwhile, is out first (a Timer would wait for the next animation
    // tick, often after the answer).
    property bool _rowsReleased: false
    function _releaseRowsSoon() {
        // qmllint disable type
        Qt.callLater(_releaseRows)
        // qmllint enable type
    }
    function _releaseRows() {
        _rowsReleased = _loading && !_isLoadingMore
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

        ResultsHeader {
            id: header
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            Layout.minimumHeight: 44
            visible: !view._failureAlone
            shownCount: resultsModel.shownCount
            numFound: view.search.numFound
            canLoadMore: view.canLoadMore
            onLoadMoreClicked: view.fetchMoreResults()
            onDownPressed: view.focusResults()
            onUpPressed: view.leftUpward()
            onLeftPressed: view.focusGuides()
        }

        // The hits already shown stay below it.
        FailureBanner {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: view._failureAlone ? 8 : 0
            text: view.search.failureText
        }

        Item {
            id: resultsRegion
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppBusyIndicator {
                objectName: "busyIndicator"
                anchors.centerIn: parent
                running: view.search.isLoading
                Accessible.name: "Recherche en cours"
            }

            Label {
                objectName: "noResultText"
                anchors.centerIn: parent
                visible: !view.search.isLoading && resultsModel.shownCount === 0
                         && !view._failureAlone
                text: "Aucun résultat trouvé."
                font.pixelSize: 16
            }

            HitList {
                id: resultsList
                anchors.fill: parent
                // The cards give way to the progress indicator while a page
                // is on its way; they are kept, not rebuilt.
                visible: !view.search.isLoading
                model: view._rowsReleased ? null : resultsModel
                cardAnimating: view._cardAnimating

                onUpFromTop: {
                    if (header.loadMoreShown)
                        header.focusLoadMore()
                    else
                        view.leftUpward()
                }
                onLeftPressed: view.focusGuides()
                onCardToggleRequested: (title, open) => view._toggleCard(title, open)
                onEntryToggleRequested: (hitId, open) => view._toggleEntry(hitId, open)
                onOpenRequested: row => view._openHit(row)
                onFullTextRequested: row => view.openDialog(row)
                onCopyLinkRequested: row => view._copyLink(row)
                onTextScrolled: (hitId, y) => ExpansionController.setTextScrollPosition(hitId, y)
            }
        }
    }
}
