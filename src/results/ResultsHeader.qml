import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The count line over the results, "n résultat(s) affiché(s) sur m
// trouvé(s)", and "Voir plus de résultats" while more hits are found than
// loaded. The page asks for the page; the keys that leave the button are
// the page's to follow.
RowLayout {
    id: header
    objectName: "header"

    // Hits shown (passing the guide filter), and found by the server (a
    // 64-bit count, held as a real).
    required property int shownCount
    required property real numFound
    required property bool canLoadMore
    // The count line as read, for the page to announce.
    readonly property alias text: headerText.text
    readonly property bool loadMoreShown: loadMoreButton.visible
    readonly property bool loadMoreFocused: loadMoreButton.activeFocus

    signal loadMoreClicked
    // Down, Up and Left from "Voir plus de résultats".
    signal downPressed
    signal upPressed
    signal leftPressed

    // The keyboard on "Voir plus de résultats", its focus mark shown.
    function focusLoadMore() {
        loadMoreButton.forceActiveFocus(Qt.TabFocusReason)
    }

    spacing: 12

    Label {
        id: headerText
        objectName: "headerText"
        Layout.alignment: Qt.AlignVCenter
        text: header.shownCount + " résultat(s) affiché(s) sur "
              + Math.round(header.numFound) + " trouvé(s)"
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.bold: true
    }

    Button {
        id: loadMoreButton
        objectName: "loadMoreButton"
        Layout.alignment: Qt.AlignVCenter
        visible: header.canLoadMore
        text: "Voir plus de résultats"
        flat: true
        font.capitalization: Font.MixedCase
        Material.foreground: Theme.blue
        focusPolicy: Qt.StrongFocus
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Keys.onDownPressed: header.downPressed()
        Keys.onUpPressed: header.upPressed()
        Keys.onLeftPressed: header.leftPressed()
        onClicked: header.loadMoreClicked()

        background: Rectangle {
            implicitHeight: 36
            radius: 4
            color: loadMoreButton.hovered ? Theme.rowCurrent : "transparent"
            border.width: loadMoreButton.visualFocus ? 2 : 0
            border.color: Theme.focusMark
        }
    }

    Item {
        Layout.fillWidth: true
    }
}
