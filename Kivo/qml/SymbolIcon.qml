import QtQuick
import QtQuick.Shapes
import "SymbolGlyphs.js" as SymbolGlyphs

// A named symbol drawn as a one-colour vector glyph in a square of `size` points; names it
// does not know draw nothing.
Item {
    id: root

    property string name
    property color color: "white"
    property real size: 16

    readonly property var glyph: SymbolGlyphs.table[name]

    implicitWidth: size
    implicitHeight: size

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
