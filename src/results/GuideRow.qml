import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Orvet

// One guide of the side bar: logo, key in the guide's colour, number of hits
// and, when selected, a bar in the guide's colour under the row. The model
// gives no row to the "ASS" guide.
T.RadioButton {
    id: row

    required property string guideKey
    required property string keyText
    required property string label
    required property string logo
    required property color guideColor
    required property int count
    required property bool selected

    readonly property bool current: ListView.isCurrentItem && ListView.view !== null
                                    && ListView.view.activeFocus

    objectName: "guideRow_" + guideKey

    implicitHeight: 62
    // The list takes the keyboard (Up, Down, Enter, Space); rows are for the mouse.
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    padding: 6
    leftPadding: 8
    rightPadding: 8

    // Shown as written: the tooltip reads no markup.
    readonly property string tip: label

    // Over this row's own key and count, right of its logo: above or below
    // it would cover the guides beside, right of the side bar the hits.
    Loader {
        id: guideTip
        anchors.fill: parent
        active: row.label !== "" && (row.hovered || row.current)
        sourceComponent: BesideToolTip {
            objectName: "guideToolTip"
        }
    }
    Binding {
        target: guideTip.item
        property: "x"
        value: row.leftPadding + 50 + 4
        when: guideTip.item !== null
    }
    Binding {
        target: guideTip.item
        property: "maxWidth"
        value: row.width - row.leftPadding - 50 - 4 - 2
        when: guideTip.item !== null
    }
    Binding {
        target: guideTip.item
        property: "text"
        value: row.tip
        when: guideTip.item !== null
    }
    Binding {
        target: guideTip.item
        property: "delay"
        value: row.hovered ? 500 : 0
        when: guideTip.item !== null
    }
    // One choice among the guides and "Tous les Socles": a radio button
    // (its role is the control's), checked while selected, which a screen
    // reader reads as selected or not; the page, not a press, changes it.
    // The marked row, when the list has the keyboard, is the one a screen
    // reader follows.
    checkable: false
    autoExclusive: false
    checked: selected
    Accessible.name: keyText + (label !== "" ? ", " + label : "") + ", " + count + " résultat(s)"
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.focused: current

    background: Rectangle {
        color: row.current ? Theme.rowCurrent : row.hovered ? Theme.rowHover : "transparent"
        radius: 4
        border.width: row.current ? 2 : 0
        border.color: Theme.focusMark

        // The selection mark.
        Rectangle {
            objectName: "selectionBar"
            visible: row.selected
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            height: 3
            radius: 1.5
            color: row.guideColor
        }
    }

    contentItem: RowLayout {
        spacing: 8

        GuideLogo {
            Layout.preferredWidth: 50
            Layout.preferredHeight: 50
            Layout.alignment: Qt.AlignVCenter
            source: row.logo ? "image://logo/" + row.logo : ""
            letter: row.guideKey.charAt(0).toUpperCase()
        }

        Text {
            objectName: "guideKey"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: row.keyText
            textFormat: Text.PlainText
            // Large text: 3:1 at least on the bar, darker when the guide's
            // colour is too light for it.
            color: Contrast.readableOn(row.guideColor, Theme.frame, 3)
            font.pixelSize: 24
            font.weight: Font.DemiBold
            // A longer key is drawn a little smaller before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 16
            elide: Text.ElideRight
        }

        CountBadge {
            Layout.alignment: Qt.AlignVCenter
            visible: row.count > 0
            color: row.guideColor
            textColor: Contrast.textOn(row.guideColor)
            text: row.count
        }
    }

    // The guide's logo, 50 by 50, or in its place, when it cannot be fetched
    // or read, a neutral disc with the key's first letter.
    component GuideLogo: Item {
        property alias source: logo.source
        property alias letter: letterText.text

        Image {
            id: logo
            objectName: "logo"
            anchors.fill: parent
            // Only the rows on screen are built, so only their logos load,
            // from the logos' cache (fetched once, kept on disk).
            sourceSize.width: 50
            sourceSize.height: 50
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            Accessible.ignored: true
        }

        Rectangle {
            objectName: "logoPlaceholder"
            anchors.fill: parent
            visible: logo.status !== Image.Ready
            radius: width / 2
            color: "#EEEEEE"
            border.color: "#E0E0E0"

            Text {
                id: letterText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }
        }
    }

    // The number of hits on the guide's colour, round (radius 12), in white
    // or in black where white would not read.
    component CountBadge: Rectangle {
        property alias text: countLabel.text
        property alias textColor: countLabel.color

        objectName: "countBadge"
        implicitWidth: Math.max(24, countLabel.implicitWidth + 10)
        implicitHeight: 24
        radius: 12

        Text {
            id: countLabel
            objectName: "countText"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font.pixelSize: 12
        }
    }
}
