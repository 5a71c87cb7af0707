import QtQuick
import Orvet

// The view of the window's current mode, built anew each time the geometry
// controller asks the views to rebuild (after it has resized the window).
Item {
    id: modeSwitch

    function _rebuild() {
        loader.sourceComponent = null
        loader.sourceComponent = ParametreController.isMinimized ? compact : fullSize
    }

    // The mode is announced by the controller's refreshViews(), after the
    // window has been resized; every refresh comes with a new mode.
    readonly property bool _minimized: ParametreController.isMinimized
    on_MinimizedChanged: _rebuild()
    Component.onCompleted: _rebuild()

    Loader {
        id: loader
        anchors.fill: parent
    }

    Component {
        id: fullSize
        FullSizeApp {
            onToggle: ParametreController.startToggleWindowSize()
        }
    }

    Component {
        id: compact
        MinSizeApp {
            preferredWidth: ParametreController.widthMinimizeSize
            preferredHeight: ParametreController.heightMinimizeSize
            onToggle: ParametreController.startToggleWindowSize()
        }
    }
}
