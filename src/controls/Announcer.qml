import QtQuick

// Tells a screen reader a short message without moving the keyboard: the
// number of results after a search or a new page, a find bar's count. Qt
// Quick 6.4 has no live region; what reaches AT-SPI as an event that screen
// readers read out is a notification object that shows, its message as its
// name (Orca reads a notification when it shows). Shown anew each time, so
// that the same message is read again. Nothing is drawn.
Item {
    id: announcer

    // The last message told.
    property string message: ""

    function announce(text: string) {
        if (text === "")
            return
        message = text
        visible = false
        visible = true
    }

    // Hidden without a word: before its view goes, since Qt Quick shows an
    // item anew as its parent is destroyed, which would tell the last
    // message again.
    function hush() {
        visible = false
    }

    width: 1
    height: 1
    visible: false
    Accessible.role: Accessible.Notification
    Accessible.name: message
}
