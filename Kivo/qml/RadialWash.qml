import QtQuick
import QtQuick.Shapes

// A wash of colour fading out from a point, across an ellipse: `gradient`'s first stop at the
// centre, its last one at the ellipse's edge and beyond, filling the item's rectangle. A circular
// gradient drawn squashed to the ellipse's height, as a shape: no shader effect, so the software
// scene graph draws it too.
Item {
    id: root

    // From the item's centre, as the point the wash spreads from.
    property real horizontalOffset: 0
    property real verticalOffset: 0
    property real horizontalRadius: width / 2
    property real verticalRadius: height / 2
    // Rounds the rectangle's top corners, for a wash along the top of a rounded surface.
    property real topCornerRadius: 0
    // Stops from the centre (0) to the ellipse's edge (1).
    property alias stops: wash.stops

    // Circular space: the item's height stretched by the ellipse's aspect.
    readonly property real stretch: verticalRadius > 0 ? horizontalRadius / verticalRadius : 1
    readonly property real corner: Math.max(0, Math.min(topCornerRadius, width / 2, height))

    Shape {
        visible: root.horizontalRadius > 0 && root.verticalRadius > 0
        width: root.width
        height: root.height * root.stretch
        transform: Scale { yScale: 1 / root.stretch }

        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                id: wash
                centerX: root.width / 2 + root.horizontalOffset
                centerY: (root.height / 2 + root.verticalOffset) * root.stretch
                centerRadius: root.horizontalRadius
                focalX: centerX
                focalY: centerY
            }

            // Drawn stretched: the corners' arcs are stretched the same way, to come out round.
            startX: 0; startY: root.corner * root.stretch
            PathArc { x: root.corner; y: 0; radiusX: root.corner; radiusY: root.corner * root.stretch }
            PathLine { x: root.width - root.corner; y: 0 }
            PathArc { x: root.width; y: root.corner * root.stretch; radiusX: root.corner; radiusY: root.corner * root.stretch }
            PathLine { x: root.width; y: root.height * root.stretch }
            PathLine { x: 0; y: root.height * root.stretch }
            PathLine { x: 0; y: root.corner * root.stretch }
        }
    }
}
