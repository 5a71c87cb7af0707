import QtQuick
import Orvet

// The view of the window's current mode, built anew each time the geometry
// controller asks the views to rebuild (after it has resized the window).
Item {
    id: modeSwitch

    // Puts the focus in the search field (its text selected when asked) as
    // soon as the full-size screen is there: now, or once it is built.
    function focusSearchField(selectAll) {
        _focusRequest = selectAll ? "selectAll" : "focus"
        _applyFocusRequest()
    }

    property string _focusRequest: ""
    function _applyFocusRequest() {
        const screen = loader.item as FullSizeApp
        if (_focusRequest === "" || loader.status !== Loader.Ready || !screen)
            return
        screen.focusSearchField(_focusRequest === "selectAll")
        _focusRequest = ""
    }

    // The full-size screen is built in the background, a piece per frame:
    // the window, already grown, shows the screen's plain frame at once
    // instead of an unpainted (black) area while the screen is being built.
    function _rebuild() {
        const minimized = ParametreController.isMinimized
        _growing = false
        loader.sourceComponent = null
        loader.asynchronous = !minimized
        loader.sourceComponent = minimized ? compact : fullSize
    }

    // The mode is announced by the controller's refreshViews(), after the
    // window has been resized; every refresh comes with a new mode.
    readonly property bool _minimized: ParametreController.isMinimized
    on_MinimizedChanged: _rebuild()
    // The global shortcut brought the search screen forward: the user is
    // about to type a new question.
    function _onSummoned() {
        focusSearchField(true)
    }

    // From the mascot to the full size: the mascot goes before the window
    // grows, and the full-size frame stands in until the screen is built.
    property bool _growing: false
    function _onAboutToGrow() {
        _growing = true
        loader.sourceComponent = null
    }

    Component.onCompleted: {
        _rebuild()
        ParametreController.summoned.connect(_onSummoned)
        ParametreController.aboutToGrow.connect(_onAboutToGrow)
    }
    Component.onDestruction: {
        ParametreController.summoned.disconnect(_onSummoned)
        ParametreController.aboutToGrow.disconnect(_onAboutToGrow)
    }

    Rectangle {
        objectName: "buildingFrame"
        anchors.fill: parent
        visible: loader.status !== Loader.Ready
        readonly property bool _compact: ParametreController.isMinimized && !modeSwitch._growing
        color: _compact ? Theme.darkBlue : Theme.frame

        // The title bar's place, so that the screen builds in place.
        Rectangle {
            width: parent.width
            height: 52
            visible: !parent._compact
            color: Theme.accent
        }
    }

    Loader {
        id: loader
        objectName: "modeView"
        anchors.fill: parent
        focus: true
        onLoaded: modeSwitch._applyFocusRequest()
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
