import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// Offered when the update server publishes another version: download, verify
// and run its installer. There is no way back to the search screen.
//
// While the installer runs, the window has shrunk to the compact square: the
// screen then shows the mascot and a short text instead of its full layout,
// which that square would cut.
Rectangle {
    id: screen

    // The download's controls do not fit, once the download has started
    // (before, the button is always there, however small the window).
    readonly property bool compact: UpdateController.isDownloading
                                    && (width < downloadArea.implicitWidth + 2 * _margin
                                        || height < bar.implicitHeight + downloadArea.implicitHeight
                                           + 2 * _margin)
    readonly property real _margin: 16

    // What its title bar and its compact square ask of the window, for
    // whoever shows the screen: as CustomAppBar's.
    signal closeRequested()
    signal moveRequested(point pressPosition)
    signal maximizeRequested()

    color: compact ? Theme.darkBlue : Theme.frame

    CustomAppBar {
        id: bar
        objectName: "updateBar"
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !screen.compact
        showMenuButton: false
        // The minimise control stays visible and enabled, and does nothing here.
        onMinimize: {}
        onCloseRequested: screen.closeRequested()
        onMoveRequested: pressPosition => screen.moveRequested(pressPosition)
        onMaximizeRequested: screen.maximizeRequested()
    }

    ColumnLayout {
        id: fullLayout
        objectName: "fullLayout"
        visible: !screen.compact
        anchors.centerIn: parent
        anchors.verticalCenterOffset: bar.height / 2
        spacing: 24

        Label {
            objectName: "versionText"
            Layout.alignment: Qt.AlignHCenter
            text: "Une nouvelle version est disponible : " + UpdateController.latestVersion
            textFormat: Text.PlainText
            font.pixelSize: 18
        }

        Loader {
            id: downloadArea
            objectName: "downloadArea"
            Layout.alignment: Qt.AlignHCenter
            sourceComponent: UpdateController.isDownloading ? progress : downloadButton
        }
    }

    Component {
        id: downloadButton
        RaisedButton {
            objectName: "downloadButton"
            text: "Télécharger la mise à jour"
            // Always enabled; without an address from the manifest a press
            // does nothing.
            onClicked: UpdateController.startDownloadAndInstall()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Component.onCompleted: forceActiveFocus()
        }
    }

    Component {
        id: progress
        ColumnLayout {
            spacing: 8
            Label {
                objectName: "downloadingText"
                Layout.alignment: Qt.AlignHCenter
                text: "Téléchargement en cours..."
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 12

                ProgressBar {
                    objectName: "downloadProgressBar"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.preferredWidth: 200
                    implicitWidth: 200
                    indeterminate: false
                    from: 0
                    to: 1
                    value: UpdateController.downloadProgress
                    Accessible.name: "Progression du téléchargement"
                }

                // Stops the download and brings the button back; once the
                // installer is received there is nothing left to stop.
                FlatButton {
                    objectName: "cancelButton"
                    Layout.alignment: Qt.AlignVCenter
                    text: "Annuler"
                    enabled: UpdateController.canCancel
                    Accessible.description: "Arrêter le téléchargement de la mise à jour"
                    onClicked: UpdateController.cancelDownload()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Keys.onEscapePressed: clicked()
                    Component.onCompleted: forceActiveFocus()
                }
            }
        }
    }

    // The compact square: the mascot, and what is going on in a few words.
    Item {
        id: compactView
        objectName: "compactUpdate"
        anchors.fill: parent
        visible: screen.compact

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 2

            Image {
                objectName: "compactMascot"
                Layout.fillWidth: true
                Layout.fillHeight: true
                source: Theme.assets + "mascotte.png"
                sourceSize.width: 240
                sourceSize.height: 240
                fillMode: Image.PreserveAspectFit
                Accessible.ignored: true
            }

            Label {
                objectName: "compactText"
                Layout.fillWidth: true
                // Two lines at most, in a smaller size where the font needs it.
                Layout.preferredHeight: 32
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
                fontSizeMode: Text.Fit
                minimumPixelSize: 8
                font.pixelSize: 12
                font.bold: true
                color: "white"
                // True from the download to the installer's end: the square
                // shows while the installer runs, a window too small for the
                // full layout may still be receiving it.
                text: "Mise à jour en cours…"
            }
        }

        // Moves the window, as the mascot's square does.
        WindowDragArea {
            anchors.fill: parent
            maximizeOnDoubleClick: false
            onMoveRequested: pressPosition => screen.moveRequested(pressPosition)
        }
    }

    // The transient message of a failed attempt, at the top, for 3 seconds.
    MessageBar {
        id: messageBar
        y: bar.height + 8
    }

    // Each failure shows its message anew, even with the same text; a
    // failure from before this screen was built is not shown again.
    function _showFailure() {
        messageBar.show("Erreur", "Téléchargement échoué : " + UpdateController.downloadError)
    }
    Component.onCompleted: UpdateController.downloadFailed.connect(screen._showFailure)
    Component.onDestruction: UpdateController.downloadFailed.disconnect(screen._showFailure)
}
