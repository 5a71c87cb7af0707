import QtQuick
import QtQuick.Controls.Material
import Orvet

// The results of the search: carries the app-wide key while it lives.
Item {
    id: view

    property int _offset: 0

    function resetView() {
        _offset = 0
    }

    Component.onCompleted: WidgetReponsesTrouvesState.globalKey = view
    Component.onDestruction: {
        if (WidgetReponsesTrouvesState.globalKey === view)
            WidgetReponsesTrouvesState.globalKey = null
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: RechercheController.isLoading
    }

    Label {
        anchors.centerIn: parent
        visible: !RechercheController.isLoading
        text: RechercheController.numFound + " résultat(s) trouvé(s)"
    }
}
