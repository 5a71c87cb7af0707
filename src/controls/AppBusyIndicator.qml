pragma ComponentBehavior: Bound
import QtQuick

// A wait indicator that costs little to draw: eight dots around a circle,
// the lit one moving on eight times a second. The style's spinner animates
// at the display's rate, and on the software scene graph each of its frames
// walks the whole scene; here a step repaints the indicator only, a few
// times a second, and nothing runs while it is hidden.
Item {
    id: indicator

    property bool running: true
    property color color: Theme.blue
    // How long the lit dot stays on one place.
    property int stepInterval: 125

    property int _lit: 0
    readonly property int _dots: 8

    implicitWidth: 48
    implicitHeight: 48
    visible: running

    Accessible.role: Accessible.Animation
    Accessible.name: "Chargement en cours"

    Timer {
        interval: indicator.stepInterval
        repeat: true
        running: indicator.running && indicator.visible
        onTriggered: indicator._lit = (indicator._lit + 1) % indicator._dots
    }

    Repeater {
        model: indicator._dots

        Rectangle {
            required property int index
            // Dots further behind the lit one fade out, as a tail.
            readonly property int _behind: (indicator._lit - index + indicator._dots) % indicator._dots
            readonly property real _angle: 2 * Math.PI * index / indicator._dots - Math.PI / 2
            readonly property real _radius: (Math.min(indicator.width, indicator.height) - width) / 2 - 2

            width: Math.max(4, Math.round(Math.min(indicator.width, indicator.height) / 7))
            height: width
            radius: width / 2
            color: indicator.color
            opacity: Math.max(0.15, 1 - _behind * 0.2)
            x: indicator.width / 2 + _radius * Math.cos(_angle) - width / 2
            y: indicator.height / 2 + _radius * Math.sin(_angle) - height / 2
        }
    }
}
