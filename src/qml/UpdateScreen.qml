import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvet

// Offered when the update server publishes another version.
Rectangle {
    id: screen

    color: Theme.frame

    CustomAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        showMenuButton: false
        // The minimise control stays, and does nothing here.
        onMinimize: {}
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 24

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Une nouvelle version est disponible : " + UpdateController.latestVersion
            font.pixelSize: 18
        }

        Loader {
            Layout.alignment: Qt.AlignHCenter
            sourceComponent: UpdateController.isDownloading ? progress : downloadButton
        }
    }

    Component {
        id: downloadButton
        RaisedButton {
            objectName: "downloadButton"
            text: "Télécharger la mise à jour"
            onClicked: UpdateController.startDownloadAndInstall()
        }
    }

    Component {
        id: progress
        ColumnLayout {
            spacing: 8
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Téléchargement en cours..."
            }
            ProgressBar {
                Layout.preferredWidth: 200
                from: 0
                to: 1
                value: UpdateController.downloadProgress
            }
        }
    }

    // The transient message of a failed download, at the top, for 3 seconds.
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
                text: "Erreur"
                color: "white"
                font.bold: true
            }
            Label {
                width: parent.width
                text: messageBar.message
                color: "white"
                wrapMode: Text.WordWrap
            }
        }

        Timer {
            id: messageTimer
            interval: 3000
            onTriggered: messageBar.message = ""
        }
    }

    readonly property int _failures: UpdateController.downloadFailures
    on_FailuresChanged: {
        messageBar.message = "Téléchargement échoué : " + UpdateController.downloadError
        messageTimer.restart()
    }
}
