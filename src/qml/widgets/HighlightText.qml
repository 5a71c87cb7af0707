import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// One hit in a result group card: the guide badge, the button that shows or
// hides the hit's text, and the title with the query's words highlighted. A
// tap on the title opens the hit in the portal and shrinks the window. The
// open text is selectable, six lines high at most, and its context menu opens
// the whole text in a dialog.
//
// `hitId` is the hit's `id` (a QML object cannot have a property named id).
Item {
    id: entry

    required property string text
    required property string query
    required property string hitId
    required property string socShortS
    required property string objTypShortS
    required property real objParentIdI
    required property string content

    // The open flag lives in ExpansionController under the hit's id, so that
    // it outlives this view; reading the map makes the binding follow it.
    readonly property bool open: {
        void ExpansionController.expandedHighlights
        return ExpansionController.isExpandedHighlight(hitId)
    }

    // The dialog opened by openDialog(), while it is open (the reference
    // becomes null when the dialog destroys itself on closing).
    property FullTextDialog fullTextDialog: null

    // True from a press of the button to the end of the height animation;
    // other height changes (first layout, width) are not animated.
    property bool _animating: false

    readonly property SocModelObject _socInfo: SocInfoController.socInfo
    readonly property color _guideColor: _socInfo ? _socInfo.colorOf(socShortS) : Theme.grey
    readonly property string _guideLabel: _socInfo && _socInfo.hasCategory(socShortS)
                                          ? TextTools.decodeFull(_socInfo.label(socShortS)) : ""
    readonly property int _spacing: 8

    function openDialog() {
        if (fullTextDialog)
            return
        fullTextDialog = dialogComponent.createObject(entry.Window.contentItem, {
            content: entry.content,
            query: entry.query,
            socShortS: entry.socShortS,
            objTypShortS: entry.objTypShortS,
            objParentIdI: entry.objParentIdI
        })
        fullTextDialog.open()
    }

    function _handleLinkTap() {
        // Neither is waited for.
        RechercheController.startOpenLesSocles(socShortS, objTypShortS, objParentIdI)
        ParametreController.startToggleWindowSize()
    }

    function _toggle() {
        _animating = true
        ExpansionController.setExpandedHighlight(hitId, !open)
    }

    implicitWidth: row.implicitWidth
    // While closing, the text stays until the height has shrunk over it.
    implicitHeight: row.height + (open && body.item ? _spacing + body.height : 0)
    height: implicitHeight
    // Grows and shrinks from the top edge.
    clip: _animating

    Behavior on height {
        enabled: entry._animating
        NumberAnimation {
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }

    // Ends the toggle even when the height had nothing to animate.
    Timer {
        interval: 320
        running: entry._animating
        onTriggered: entry._animating = false
    }

    // The dialog is modal: the entry only goes with the whole screen (the
    // window shrinks), and its dialog with it.
    Component.onDestruction: {
        if (fullTextDialog)
            fullTextDialog.destroy()
    }

    RowLayout {
        id: row
        width: parent.width
        spacing: 4

        Rectangle {
            id: badge
            objectName: "badge"
            Layout.alignment: Qt.AlignVCenter
            // One width for the usual keys, so that the titles line up.
            implicitWidth: Math.max(64, badgeLabel.implicitWidth + 12)
            implicitHeight: 24
            radius: 4
            color: entry._guideColor

            Text {
                id: badgeLabel
                anchors.centerIn: parent
                text: entry.socShortS.toUpperCase()
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 14
                font.bold: true
            }

            HoverHandler {
                id: badgeHover
            }

            ToolTip.visible: badgeHover.hovered && entry._guideLabel !== ""
            ToolTip.text: entry._guideLabel
            Accessible.role: Accessible.StaticText
            Accessible.name: entry._guideLabel !== "" ? entry._guideLabel : badgeLabel.text
        }

        ToolButton {
            id: toggleButton
            objectName: "toggleButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 36
            implicitHeight: 36
            padding: 6
            icon.source: Theme.icon(entry.open ? "remove_circle" : "add_circle")
            icon.color: Theme.blue
            icon.width: 22
            icon.height: 22
            focusPolicy: Qt.StrongFocus
            ToolTip.visible: hovered || visualFocus
            ToolTip.delay: hovered ? 500 : 0
            ToolTip.text: entry.open ? "Cacher" : "Voir plus"
            Accessible.name: ToolTip.text
            Keys.onReturnPressed: entry._toggle()
            Keys.onEnterPressed: entry._toggle()
            onClicked: entry._toggle()
        }

        AbstractButton {
            id: titleButton
            objectName: "titleButton"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Link
            Accessible.name: entry.text
            Keys.onReturnPressed: entry._handleLinkTap()
            Keys.onEnterPressed: entry._handleLinkTap()
            onClicked: entry._handleLinkTap()

            contentItem: Text {
                objectName: "title"
                // Escaped server text with the highlight runs: never AutoText.
                text: TextTools.highlighted(entry.text, entry.query)
                textFormat: Text.StyledText
                font.pixelSize: 16
                font.bold: true
                font.underline: titleButton.hovered || titleButton.visualFocus
                color: "black"
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                verticalAlignment: Text.AlignVCenter
            }
            background: null

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }

    Loader {
        id: body
        y: row.height + entry._spacing
        width: parent.width
        // Kept while the closing animation runs, so that the text slides away.
        active: entry.open || entry._animating
        Component.onCompleted: setSource(Qt.resolvedUrl("HighlightBody.qml"), {entry: entry})
    }

    Component {
        id: dialogComponent

        FullTextDialog {}
    }
}
