import QtQuick
import Qt5Compat.GraphicalEffects

// A soft ring of the palette's colours along the edge of its frame that slowly turns; it fades
// in when it first appears and dissolves once it is no longer shown. It stands in for the
// shader-drawn glow and takes the same settings.
Item {
    id: root

    property bool shown: true
    property real cornerRadius: 12
    property color base: "#275bef"
    // Exactly four colours, as the palettes have.
    property var colors: [base, base, base, base]
    property int introMilliseconds: 800
    property int outroMilliseconds: 600
    property real borderWidth: 6
    property real glowSize: 28

    // Becomes true once the item is on screen, so that the intro runs from nothing.
    property bool revealed: false

    opacity: 0
    Component.onCompleted: revealed = true

    states: State {
        name: "shown"
        when: root.revealed && root.shown
        PropertyChanges { target: root; opacity: 1 }
    }
    transitions: [
        Transition {
            to: "shown"
            NumberAnimation { property: "opacity"; duration: root.introMilliseconds; easing.type: Easing.OutCubic }
        },
        Transition {
            from: "shown"
            NumberAnimation { property: "opacity"; duration: root.outroMilliseconds; easing.type: Easing.InOutQuad }
        }
    ]

    Rectangle {
        id: ring
        anchors.fill: parent
        radius: root.cornerRadius
        color: "transparent"
        border.width: root.borderWidth
        border.color: "white"
        visible: false
    }

    ConicalGradient {
        id: colouredRing
        anchors.fill: parent
        source: ring
        visible: false
        gradient: Gradient {
            GradientStop { position: 0.0; color: root.colors[0] }
            GradientStop { position: 0.25; color: root.colors[1] }
            GradientStop { position: 0.5; color: root.colors[2] }
            GradientStop { position: 0.75; color: root.colors[3] }
            GradientStop { position: 1.0; color: root.colors[0] }
        }
        NumberAnimation on angle {
            from: 0
            to: 360
            duration: 9000
            loops: Animation.Infinite
            running: root.opacity > 0
        }
    }

    Glow {
        anchors.fill: parent
        source: colouredRing
        color: root.base
        radius: root.glowSize / 2
        samples: 29
        spread: 0.3
        transparentBorder: true
    }
}
