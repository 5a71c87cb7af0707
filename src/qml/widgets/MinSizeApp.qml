import QtQuick
import Orvet

// The compact view: the mascot on dark blue. One click or one double click
// brings the full size back, exactly once; dragging moves the window.
Rectangle {
    id: view

    // The picture's preferred size.
    property real preferredWidth: 120
    property real preferredHeight: 120

    signal toggle()

    color: Theme.darkBlue
    Accessible.role: Accessible.Button
    Accessible.name: "Agrandir Orvet"

    Image {
        anchors.fill: parent
        source: Theme.assets + "mascotte.png"
        sourceSize.width: Math.max(view.preferredWidth, view.width) * 2
        sourceSize.height: Math.max(view.preferredHeight, view.height) * 2
        fillMode: Image.PreserveAspectFit
    }

    WindowDragArea {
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
