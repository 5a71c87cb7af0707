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
            ProgressBar {
                objectName: "downloadProgressBar"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 200
                implicitWidth: 200
                indeterminate: false
                from: 0
                to: 1
                value: UpdateController.downloadProgress
            }
        }
    }

    // The transient message of a failed attempt, at the top, for 3 seconds.
    Rectangle {
        id: messageBar
        objectName: "messageBar"
        property string message: ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.margins: 8
        height: messageColumn.implicitHeight + 16
        radius: 4
        color: "#323232"
        visible: message !== ""

        Column {
            id: messageColumn
            anchors.fill: parent
            anchors.margins: 8
            Label {
                objectName: "messageTitle"
                text: "Erreur"
                color: "white"
                font.bold: true
            }
            Label {
                objectName: "messageText"
                width: parent.width
                text: messageBar.message
                textFormat: Text.PlainText
                color: "white"
                wrapMode: Text.WordWrap
            }
        }

        Timer {
            id: messageTimer
            objectName: "messageTimer"
            interval: 3000
            onTriggered: messageBar.message = ""
        }
    }

    // Each failure shows its message anew, even with the same text.
    readonly property int _failures: UpdateController.downloadFailures
    on_FailuresChanged: {
        messageBar.message = "Téléchargement échoué : " + UpdateController.downloadError
        messageTimer.restart()
    }
}
