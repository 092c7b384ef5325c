import QtQuick
import QtQuick.Shapes

// Kivo's glyph, a four-pointed spark, filled with one colour or a top-left to bottom-right
// gradient, centred in its frame. It may glow: the spark again beneath it, widened ring by ring
// in a faint colour, which falls off like a blur without a shader.
Item {
    id: root

    property color startColor: "white"
    property color endColor: startColor
    // The glow's colour and how far it reaches beyond the glyph, in points.
    property color glowColor: "transparent"
    property real glowRadius: 0

    readonly property string path: "M12 1 C12.9 7.6 16.4 11.1 23 12 C16.4 12.9 12.9 16.4 12 23 C11.1 16.4 7.6 12.9 1 12 C7.6 11.1 11.1 7.6 12 1 Z"
    readonly property real scaling: Math.min(root.width, root.height) / 24
    readonly property int glowRings: 4

    Repeater {
        model: root.glowRadius > 0 ? root.glowRings : 0

        Shape {
            id: ring
            required property int index
            // In the glyph's own units, which are scaled to the frame.
            readonly property real spread: root.glowRadius / 2 * (index + 1) / root.glowRings / Math.max(0.01, root.scaling)
            // A blur leaves less than half its colour at the edge, and that fades within half its
            // radius around a glyph this thin; the rings all overlap at the edge.
            readonly property color ringColor: Qt.rgba(root.glowColor.r, root.glowColor.g, root.glowColor.b,
                                                       1 - Math.pow(1 - root.glowColor.a / 3, 1 / root.glowRings))

            visible: root.glowColor.a > 0
            anchors.centerIn: parent
            width: 24
            height: 24
            scale: root.scaling

            ShapePath {
                strokeColor: ring.ringColor
                strokeWidth: 2 * ring.spread
                fillColor: ring.ringColor
                joinStyle: ShapePath.RoundJoin

                PathSvg { path: root.path }
            }
        }
    }

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: root.scaling
        visible: root.startColor.a > 0 || root.endColor.a > 0
        layer.enabled: visible
        layer.samples: 4

        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 24; y2: 24
                GradientStop { position: 0; color: root.startColor }
                GradientStop { position: 1; color: root.endColor }
            }

            PathSvg { path: root.path }
        }
    }
}
