import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The full-size screen: title bar, side drawer, search box, then the
// instructions banner until the first search and the results afterwards.
FocusScope {
    id: screen

    signal toggle()

    // Puts the keyboard focus in the search field, its text selected or not.
    function focusSearchField(selectAll) {
        if (drawer.visible)
            drawer.close()
        search.searchBox.focusField(selectAll)
    }

    // Escape steps back: an open popup closes itself first (menus, dialogs);
    // then the drawer closes; from anywhere else (the results, the title
    // bar) the keyboard goes back to the search field; there the field's
    // selection goes, and last the window shrinks to the mascot.
    Keys.onEscapePressed: {
        if (drawer.visible)
            drawer.close()
        else if (!search.searchBox.fieldHasFocus)
            focusSearchField(false)
        else if (search.searchBox.hasSelection)
            search.searchBox.clearSelection()
        else
            screen.toggle()
    }

    // Up from the top of the results, or Escape there: back to the field.
    Connections {
        target: WidgetReponsesTrouvesState.globalKey
        ignoreUnknownSignals: true
        function onLeftUpward() {
            screen.focusSearchField(false)
        }
    }

    // From anywhere in the window, the open drawer included.
    Shortcut {
        sequences: ["Ctrl+L", "F6"]
        context: Qt.ApplicationShortcut
        onActivated: screen.focusSearchField(true)
    }

    // A dialog or the side menu is open over the screen: behind a modal,
    // assistive technology finds nothing, as the mouse and the keyboard don't.
    readonly property bool _modalOpen: drawer.visible
        || (WidgetReponsesTrouvesState.globalKey !== null
            && WidgetReponsesTrouvesState.globalKey.fullTextDialog !== null)

    AccessibleRegion {
        objectName: "screenRegion"
        anchors.fill: parent
        covered: screen._modalOpen

        // The whole screen moves the window.
        ShellDragArea {
            anchors.fill: parent
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.frame
            border.color: "#D0D0D0"
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0

            CustomAppBar {
                Layout.fillWidth: true
                onMinimize: screen.toggle()
                onMenuRequested: drawer.open()
                onCloseRequested: AppShell.closeApplication()
                onMoveRequested: pressPosition => AppShell.startWindowMove(pressPosition)
                onMaximizeRequested: AppShell.toggleMaximized()
            }

            Item {
                id: body
                Layout.fillWidth: true
                Layout.fillHeight: true

                // Drags the window too, but a double click here does nothing.
                ShellDragArea {
                    objectName: "bodyDragArea"
                    anchors.fill: parent
                    maximizeOnDoubleClick: false
                }

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    RechercheSection {
                        id: search
                        Layout.fillWidth: true
                    }

                    Loader {
                        objectName: "bodyContent"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        sourceComponent: RechercheController.isFirstSearch ? banner : results
                    }
                }
            }
        }
    }

    Component {
        id: banner

        ScrollView {
            id: bannerRegion
            objectName: "bannerRegion"
            contentWidth: availableWidth
            contentHeight: consignes.implicitHeight + 32
            clip: true

            Binding {
                target: bannerRegion.ScrollBar.vertical
                property: "Accessible.name"
                value: "Faire défiler les consignes"
            }
            Binding {
                target: bannerRegion.ScrollBar.horizontal
                property: "Accessible.name"
                value: "Faire défiler les consignes horizontalement"
            }

            // The free space around the banner moves the window as well: the
            // scrolling region would otherwise keep those presses.
            Item {
                width: bannerRegion.availableWidth
                height: Math.max(bannerRegion.contentHeight, bannerRegion.availableHeight)

                ShellDragArea {
                    objectName: "bannerDragArea"
                    anchors.fill: parent
                    maximizeOnDoubleClick: false
                }

                ConsignesSection {
                    id: consignes
                    x: 16
                    y: 16
                    width: parent.width - 32
                }
            }
        }
    }

    Component {
        id: results

        ResultatsSection {
            objectName: "resultsRegion"
        }
    }

    MenuDrawer {
        id: drawer
        height: screen.height
        // Opened with the mouse, it leaves the keyboard nowhere once closed:
        // back to the field rather than a window where no key does anything.
        onClosed: {
            if (!screen.activeFocus)
                screen.focusSearchField(false)
        }
    }
}
