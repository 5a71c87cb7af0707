import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// One guide of the side bar: logo, key in the guide's colour, number of hits
// and, when selected, a bar in the guide's colour under the row. A guide
// missing from the referential, and the "ASS" guide, take no space at all.
AbstractButton {
    id: row

    required property string guideKey
    required property SocModelObject socInfo
    required property int count
    required property bool selected

    objectName: "guideRow_" + guideKey

    readonly property string _lib: socInfo ? socInfo.label(guideKey) : ""
    // Compared with the label as the server sends it, before any decoding.
    readonly property bool shown: socInfo !== null && socInfo.hasCategory(guideKey)
                                  && _lib !== "ASS (acc&egrave;s accompagnement)"
    readonly property color guideColor: socInfo ? socInfo.colorOf(guideKey) : Theme.grey
    readonly property string tooltipText: TextTools.decodeBasic(_lib)

    visible: shown
    height: shown ? implicitHeight : 0
    implicitHeight: 62
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 6
    leftPadding: 8
    rightPadding: 8

    ToolTip.visible: shown && (hovered || visualFocus)
    ToolTip.delay: hovered ? 500 : 0
    ToolTip.text: tooltipText
    Accessible.role: Accessible.Button
    Accessible.name: guideKey.toUpperCase() + (tooltipText !== "" ? ", " + tooltipText : "")
                     + ", " + count + " résultat(s)"
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        color: row.visualFocus ? "#E3F2FD" : row.hovered ? "#F5F5F5" : "transparent"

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
            source: row.shown && row.socInfo ? row.socInfo.logo(row.guideKey) : ""
            letter: row.guideKey.charAt(0).toUpperCase()
        }

        Text {
            objectName: "guideKey"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: row.guideKey.toUpperCase()
            textFormat: Text.PlainText
            color: row.guideColor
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
            // through the engine's disk-cached network access.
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
                color: Theme.grey
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }
        }
    }

    // The number of hits: white on the guide's colour, round (radius 12).
    component CountBadge: Rectangle {
        property alias text: countLabel.text

        objectName: "countBadge"
        implicitWidth: Math.max(24, countLabel.implicitWidth + 10)
        implicitHeight: 24
        radius: 12

        Text {
            id: countLabel
            objectName: "countText"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 12
        }
    }
}
