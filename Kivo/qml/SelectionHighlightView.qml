import QtQuick
import Qt5Compat.GraphicalEffects
import Kivo

// The focused row's highlight, shared by the launcher's results and the clipboard history: the
// accent gradient at 16 % with a rim of it at 60 % and a soft accent glow. A list keeps one and
// moves its y; the move springs on the selection spring, so both lists glide alike.
Item {
    id: root

    property color gradientStart
    property color gradientEnd
    property color accent
    // Off with reduce motion, and wherever the list should jump (a fresh opening, hidden window).
    property bool animates: true

    height: 50

    Behavior on y {
        enabled: root.animates
        SpringAnimation {
            spring: Chrome.selectionAnimation.spring
            damping: Chrome.selectionAnimation.damping
            epsilon: Chrome.selectionAnimation.epsilon
        }
    }

    Rectangle {
        id: fillShape
        anchors.fill: parent
        radius: 13
        visible: false
    }

    LinearGradient {
        anchors.fill: parent
        source: fillShape
        opacity: 0.16
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: root.gradientStart }
            GradientStop { position: 1; color: root.gradientEnd }
        }
    }

    Rectangle {
        id: rimShape
        anchors.fill: parent
        radius: 13
        color: "transparent"
        border.width: 1
        border.color: "white"
        visible: false
    }

    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.effect: DropShadow {
            radius: 4
            samples: 9
            color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.25)
            transparentBorder: true
        }

        LinearGradient {
            anchors.fill: parent
            source: rimShape
            opacity: 0.6
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Gradient {
                GradientStop { position: 0; color: root.gradientStart }
                GradientStop { position: 1; color: root.gradientEnd }
            }
        }
    }
}
