import QtQuick

// A thin rim around a rounded rectangle the size of its parent, shaded from one colour to
// another across it (top to bottom, or left to right when horizontal). Drawn from plain
// rectangles: the straight sides carry the gradient, the rounded ends take the colour the
// gradient has there, which over a corner's few pixels barely changes.
Item {
    id: root

    property real radius: 0
    property real rimWidth: 1
    property color startColor: "white"
    property color endColor: "white"
    property bool horizontal: false

    // The rim runs along the gradient's direction; the ends are the two rounded caps across it.
    readonly property real length: horizontal ? width : height
    readonly property real cap: Math.min(radius, length / 2)

    function mix(t) {
        return Qt.rgba(startColor.r + (endColor.r - startColor.r) * t,
                       startColor.g + (endColor.g - startColor.g) * t,
                       startColor.b + (endColor.b - startColor.b) * t,
                       startColor.a + (endColor.a - startColor.a) * t)
    }

    anchors.fill: parent

    // The two rounded ends, each cut from a full rounded outline.
    Repeater {
        model: 2

        Item {
            id: end
            required property int index
            readonly property bool last: index === 1

            x: root.horizontal && last ? root.width - root.cap : 0
            y: !root.horizontal && last ? root.height - root.cap : 0
            width: root.horizontal ? root.cap : root.width
            height: root.horizontal ? root.height : root.cap
            clip: true

            Rectangle {
                x: root.horizontal && end.last ? -(root.width - root.cap) : 0
                y: !root.horizontal && end.last ? -(root.height - root.cap) : 0
                width: root.width
                height: root.height
                radius: root.radius
                color: "transparent"
                border.width: root.rimWidth
                border.color: root.mix(root.length > 0 ? (end.last ? 1 - root.cap / 2 / root.length
                                                                       : root.cap / 2 / root.length) : 0)
            }
        }
    }

    // The two straight sides between the ends, shaded along their length.
    Repeater {
        model: 2

        Rectangle {
            id: side
            required property int index
            readonly property real from: root.length > 0 ? root.cap / root.length : 0

            x: root.horizontal ? root.cap : (index === 0 ? 0 : root.width - root.rimWidth)
            y: root.horizontal ? (index === 0 ? 0 : root.height - root.rimWidth) : root.cap
            width: root.horizontal ? root.width - 2 * root.cap : root.rimWidth
            height: root.horizontal ? root.rimWidth : root.height - 2 * root.cap
            visible: root.length > 2 * root.cap
            // Between pixels, the line shares itself between them as the rounded ends do.
            antialiasing: true
            gradient: Gradient {
                orientation: root.horizontal ? Gradient.Horizontal : Gradient.Vertical
                GradientStop { position: 0; color: root.mix(side.from) }
                GradientStop { position: 1; color: root.mix(1 - side.from) }
            }
        }
    }
}
