pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The results screen: the guide side bar on the left ("Tous" and one row per
// guide with its number of hits), and on the right the header with the count
// and "Voir plus de résultats", then the hits of the selected guide grouped by
// document type, one card per type. It carries the app-wide key while it
// lives, through which the search box resets it before each new search.
Item {
    id: view

    // Start index of the last page this view asked for (0, 20, 40, ...).
    property int _offset: 0
    // True while fetchMoreResults waits for its page.
    property bool _isLoadingMore: false

    // The selected guide's key, or undefined (ExpansionController keeps it).
    readonly property var _selectedKey: ExpansionController.selectedKey
    // The same as TextTools takes it: empty for no guide.
    readonly property string _keyText: _selectedKey === undefined || _selectedKey === null
                                       ? "" : _selectedKey
    readonly property SocModelObject _socInfo: SocInfoController.socInfo
    // Hits per guide over every loaded hit, whatever the selection.
    readonly property var _counts: TextTools.countsBySoc(RechercheController.documents)
    readonly property int _shownCount: TextTools.filterDocs(RechercheController.documents,
                                                            _keyText).length
    readonly property int _loadedCount: RechercheController.documents.length
    readonly property bool _canLoadMore: _offset < RechercheController.numFound && _loadedCount >= 20

    function resetView() {
        _offset = 0
        guideScroll.stop()
        guideList.contentY = guideList.originY
    }

    function filterDocsBySocShortS(docs, key) {
        return TextTools.filterDocs(docs, key === undefined || key === null ? "" : key)
    }

    // Asks for the next page and waits for it; a second press meanwhile does
    // nothing. A failed page keeps the increased offset (the controller
    // reports the failure).
    function fetchMoreResults() {
        if (_isLoadingMore)
            return
        if (!(_offset < RechercheController.numFound))
            return
        _isLoadingMore = true
        _offset += 20
        const self = view
        RechercheController.fetchPage(RechercheController.query, _offset).then(() => {
            // The view may be gone (the window was shrunk meanwhile).
            if (WidgetReponsesTrouvesState.globalKey === self)
                self._isLoadingMore = false
        })
    }

    function _select(key) {
        ExpansionController.setSelectedKey(key)
    }

    function _scrollGuides(delta) {
        const top = guideList.originY
        const bottom = top + Math.max(0, guideList.contentHeight - guideList.height)
        guideScroll.stop()
        guideScroll.to = Math.max(top, Math.min(bottom, guideList.contentY + delta))
        guideScroll.start()
    }

    Component.onCompleted: WidgetReponsesTrouvesState.globalKey = view
    Component.onDestruction: {
        if (WidgetReponsesTrouvesState.globalKey === view)
            WidgetReponsesTrouvesState.globalKey = null
    }

    // Side bar: its width follows filtersVisible; its content goes at once
    // when hidden and the box shrinks empty.
    Item {
        id: sidebar
        objectName: "sidebar"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: ExpansionController.filtersVisible ? 190 : 0
        clip: true

        Behavior on width {
            NumberAnimation {
                duration: 300
                easing.type: Easing.InOutQuad
            }
        }

        ColumnLayout {
            id: sidebarContent
            objectName: "sidebarContent"
            visible: ExpansionController.filtersVisible
            x: 0
            width: 189
            height: parent.height
            spacing: 4

            AbstractButton {
                id: tousButton
                objectName: "tousButton"
                Layout.alignment: Qt.AlignLeft
                Layout.leftMargin: 8
                Layout.topMargin: 8
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                padding: 2
                ToolTip.visible: hovered || visualFocus
                ToolTip.delay: hovered ? 500 : 0
                ToolTip.text: "Tous les Socles"
                Accessible.role: Accessible.Button
                Accessible.name: "Tous les Socles"
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: view._select(undefined)

                contentItem: Image {
                    objectName: "tousImage"
                    source: Theme.assets + (view._selectedKey === undefined ? "tous_actif.png"
                                                                             : "tous_inactif.png")
                    // Scaled to 100 wide, the height following the picture.
                    sourceSize.width: 100
                    fillMode: Image.PreserveAspectFit
                }
                background: Rectangle {
                    radius: 6
                    color: "transparent"
                    border.width: tousButton.visualFocus ? 2 : 0
                    border.color: Theme.blue
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: guideList
                    objectName: "guideList"
                    anchors.fill: parent
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    // One row per key of the referential, in its order; none
                    // without a referential.
                    model: view._socInfo ? view._socInfo.keys() : []
                    // Up and down arrows cover the ends.
                    topMargin: 28
                    bottomMargin: 28

                    delegate: GuideRow {
                        required property string modelData

                        width: ListView.view.width
                        guideKey: modelData
                        socInfo: view._socInfo
                        count: view._counts[modelData] || 0
                        selected: view._selectedKey === modelData
                        onClicked: view._select(modelData)
                        onActiveFocusChanged: {
                            if (activeFocus)
                                ListView.view.positionViewAtIndex(ListView.view.indexAt(x, y + 1),
                                                                  ListView.Contain)
                        }
                    }

                    NumberAnimation {
                        id: guideScroll
                        target: guideList
                        property: "contentY"
                        duration: 200
                        easing.type: Easing.OutQuad
                    }
                }

                ToolButton {
                    objectName: "scrollUpButton"
                    anchors.top: parent.top
                    anchors.horizontalCenter: parent.horizontalCenter
                    implicitWidth: 40
                    implicitHeight: 28
                    padding: 2
                    icon.source: Theme.icon("arrow_up")
                    icon.color: Theme.grey
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: "Faire défiler les Socles vers le haut"
                    Keys.onReturnPressed: view._scrollGuides(-100)
                    Keys.onEnterPressed: view._scrollGuides(-100)
                    onClicked: view._scrollGuides(-100)
                }

                ToolButton {
                    objectName: "scrollDownButton"
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    implicitWidth: 40
                    implicitHeight: 28
                    padding: 2
                    icon.source: Theme.icon("arrow_down")
                    icon.color: Theme.grey
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: "Faire défiler les Socles vers le bas"
                    Keys.onReturnPressed: view._scrollGuides(100)
                    Keys.onEnterPressed: view._scrollGuides(100)
                    onClicked: view._scrollGuides(100)
                }
            }
        }

        Rectangle {
            objectName: "sidebarDivider"
            visible: ExpansionController.filtersVisible
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 1
            color: "#D0D0D0"
        }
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
            spacing: 12

            Label {
                objectName: "headerText"
                Layout.alignment: Qt.AlignVCenter
                text: view._shownCount + " résultat(s) affiché(s) sur "
                      + Math.round(RechercheController.numFound) + " trouvé(s)"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
            }

            Button {
                objectName: "loadMoreButton"
                Layout.alignment: Qt.AlignVCenter
                visible: view._canLoadMore
                text: "Voir plus de résultats"
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: Theme.blue
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: view.fetchMoreResults()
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
            visible: RechercheController.failureText !== ""
            implicitHeight: failureRow.implicitHeight + 16
            radius: 4
            color: "#FDECEA"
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

            BusyIndicator {
                objectName: "busyIndicator"
                anchors.centerIn: parent
                running: RechercheController.isLoading
                visible: running
            }

            Label {
                objectName: "noResultText"
                anchors.centerIn: parent
                visible: !RechercheController.isLoading && view._shownCount === 0
                text: "Aucun résultat trouvé."
                font.pixelSize: 16
            }

            ListView {
                id: resultsList
                objectName: "resultsList"
                anchors.fill: parent
                clip: true
                visible: !RechercheController.isLoading
                spacing: 12
                boundsBehavior: Flickable.StopAtBounds
                // The cards disappear while a page is on its way.
                model: RechercheController.isLoading
                       ? [] : TextTools.groups(RechercheController.documents, view._keyText)
                ScrollBar.vertical: ScrollBar {}
                topMargin: 8
                // Keeps the last card clear of the window's bottom edge.
                bottomMargin: 48

                delegate: Item {
                    id: cardSlot

                    required property var modelData

                    width: ListView.view.width
                    height: groupCard.height

                    ExpandableCard {
                        id: groupCard
                        x: 16
                        width: cardSlot.width - 32
                        title: cardSlot.modelData.title
                        hits: cardSlot.modelData.docs
                        query: RechercheController.query
                    }
                }
            }
        }
    }
}
