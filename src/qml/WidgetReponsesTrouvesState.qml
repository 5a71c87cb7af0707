pragma Singleton
import QtQuick
import Orvet

// The app-wide key of the results view: the live results view sets itself
// here when it is created and clears it when it goes, so that the search box
// can reset it before each new search.
QtObject {
    property WidgetReponsesTrouves globalKey: null
}
