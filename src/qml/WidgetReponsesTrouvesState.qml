pragma Singleton
import QtQuick

// The app-wide key of the results view: the live results view sets itself
// here when it is created and clears it when it goes, so that the search box
// can reset it before each new search.
QtObject {
    // The live WidgetReponsesTrouves, or null. (Typed loosely: the view
    // itself refers to this singleton.)
    property var globalKey: null
}
