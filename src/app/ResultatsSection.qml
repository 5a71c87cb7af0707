import QtQuick
import Orvet

// The results under the search box, handed the search, the guides and the
// window's width; opening a hit in the browser shrinks the window. The view
// carries the app-wide key through which the search box reaches it.
Item {
    WidgetReponsesTrouves {
        anchors.fill: parent
        search: RechercheController
        guides: SocInfoController
        fullSizeWidth: ParametreController.fullSizeWidth
        // Not waited for.
        onHitOpened: ParametreController.startToggleWindowSize()
    }
}
