import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Kivo

// A footer status: an icon and one line of text in one colour; while work is in progress the
// icon breathes with a soft glow and a sheen sweeps across the letters.
Row {
    id: root

    // A FooterStatusLabel.
    property var status
    property bool reduceMotion: false
    readonly property bool animates: status && status.isAnimating && !reduceMotion
    property var moment: Chrome.statusMoment(status ? status.color : "white", false, true, 0)

    spacing: 6
    ToolTip.text: status ? status.text : ""
    Accessible.name: status ? status.text : ""

    Item {
        width: 14
        height: 14
        anchors.verticalCenter: parent.verticalCenter

        SymbolIcon {
            id: icon
            anchors.centerIn: parent
            name: root.status ? root.status.symbol : ""
            color: root.status ? root.status.color : "white"
            size: 13
            opacity: root.moment.pulse
            scale: root.moment.scale
            layer.enabled: root.animates
            layer.effect: DropShadow {
                radius: 4
                samples: 9
                color: root.moment.glow
                transparentBorder: true
            }
        }
    }

    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: label.implicitWidth
        height: label.implicitHeight

        Text {
            id: label
            text: root.status ? root.status.text : ""
            font: Design.footerFont
            color: root.status ? root.status.color : "white"
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Item {
            id: sheen
            anchors.fill: label
            visible: false

            Rectangle {
                x: root.moment.sheenX !== undefined ? root.moment.sheenX : 0
                width: root.moment.sheenWidth !== undefined ? root.moment.sheenWidth : 0
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.65) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
        }

        OpacityMask {
            anchors.fill: label
            visible: root.moment.sheenX !== undefined
            source: sheen
            maskSource: label
        }
    }

    FrameAnimation {
        running: root.animates && root.visible
        onTriggered: root.moment = Chrome.statusMoment(root.status.color, true, root.reduceMotion, label.width)
        onRunningChanged: if (!running) root.moment = Chrome.statusMoment(root.status ? root.status.color : "white", false, true, 0)
    }
}
