import QtQuick
import Orvet

// The search box at the top of the full-size screen, and what its actions
// do beyond the search: each accepted text resets the live results view and
// asks for the guides again while there are none (the side bar says so),
// the filter button shows or hides the side bar, the advanced search shrinks
// the window, and Down goes on into the results.
Item {
    // The search box, for the screen's keyboard shortcuts.
    readonly property alias searchBox: box

    implicitHeight: box.implicitHeight + 24
    implicitWidth: box.implicitWidth + 32

    WidgetRecherche {
        id: box
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            leftMargin: 16
            rightMargin: 16
            topMargin: 16
        }
        filtersVisible: ExpansionController.filtersVisible

        onSearchStarting: {
            const results = WidgetReponsesTrouvesState.globalKey
            if (results)
                results.resetView()
            // Not waited for.
            if (SocInfoController.needsRefetch())
                SocInfoController.startFetchSocInfo()
        }
        onFiltersToggled: ExpansionController.filtersVisible = !ExpansionController.filtersVisible
        // Not waited for.
        onAdvancedSearchRequested: ParametreController.startToggleWindowSize()
        onLeftDownward: {
            const results = WidgetReponsesTrouvesState.globalKey
            if (results && typeof results.focusResults === "function")
                results.focusResults()
        }
    }
}
