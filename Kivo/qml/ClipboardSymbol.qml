import QtQuick
import QtQuick.Shapes
import "ClipboardGlyphs.js" as ClipboardGlyphs
import "SymbolGlyphs.js" as SymbolGlyphs

// A named symbol of the clipboard history, drawn as a vector glyph in a square of `size` points;
// other names are drawn from the launcher's symbols. One colour, or for a filled glyph a gradient
// from its top left to its bottom right; a glow around it is drawn as a few widening silhouettes
// of the glyph, which fall off together like a blur: half the glow's colour at the glyph's edge,
// nothing `glowRadius` away.
Item {
    id: root

    property string name
    property color color: "white"
    property real size: 16
    // Both set: the fill runs between them instead of taking `color`.
    property color gradientStart: "transparent"
    property color gradientEnd: "transparent"
    property real glowRadius: 0
    property color glowColor: "transparent"
    readonly property int glowRings: 6

    readonly property var glyph: ClipboardGlyphs.table[name] || SymbolGlyphs.table[name]
    readonly property bool graded: gradientStart.a > 0 || gradientEnd.a > 0

    implicitWidth: size
    implicitHeight: size

    Repeater {
        model: root.glowRadius > 0 && root.glyph !== undefined ? root.glowRings : 0

        Shape {
            required property int index
            // The first one, as large as the glyph, shows through its holes.
            readonly property real spread: root.glowRadius * index / (root.glowRings - 1)

            x: -spread
            y: -spread
            width: 24
            height: 24
            scale: (root.size + 2 * spread) / 24
            transformOrigin: Item.TopLeft

            ShapePath {
                // The rings past the edge add up to half the colour.
                readonly property color tint: Qt.rgba(root.glowColor.r, root.glowColor.g, root.glowColor.b,
                                                      1 - Math.pow(1 - root.glowColor.a / 2, 1 / (root.glowRings - 1)))
                strokeColor: root.glyph.stroke ? tint : "transparent"
                strokeWidth: 2
                fillColor: root.glyph.stroke ? "transparent" : tint
                // A silhouette: the glyph's holes filled.
                fillRule: ShapePath.WindingFill
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin

                PathSvg { path: root.glyph.path }
            }
        }
    }

    // Multisampled: a shape's edges are otherwise drawn hard.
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
            fillGradient: root.graded && root.glyph && !root.glyph.stroke ? gradient : null
            fillRule: ShapePath.OddEvenFill
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin

            PathSvg { path: root.glyph ? root.glyph.path : "" }
        }
    }

    LinearGradient {
        id: gradient
        x1: 0
        y1: 0
        x2: 24
        y2: 24
        GradientStop { position: 0; color: root.gradientStart }
        GradientStop { position: 1; color: root.gradientEnd }
    }
}
