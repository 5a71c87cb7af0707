pragma Singleton
import QtQuick

// The program's colours and pictures, in one place.
QtObject {
    // The accent blue at 50 % opacity: title bar, drawer header, banner,
    // raised buttons.
    readonly property color accent: Qt.rgba(0x44 / 255, 0x8A / 255, 1, 0.5)
    readonly property color accentOpaque: "#448AFF"
    // The accent as it shows on the screen's frame, opaque: a raised
    // button's shadow must not show through its fill.
    readonly property color accentOnFrame: Qt.tint(frame, accent)
    readonly property color blue: "#2196F3"
    readonly property color grey: "#9E9E9E"
    readonly property color frame: "#EEEEEE"
    readonly property color darkBlue: "#0D2B5E"
    readonly property color error: "#C62828"
    // Notes and secondary texts, on white and on the frame.
    readonly property color secondaryText: "#5F6368"

    readonly property string assets: "qrc:/qt/qml/Orvet/assets/"
    function icon(name) { return assets + "icons/" + name + ".svg" }
}
