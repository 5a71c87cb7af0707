import QtQuick
import Orvet

// The results under the search box; the view carries the app-wide key
// through which the search box reaches it.
Item {
    WidgetReponsesTrouves {
        anchors.fill: parent
    }
}
