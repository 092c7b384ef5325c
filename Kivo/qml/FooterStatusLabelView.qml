import QtQuick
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
            glowRadius: 4
            glowColor: root.animates ? root.moment.glow : "transparent"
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

        // The sheen: a light band over the letters, brightest in its middle. The letters are drawn
        // again in white, in narrow strips across the band, each as bright as the band is there.
        Repeater {
            id: sheen
            readonly property bool shown: root.moment.sheenX !== undefined
            readonly property real bandX: shown ? root.moment.sheenX : 0
            readonly property real bandWidth: shown ? root.moment.sheenWidth : 0
            readonly property int strips: 12

            model: shown ? strips : 0

            Item {
                id: strip
                required property int index
                // Where the strip's middle lies across the band, from 0 to 1.
                readonly property real across: (index + 0.5) / sheen.strips

                x: sheen.bandX + index * sheen.bandWidth / sheen.strips
                width: sheen.bandWidth / sheen.strips
                height: label.height
                clip: true

                Text {
                    x: -strip.x
                    width: label.width
                    text: label.text
                    font: label.font
                    elide: label.elide
                    maximumLineCount: 1
                    color: "white"
                    opacity: 0.65 * (1 - Math.abs(2 * strip.across - 1))
                }
            }
        }
    }

    FrameAnimation {
        running: root.animates && root.visible
        onTriggered: root.moment = Chrome.statusMoment(root.status.color, true, root.reduceMotion, label.width)
        onRunningChanged: if (!running) root.moment = Chrome.statusMoment(root.status ? root.status.color : "white", false, true, 0)
    }
}
