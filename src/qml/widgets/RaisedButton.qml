import QtQuick
import QtQuick.Controls.Material
import Orvet

// The program's raised button: accent background, white text and icon.
Button {
    Material.background: Theme.accentOnFrame
    Material.foreground: "white"
    Material.elevation: 2
    icon.color: "white"
    font.capitalization: Font.MixedCase
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusMark {}
}
