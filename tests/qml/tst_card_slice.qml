import QtQuick
import QtTest
import Orvet

// A card slice draws, pixel for pixel, what the same card drawn with plain
// Rectangles shows (the drawing the slice replaces, kept here as the
// reference): straight, rounded at either end or both, at a few sizes, over
// the page's frame colour.
TestCase {
    id: testCase
    name: "CardSlice"
    when: windowShown
    visible: true
    width: 800
    height: 300

    // The card of one slice as Rectangles: four shadow rings, each one pixel
    // wider and fainter, then the white card; an end that is not rounded
    // goes past the clip.
    component ReferenceSlice: Item {
        id: slice

        property bool roundTop: false
        property bool roundBottom: false
        readonly property int shade: 6
        readonly property int radius: 4
        readonly property bool _straight: !roundTop && !roundBottom
        readonly property real cardTop: roundTop ? shade : _straight ? 0 : -2 * shade
        readonly property real cardBottom: roundBottom ? height - shade
                                                       : _straight ? height : height + 2 * shade

        clip: !_straight

        Repeater {
            model: [0.055, 0.043, 0.031, 0.019]

            Rectangle {
                required property int index
                required property real modelData
                readonly property int ring: index + 1

                x: slice.shade - ring
                y: slice._straight ? 0 : slice.cardTop - ring + 2
                width: slice.width - 2 * slice.shade + 2 * ring
                height: slice._straight ? slice.height : slice.cardBottom - slice.cardTop + 2 * ring
                radius: slice._straight ? 0 : slice.radius + ring
                color: Qt.rgba(0, 0, 0, modelData)
            }
        }
        Rectangle {
            x: slice.shade
            y: slice.cardTop
            width: slice.width - 2 * slice.shade
            height: slice.cardBottom - slice.cardTop
            radius: slice._straight ? 0 : slice.radius
            color: "white"
        }
    }

    Component {
        id: pairComponent

        Rectangle {
            id: pair

            property alias roundTop: drawn.roundTop
            property alias roundBottom: drawn.roundBottom
            property alias sliceWidth: drawn.width
            property alias sliceHeight: drawn.height
            readonly property alias drawn: drawn
            readonly property alias reference: reference

            width: 2 * sliceWidth + 30
            height: sliceHeight + 20
            color: Theme.frame

            CardSlice {
                id: drawn
                x: 10
                y: 10
            }
            ReferenceSlice {
                id: reference
                x: drawn.width + 20
                y: 10
                width: drawn.width
                height: drawn.height
                roundTop: drawn.roundTop
                roundBottom: drawn.roundBottom
            }
        }
    }

    function test_drawsWhatTheRectanglesDraw_data() {
        return [
            {tag: "straight", top: false, bottom: false, w: 300, h: 42},
            {tag: "rounded top", top: true, bottom: false, w: 300, h: 52},
            {tag: "rounded bottom", top: false, bottom: true, w: 300, h: 48},
            {tag: "both ends", top: true, bottom: true, w: 300, h: 60},
            {tag: "narrow and low", top: true, bottom: true, w: 20, h: 14},
            {tag: "narrower than its shadow", top: false, bottom: true, w: 9, h: 30},
        ]
    }

    function test_drawsWhatTheRectanglesDraw(data) {
        const pair = createTemporaryObject(pairComponent, testCase, {
            roundTop: data.top, roundBottom: data.bottom, sliceWidth: data.w, sliceHeight: data.h
        })
        verify(pair)
        compare(pair.drawn.clip, pair.reference.clip)
        waitForRendering(pair)
        const image = grabImage(pair)
        const offset = pair.reference.x - pair.drawn.x
        // The slice's own box and the shadow's reach beyond it.
        for (let y = 0; y < pair.height; ++y) {
            for (let x = 0; x < data.w + 20; ++x) {
                const left = image.pixel(x, y)
                const right = image.pixel(x + offset, y)
                if (!Qt.colorEqual(left, right))
                    fail("pixel " + (x - 10) + "," + (y - 10) + ": " + left + ", drawn with Rectangles "
                         + right)
            }
        }
    }

    function test_aTurnOfItsEndsRedraws() {
        const pair = createTemporaryObject(pairComponent, testCase, {
            roundTop: true, roundBottom: false, sliceWidth: 200, sliceHeight: 40
        })
        verify(pair)
        waitForRendering(pair)
        pair.roundTop = false
        pair.roundBottom = true
        pair.sliceHeight = 44
        compare(pair.drawn.clip, true)
        waitForRendering(pair)
        const image = grabImage(pair)
        const offset = pair.reference.x - pair.drawn.x
        for (let y = 0; y < pair.height; ++y) {
            for (let x = 0; x < 220; ++x) {
                if (!Qt.colorEqual(image.pixel(x, y), image.pixel(x + offset, y)))
                    fail("pixel " + (x - 10) + "," + (y - 10))
            }
        }
    }
}
