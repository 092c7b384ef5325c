import QtQuick
import QtQuick.Shapes
import "SymbolGlyphs.js" as SymbolGlyphs

// A named symbol drawn as a one-colour vector glyph in a square of `size` points; names it
// does not know draw nothing. It may glow: the glyph again beneath it, widened ring by ring in a
// faint colour, which falls off like a blur without a shader.
Item {
    id: root

    property string name
    property color color: "white"
    property real size: 16
    // The glow's colour and how far it reaches beyond the glyph, in points.
    property color glowColor: "transparent"
    property real glowRadius: 0

    readonly property var glyph: SymbolGlyphs.table[name]
    readonly property int glowRings: 4

    implicitWidth: size
    implicitHeight: size

    Repeater {
        model: root.glowRadius > 0 ? root.glowRings : 0

        Shape {
            id: ring
            required property int index
            // In the glyph's own units, which are scaled to the size.
            readonly property real spread: root.glowRadius / 2 * (index + 1) / root.glowRings * 24 / Math.max(1, root.size)
            // A blur leaves less than half its colour at the edge, and that fades within half its
            // radius around a glyph this thin; the rings all overlap at the edge.
            readonly property color ringColor: Qt.rgba(root.glowColor.r, root.glowColor.g, root.glowColor.b,
                                                       1 - Math.pow(1 - root.glowColor.a / 3, 1 / root.glowRings))

            visible: root.glyph !== undefined && root.glowColor.a > 0
            width: 24
            height: 24
            scale: root.size / 24
            transformOrigin: Item.TopLeft

            ShapePath {
                strokeColor: ring.ringColor
                strokeWidth: (root.glyph && root.glyph.stroke ? 2 : 0) + 2 * ring.spread
                fillColor: root.glyph && !root.glyph.stroke ? ring.ringColor : "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin

                PathSvg { path: root.glyph ? root.glyph.path : "" }
            }
        }
    }

    Shape {
        visible: root.glyph !== undefined
        width: 24
        height: 24
        scale: root.size / 24
        transformOrigin: Item.TopLeft
        layer.enabled: root.glyph !== undefined
        layer.samples: 4

        ShapePath {
            strokeColor: root.glyph && root.glyph.stroke ? root.color : "transparent"
            strokeWidth: 2
            fillColor: root.glyph && !root.glyph.stroke ? root.color : "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin

            PathSvg { path: root.glyph ? root.glyph.path : "" }
        }
    }
}
