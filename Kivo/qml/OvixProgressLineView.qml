import QtQuick
import Kivo

// The hairline under the header: a faint track that carries a segment sweeping left to right
// while the assistant works, or a still line when motion is reduced.
Item {
    id: root

    property bool isActive: false
    property color color: "white"
    property bool reduceMotion: false
    readonly property bool sweeps: isActive && !reduceMotion

    implicitHeight: 1.5
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Chrome.progressTrack
    }

    Rectangle {
        anchors.fill: parent
        visible: root.isActive && root.reduceMotion
        color: Chrome.progressStillColor(root.color)
    }

    Rectangle {
        id: band

        property var place: ({ x: 0, width: 0 })

        x: place.x
        width: place.width
        height: parent.height
        opacity: root.sweeps ? 1 : 0
        visible: opacity > 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: root.color }
            GradientStop { position: 1; color: "transparent" }
        }

        Behavior on opacity {
            enabled: !root.reduceMotion
            NumberAnimation {
                duration: Chrome.progressTransition(root.reduceMotion) * 1000
                easing.type: Easing.OutCubic
            }
        }
    }

    FrameAnimation {
        running: band.visible
        onTriggered: band.place = Chrome.progressBand(root.width)
    }
}
