pragma Singleton
import QtQuick

// The app-wide key of the results view: the live results view sets itself
// here when it is created and clears it when it goes. Through it the search
// box resets the view before each new search (resetView()) and moves the
// keyboard into the results on Down (focusResults(), true when something
// took the focus); the view's leftUpward() signal tells it that Up left the
// top of the results.
QtObject {
    // The live WidgetReponsesTrouves, or null. (Typed loosely: the view
    // itself refers to this singleton.)
    property var globalKey: null
}
