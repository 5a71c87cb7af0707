import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T

// A transient message at the bottom of the window (or where `y` puts it) for 3 seconds: a title and
// a text, in white on dark grey. A popup, so that it shows over an open
// dialog too; it never takes the keyboard. Plain rectangles: every scene
// graph draws it the same.
Popup {
    id: bar
    objectName: "messageBar"

    property string title: ""
    property string text: ""

    // Shows the message anew, even with the same text.
    function show(title: string, text: string) {
        bar.title = title
        bar.text = text
        hideTimer.restart()
        if (!opened)
            open()
        // Told once to a screen reader, which reads an alert's new name
        // inside a popup as nothing.
        announcer.announce(bar.title + (bar.text !== "" ? " : " + bar.text : ""))
    }

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(480, parent.width - 32) : 480
    padding: 12
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    enter: null
    exit: null

    background: Rectangle {
        radius: 4
        color: "#323232"
    }

    onAboutToHide: announcer.hush()
    // Hushed before it goes too (see Announcer.hush).
    Component.onDestruction: announcer.hush()

    // Outside the popup, which hides it unseen when it closes, and outside
    // the overlay, which an item of its own keeps shown over the window, in
    // the way of the mouse: in the window's content under it.
    Announcer {
        id: announcer
        objectName: "messageAnnouncer"
        parent: bar.parent ? bar.parent.parent : null
    }

    contentItem: Column {
        spacing: 2
        // Told by the announcer: the labels would say it again.
        Accessible.ignored: true

        Label {
            objectName: "messageTitle"
            width: parent.width
            text: bar.title
            textFormat: Text.PlainText
            color: "white"
            font.bold: true
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "messageText"
            width: parent.width
            visible: bar.text !== ""
            text: bar.text
            textFormat: Text.PlainText
            color: "white"
            wrapMode: Text.WordWrap
        }
    }

    Timer {
        id: hideTimer
        objectName: "messageTimer"
        interval: 3000
        onTriggered: bar.close()
    }
}
