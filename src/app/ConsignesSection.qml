import QtQuick
import QtQuick.Controls.Material
import Orvet

// The instructions banner shown until the first search.
Rectangle {
    implicitHeight: text.implicitHeight + 48
    radius: 12
    color: Theme.accent

    Label {
        id: text
        objectName: "consignesText"
        anchors.fill: parent
        anchors.margins: 24
        wrapMode: Text.WordWrap
        color: "black"
        font.pixelSize: 20
        text: "Les consignes et instructions relatives à une mesure d’ordre réglementaire et/ou informatique peuvent faire l’objet d’une publication différée selon les domaines concernés. Privilégiez toujours la consultation des documents dans le portail Socle relevant de votre activité!"
    }
}
