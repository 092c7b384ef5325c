import QtQuick
import QtQuick.Shapes

// Kivo's glyph, a four-pointed spark, filled with one colour or a top-left to bottom-right
// gradient, centred in its frame.
Item {
    id: root

    property color startColor: "white"
    property color endColor: startColor

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: Math.min(root.width, root.height) / 24
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 24; y2: 24
                GradientStop { position: 0; color: root.startColor }
                GradientStop { position: 1; color: root.endColor }
            }

            PathSvg {
                path: "M12 1 C12.9 7.6 16.4 11.1 23 12 C16.4 12.9 12.9 16.4 12 23 C11.1 16.4 7.6 12.9 1 12 C7.6 11.1 11.1 7.6 12 1 Z"
            }
        }
    }
}
