import QtQuick
import QtQuick.Controls.Material

// A switch drawn with plain shapes: the style's handle casts its shadow
// through a layer with a shader effect, which the software scene graph draws
// as nothing (no handle at all), and its hover halo is a ripple, which that
// scene graph draws elsewhere in the window.
Switch {
    id: control

    indicator: Item {
        implicitWidth: 38
        implicitHeight: 32
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2

        // The track.
        Rectangle {
            width: parent.width
            height: 14
            radius: height / 2
            y: (parent.height - height) / 2
            color: !control.enabled ? control.Material.switchDisabledTrackColor
                 : control.checked ? control.Material.switchCheckedTrackColor
                                   : control.Material.switchUncheckedTrackColor
        }

        // The handle, its shadow and its halo under it.
        Rectangle {
            width: 20
            height: 20
            radius: width / 2
            x: Math.max(0, Math.min(parent.width - width, control.visualPosition * parent.width - width / 2))
            y: (parent.height - height) / 2
            color: !control.enabled ? control.Material.switchDisabledHandleColor
                 : control.checked ? control.Material.switchCheckedHandleColor
                                   : control.Material.switchUncheckedHandleColor

            Behavior on x {
                enabled: !control.pressed
                SmoothedAnimation {
                    duration: 300
                }
            }

            // Hovered, focused or pressed: a halo around the handle.
            Rectangle {
                z: -1
                anchors.centerIn: parent
                width: 28
                height: 28
                radius: width / 2
                visible: control.enabled && (control.down || control.hovered || control.visualFocus)
                color: control.checked ? control.Material.highlightedRippleColor : control.Material.rippleColor
            }

            ShadowRing {
                spread: 1
                drop: 1
                cardRadius: 10
                color: Qt.rgba(0, 0, 0, 0.15)
            }
        }
    }
}
