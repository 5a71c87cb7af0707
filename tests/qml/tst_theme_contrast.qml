import QtQuick
import QtTest
import Orvet

// The theme's colours against what they are drawn on: 4.5:1 for text, 3:1
// for large text, icons, control borders and focus marks (WCAG 2.1, 1.4.3
// and 1.4.11). The ratios are computed here, apart from the program's own.
TestCase {
    id: testCase
    name: "ThemeContrast"

    function linear(c) {
        return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4)
    }
    function luminance(color) {
        return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b)
    }
    function ratio(a, b) {
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }
    // `over` laid on `base`, as the screen shows it.
    function shade(base, alpha) {
        return Qt.tint(base, Qt.rgba(0, 0, 0, alpha))
    }

    readonly property color white: "#FFFFFF"
    // Drawn in black on the chrome: the title bar, the banner, the drawer's
    // header.
    readonly property color chromeText: "#000000"
    // The guides' colours of the sample referential.
    readonly property var guideColours: ["#00897B", "#1E88E5", "#43A047", "#6D4C41", "#8E24AA",
                                         "#E53935", "#FB8C00", "#9E9E9E"]

    TextBlocks {
        id: blocks
    }

    function test_pairs_data() {
        const chrome = Theme.accentOnFrame
        return [
            {tag: "raised button text", fg: Theme.textOnAccent, bg: chrome, min: 4.5},
            {tag: "raised button text, hovered or focused", fg: Theme.textOnAccent, bg: shade(chrome, 0.1), min: 4.5},
            {tag: "raised button text, pressed", fg: Theme.textOnAccent, bg: shade(chrome, 0.2), min: 4.5},
            {tag: "text on the chrome", fg: chromeText, bg: chrome, min: 4.5},
            {tag: "focus mark on a raised button", fg: Theme.focusMark, bg: shade(chrome, 0.1), min: 3},
            {tag: "focus mark on the chrome", fg: Theme.focusMark, bg: chrome, min: 3},
            {tag: "focus mark on white", fg: Theme.focusMark, bg: white, min: 3},
            {tag: "focus mark on the frame", fg: Theme.focusMark, bg: Theme.frame, min: 3},
            {tag: "focus mark on the current row", fg: Theme.focusMark, bg: Theme.rowCurrent, min: 3},
            {tag: "mascot's focus mark", fg: Theme.accentOpaque, bg: Theme.darkBlue, min: 3},
            {tag: "link on white", fg: Theme.blue, bg: white, min: 4.5},
            {tag: "link on the frame", fg: Theme.blue, bg: Theme.frame, min: 4.5},
            {tag: "link on a hovered row", fg: Theme.blue, bg: Theme.rowCurrent, min: 4.5},
            {tag: "icon on a pressed row", fg: Theme.blue, bg: Theme.rowPressed, min: 3},
            {tag: "query's words on white", fg: Theme.highlight, bg: white, min: 4.5},
            {tag: "error on white", fg: Theme.error, bg: white, min: 4.5},
            {tag: "failure note", fg: Theme.error, bg: Theme.failureBackground, min: 4.5},
            {tag: "secondary text on white", fg: Theme.secondaryText, bg: white, min: 4.5},
            {tag: "secondary text on the frame", fg: Theme.secondaryText, bg: Theme.frame, min: 4.5},
            {tag: "grey icon or border on white", fg: Theme.grey, bg: white, min: 3},
            {tag: "grey icon on the frame", fg: Theme.grey, bg: Theme.frame, min: 3},
            {tag: "grey icon on a hovered row", fg: Theme.grey, bg: Theme.rowHover, min: 3},
        ]
    }

    function test_pairs(data) {
        const r = ratio(data.fg, data.bg)
        verify(r >= data.min, data.tag + ": " + r.toFixed(2) + ":1 < " + data.min + ":1")
    }

    function test_chromeKeepsTheHalfAccent() {
        compare(Theme.accent.a, 0.5)
        compare(Theme.accentOpaque, Qt.color("#448AFF"))
    }

    function test_highlightIsTheTheme() {
        compare(blocks.highlightColor, Theme.highlight)
    }

    // The program's own measure agrees with the one above.
    function test_ratioOfKnownPairs_data() {
        return [
            {tag: "black on white", a: "#000000", b: "#FFFFFF", expected: 21},
            {tag: "same", a: "#448AFF", b: "#448AFF", expected: 1},
            {tag: "#767676 on white", a: "#767676", b: "#FFFFFF", expected: 4.54},
            {tag: "white on the chrome", a: "#FFFFFF", b: Theme.accentOnFrame, expected: 1.93},
        ]
    }

    function test_ratioOfKnownPairs(data) {
        fuzzyCompare(Contrast.ratio(data.a, data.b), data.expected, 0.01)
        fuzzyCompare(ratio(Qt.color(data.a), Qt.color(data.b)), data.expected, 0.01)
    }

    // Texts on the guides' colours: the count and key badges, and the key
    // (large) in the guide's colour on the side bar.
    function test_guideColours_data() {
        return guideColours.map(c => ({tag: c, colour: Qt.color(c)}))
    }

    function test_guideColours(data) {
        const badgeText = Contrast.textOn(data.colour)
        verify(ratio(badgeText, data.colour) >= 4.5, "badge text on " + data.tag)
        const key = Contrast.readableOn(data.colour, Theme.frame, 3)
        for (const bg of [Theme.frame, Theme.rowCurrent, Theme.rowHover, white])
            verify(ratio(key, bg) >= 3, "key in " + data.tag + " on " + bg + ": " + ratio(key, bg))
        // Dark enough already: kept as it is.
        if (ratio(data.colour, Theme.frame) >= 3)
            compare(key, data.colour)
    }
}
