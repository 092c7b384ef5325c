import QtQuick
import QtQuick.Shapes
import "ClipboardGlyphs.js" as ClipboardGlyphs
import "SymbolGlyphs.js" as SymbolGlyphs

// A named symbol of the clipboard history, drawn as a one-colour vector glyph in a square of
// `size` points; other names are drawn from the launcher's symbols.
Item {
    id: root

    property string name
    property color color: "white"
    property real size: 16
    // Drawn through a multisampled layer of its own; off where an effect captures the symbol as
    // its source, since a nested layer inside a hidden source is never drawn.
    property bool layered: true

    readonly property var glyph: ClipboardGlyphs.table[name] || SymbolGlyphs.table[name]

    implicitWidth: size
    implicitHeight: size

    Shape {
        visible: root.glyph !== undefined
        width: 24
        height: 24
        scale: root.size / 24
        transformOrigin: Item.TopLeft
        layer.enabled: root.layered && root.glyph !== undefined
        layer.samples: 4

        ShapePath {
            strokeColor: root.glyph && root.glyph.stroke ? root.color : "transparent"
            strokeWidth: 2
            fillColor: root.glyph && !root.glyph.stroke ? root.color : "transparent"
            fillRule: ShapePath.OddEvenFill
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin

            PathSvg { path: root.glyph ? root.glyph.path : "" }
        }
    }
}
