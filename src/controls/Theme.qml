pragma Singleton
import QtQuick
import Orvet

// The program's colours and pictures, in one place. Every text is at least
// 4.5:1 against what it is drawn on (3:1 for large text), every focus mark
// and control border at least 3:1: the theme's test measures these pairs.
QtObject {
    // The accent blue at 50 % opacity: title bar, drawer header, banner,
    // raised buttons.
    readonly property color accent: Qt.rgba(0x44 / 255, 0x8A / 255, 1, 0.5)
    readonly property color accentOpaque: "#448AFF"
    // The accent as it shows on the screen's frame, opaque: a raised
    // button's shadow must not show through its fill.
    readonly property color accentOnFrame: Qt.tint(frame, accent)
    // Text and icons on the accent: white would read at 1.9:1 there.
    readonly property color textOnAccent: "#0D2B5E"
    // Links, card titles, the query's words in the hits ("Voir plus", the
    // highlight): a blue that reads on white, on the frame and on the
    // hover shades. Defined with the C++ that writes the highlight.
    readonly property color blue: ThemeColors.blue
    readonly property color highlight: blue
    // Icons, borders and the initial of a missing logo.
    readonly property color grey: "#757575"
    readonly property color frame: "#EEEEEE"
    readonly property color darkBlue: "#0D2B5E"
    readonly property color error: "#C62828"
    // Notes and secondary texts, on white and on the frame.
    readonly property color secondaryText: "#5F6368"
    // The keyboard focus mark, on white, on the frame and on the accent.
    readonly property color focusMark: "#0D47A1"
    // Behind a row that has the keyboard, or the pointer.
    readonly property color rowCurrent: "#E3F2FD"
    readonly property color rowHover: "#F5F5F5"
    readonly property color rowPressed: "#BBDEFB"
    // The failure note.
    readonly property color failureBackground: "#FDECEA"

    readonly property string assets: "qrc:/qt/qml/Orvet/assets/"
    function icon(name) { return assets + "icons/" + name + ".svg" }
}
