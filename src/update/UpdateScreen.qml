import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// Offered when the update server publishes another version: download, verify
// and run its installer. There is no way back to the search screen.
Rectangle {
    id: screen

    color: Theme.frame

    CustomAppBar {
        id: bar
        objectName: "updateBar"
        anchors.left: parent.left
        anchors.right: parent.right
        showMenuButton: false
        // The minimise control stays visible and enabled, and does nothing here.
        onMinimize: {}
    }

    ColumnLayout {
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
