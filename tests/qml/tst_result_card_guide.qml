import QtQuick
import QtQuick.Controls
import QtTest
import Orvet

// A group card's header and a guide of the side bar on their own, given their
// values directly as their lists' models would: what they show and the
// request they send. No model, list, page or controller is involved.
Item {
    id: root
    width: 800
    height: 400

    Component {
        id: cardComponent

        ExpandableCard {
            width: 760
        }
    }

    Component {
        id: guideComponent

        GuideRow {
            width: 189
        }
    }

    TestCase {
        name: "GroupCardAlone"
        when: windowShown

        function test_card_data() {
            return [
                {tag: "open", open: true, tip: "Réduire"},
                {tag: "closed", open: false, tip: "Déplier"}
            ]
        }

        function test_card(data) {
            const card = createTemporaryObject(cardComponent, root, {
                index: 0,
                groupTitle: "Fiche proc&eacute;dure",
                headerText: "Fiche procédure (2)",
                cardOpen: data.open,
                firstGroup: true,
                lastInGroup: !data.open
            })
            verify(card)
            const header = findChild(card, "cardHeader")
            compare(header.text, "Fiche procédure (2)")
            compare(header.textFormat, Text.PlainText)
            // Open or closed is the state of a toggle, the name the same.
            compare(card.Accessible.name, "Fiche procédure (2)")
            compare(card.Accessible.checkable, true)
            compare(card.Accessible.checked, data.open)
            const toggle = findChild(card, "cardToggle")
            compare(toggle.tip, data.tip)
            compare(toggle.Accessible.name, "Voir le groupe : Fiche procédure (2)")
            compare(toggle.checked, data.open)

            const spy = createTemporaryObject(spyComponent, root, {target: card, signalName: "toggleRequested"})
            mouseClick(toggle)
            compare(spy.count, 1)
            // The page decides: the card is drawn as it is given.
            compare(card.cardOpen, data.open)
        }

        function test_cardGapBetweenGroups() {
            const first = createTemporaryObject(cardComponent, root, {
                index: 0, groupTitle: "A", headerText: "A (1)", cardOpen: true,
                firstGroup: true, lastInGroup: false
            })
            const next = createTemporaryObject(cardComponent, root, {
                index: 2, groupTitle: "B", headerText: "B (1)", cardOpen: true,
                firstGroup: false, lastInGroup: false
            })
            compare(first.topGap, 0)
            compare(next.topGap, 12)
            compare(next.height, first.height + 12)
        }
    }

    TestCase {
        name: "GuideRowAlone"
        when: windowShown

        function makeRow(values) {
            const row = createTemporaryObject(guideComponent, root, Object.assign({
                guideKey: "CONG",
                keyText: "CONG",
                label: "Congés & absences",
                logo: "",
                guideColor: "#1E88E5",
                count: 3,
                selected: false
            }, values || {}))
            verify(row)
            return row
        }

        function test_row_data() {
            return [
                {tag: "hits, not selected", values: {}, badge: true, bar: false,
                 name: "CONG, Congés & absences, 3 résultat(s)"},
                {tag: "selected", values: {selected: true}, badge: true, bar: true,
                 name: "CONG, Congés & absences, 3 résultat(s)"},
                {tag: "no hit", values: {count: 0}, badge: false, bar: false,
                 name: "CONG, Congés & absences, 0 résultat(s)"},
                {tag: "no label", values: {label: ""}, badge: true, bar: false,
                 name: "CONG, 3 résultat(s)"}
            ]
        }

        function test_row(data) {
            const row = makeRow(data.values)
            compare(row.objectName, "guideRow_CONG")
            const key = findChild(row, "guideKey")
            compare(key.text, "CONG")
            compare(key.color, Qt.color("#1E88E5"))
            const badge = findChild(row, "countBadge")
            compare(badge.visible, data.badge)
            if (data.badge)
                compare(findChild(badge, "countText").text, "3")
            compare(findChild(row, "selectionBar").visible, data.bar)
            compare(row.Accessible.name, data.name)
            // Selected is a state, not a word of the name.
            compare(row.Accessible.selected, data.bar)
            // The tooltip shows the label as written, markup and all.
            compare(row.tip, data.values.label !== undefined ? data.values.label : "Congés & absences")
            // Without a logo, the key's first letter in its place.
            compare(findChild(row, "logoPlaceholder").visible, true)
        }

        function test_clickAsksForTheGuide() {
            const row = makeRow()
            const spy = createTemporaryObject(spyComponent, root, {target: row, signalName: "clicked"})
            mouseClick(row)
            compare(spy.count, 1)
            compare(row.selected, false) // the page selects
        }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }
}
