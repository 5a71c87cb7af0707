import QtQuick
import QtTest
import Orvet

// A long text without a paragraph break, cut into blocks: every block's last
// line reaches the right edge as the lines within do; only the text's end
// stops short.
TestCase {
    id: testCase
    name: "TextBlockLines"
    when: windowShown
    visible: true
    width: 500
    height: 700

    // No sentence ends: the blocks are cut between words, mid-sentence.
    readonly property string words: "paie service paie des pour dossier les congés agent "

    Component {
        id: textComponent
        TextBlocksView {
            width: 412
            height: 20000
            textRightPadding: 12
            blocks: TextBlocks {
                text: testCase.words.repeat(160) + "fin"
                query: "paie"
            }
        }
    }

    // Natural widths in the blocks' font, whatever fonts the system has.
    TextMetrics {
        id: metrics
        font.pixelSize: 16
    }
    function naturalWidth(text: string): real {
        metrics.text = text
        return metrics.advanceWidth
    }

    function test_lastLinesJustified_data() {
        return [
            {tag: "narrow", width: 300},
            {tag: "wide", width: 412},
            {tag: "wider: a lone word would end a block", width: 530},
            {tag: "widest", width: 610},
        ]
    }

    function test_lastLinesJustified(data) {
        const view = createTemporaryObject(textComponent, testCase, {width: data.width + 12})
        verify(view)
        const count = view.blocks.count
        verify(count >= 3, "blocks: " + count)
        for (let i = 0; i < count; ++i) {
            view.positionViewAtIndex(i, ListView.Beginning)
            let block = null
            tryVerify(() => (block = view.itemAtIndex(i)) !== null, 2000, "block " + i)
            tryVerify(() => block.lineCount > 1)
            wait(50) // its last line looked at, and set again if need be
            compare(block.endsParagraph, i === count - 1, "block " + i)
            // Positions are cursor places: the end of the block's words.
            const end = block.positionToRectangle(block.shownLength)
            const first = block.positionToRectangle(0)
            verify(end.y + end.height >= block.contentHeight - block._fillerHeight - 1,
                   "block " + i + ": its words end on its last line")
            verify(first.x < 1, "block " + i + " starts a line")
            const lineStart = block.positionAt(0, end.y + end.height / 2)
            const lastLine = block.getText(lineStart, block.shownLength).trim()
            if (lastLine.indexOf(" ") < 0) {
                // One word alone: its letters are not spread over the line.
                const wordWidth = end.x - block.positionToRectangle(lineStart).x
                verify(wordWidth < naturalWidth(lastLine) + 2,
                       "a lone word as written: " + wordWidth + " for " + naturalWidth(lastLine))
            } else if (i < count - 1) {
                verify(end.x > data.width - 2,
                       "block " + i + " ends its last line at the edge: " + end.x)
            } else {
                // Set as written: one plain space before "fin".
                const space = block.positionToRectangle(block.shownLength - 3).x
                              - block.positionToRectangle(block.shownLength - 4).x
                verify(space > 0 && space < naturalWidth(" ") + 1,
                       "the text's end is not stretched: " + space + " for " + naturalWidth(" "))
            }
        }
    }
}
