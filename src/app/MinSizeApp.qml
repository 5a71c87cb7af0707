import QtQuick
import Orvet

// The compact view: the mascot on dark blue. One click or one double click
// brings the full size back, exactly once; dragging moves the window. The
// mascot holds the keyboard focus: Enter or Space brings the full size back.
Rectangle {
    id: view

    // The picture's preferred size.
    property real preferredWidth: 120
    property real preferredHeight: 120
    // A key was pressed here: the focus mark shows from then on.
    property bool _keyboardUsed: false

    signal toggle()

    color: Theme.darkBlue
    Accessible.role: Accessible.Button
    Accessible.name: "Agrandir Orvet"

    activeFocusOnTab: true
    Component.onCompleted: forceActiveFocus()
    Keys.onReturnPressed: view.toggle()
    Keys.onEnterPressed: view.toggle()
    Keys.onSpacePressed: view.toggle()
    Keys.onPressed: event => {
        _keyboardUsed = true
        event.accepted = event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
    }

    Image {
        anchors.fill: parent
        source: Theme.assets + "mascotte.png"
        // Decoded once at the square's own size (twice, for dense screens),
        // whatever size the window has while it shrinks.
        sourceSize.width: view.preferredWidth * 2
        sourceSize.height: view.preferredHeight * 2
        fillMode: Image.PreserveAspectFit
    }

    Rectangle {
        objectName: "mascotFocusMark"
        anchors.fill: parent
        color: "transparent"
        border.width: 2
        border.color: Theme.accentOpaque
        visible: view.activeFocus && view._keyboardUsed
    }

    ShellDragArea {
        id: dragArea
        objectName: "mascotArea"
        anchors.fill: parent
        maximizeOnDoubleClick: false
        // A single click waits for the double-click interval, so that a
        // double click switches once and not twice. A drag is no click.
        onClicked: {
            if (!dragArea.moved)
                singleClick.restart()
        }
        onDoubleClicked: {
            singleClick.stop()
            view.toggle()
        }
    }

    Timer {
        id: singleClick
        interval: AppShell.doubleClickInterval
        onTriggered: view.toggle()
    }
}
