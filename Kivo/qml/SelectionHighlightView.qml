import QtQuick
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

    // The rim's faint glow, outside it only so that the fill stays as it is.
    SoftShadow {
        radius: 4
        cornerRadius: 13
        hollow: true
        blurred: true
        rings: 4
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.25 * 0.6 * 0.3)
    }

    // A highlight is many times wider than tall, so its corner-to-corner gradient runs nearly
    // straight across: a horizontal one draws it.
    Rectangle {
        anchors.fill: parent
        radius: 13
        opacity: 0.16
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.gradientStart }
            GradientStop { position: 1; color: root.gradientEnd }
        }
    }

    GradientRim {
        radius: 13
        horizontal: true
        opacity: 0.6
        startColor: root.gradientStart
        endColor: root.gradientEnd
    }
}
