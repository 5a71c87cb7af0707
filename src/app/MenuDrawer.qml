import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// The side drawer: who made the program, its settings, and its version.
Drawer {
    id: drawer
    objectName: "menuDrawer"
    // What a screen reader says as it opens, rather than its first label:
    // the name of the item that stands for the popup (a popup is no item,
    // and takes no Accessible properties itself).
    Binding {
        target: drawer.contentItem ? drawer.contentItem.parent : null
        property: "Accessible.name"
        value: "Menu"
    }

    width: 400
    edge: Qt.LeftEdge
    // Opened from the keyboard, it takes the focus; closed, it gives it back.
    focus: true

    // Plain rectangles: the style's card is a layer with a shader effect,
    // which the software scene graph draws as nothing.
    background: PopupBackground {
        radius: 0
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            color: Theme.accent

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8

                AppToolButton {
                    id: drawerClose
                    objectName: "drawerCloseButton"
                    Layout.alignment: Qt.AlignRight | Qt.AlignTop
                    icon.source: Theme.icon("close")
                    icon.color: "black"
                    focus: true
                    Accessible.name: "Fermer le menu"
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: drawer.close()

                    SideToolTip {
                        control: drawerClose
                        text: "Fermer le menu"
                    }
                    FocusMark {}
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    // The outlined rocket, white at 30 %, behind the credit line.
                    Image {
                        anchors.centerIn: parent
                        width: 100
                        height: 100
                        source: Theme.icon("rocket")
                        sourceSize.width: 200
                        sourceSize.height: 200
                        opacity: 0.3
                        Accessible.ignored: true
                    }
                    Label {
                        anchors.centerIn: parent
                        width: parent.width - 16
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: "Conçu et réalisé par l’équipe Orvet"
                        color: "black"
                        font.pixelSize: 18
                        font.weight: Font.Medium
                    }
                }
            }
        }

        // A button drawn as a menu entry: an action, not an entry of a list.
        AbstractButton {
            id: clearHistory
            objectName: "clearHistoryEntry"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: "Effacer l’historique"
            enabled: QueryHistory.count > 0
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            padding: 16
            topPadding: 0
            bottomPadding: 0
            Accessible.description: "Oublie les recherches gardées sur cet ordinateur"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: QueryHistory.clear()

            contentItem: Label {
                text: clearHistory.text
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: clearHistory.enabled ? clearHistory.Material.foreground : clearHistory.Material.hintTextColor
            }

            // Plain colours rather than the style's ripple, which the
            // software scene graph draws elsewhere in the window.
            background: Rectangle {
                implicitHeight: clearHistory.Material.delegateHeight
                color: clearHistory.enabled && (clearHistory.down || clearHistory.hovered || clearHistory.visualFocus)
                       ? clearHistory.Material.rippleColor : "transparent"
            }

            FocusMark {}
        }

        AppSwitch {
            id: autostartSwitch
            objectName: "autostartSwitch"
            Layout.fillWidth: true
            Layout.margins: 16
            text: "Lancer Orvet à l’ouverture de session"
            checked: Autostart.enabled
            focusPolicy: Qt.StrongFocus
            Accessible.name: text
            Keys.onReturnPressed: { toggle(); toggled() }
            Keys.onEnterPressed: { toggle(); toggled() }
            onToggled: {
                Autostart.enabled = checked
                // A change the system refused puts the switch back.
                checked = Qt.binding(() => Autostart.enabled)
            }

            FocusMark {}
        }

        Label {
            objectName: "autostartError"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: Autostart.errorString !== ""
            text: Autostart.errorString
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
        }

        Item {
            Layout.fillHeight: true
        }

        Label {
            objectName: "versionLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            text: "Version 1.0.0.0"
        }
    }
}
