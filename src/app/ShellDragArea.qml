import QtQuick
import Orvet

// A window-drag region that moves and maximises the application's window.
WindowDragArea {
    onMoveRequested: pressPosition => AppShell.startWindowMove(pressPosition)
    onMaximizeRequested: AppShell.toggleMaximized()
}
