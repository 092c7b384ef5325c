import QtQuick

// A soft shadow or glow around a rounded rectangle the size of its parent, drawn as a few
// widening rounded rings. No shader effect: a shadow whose blur follows an animation would
// otherwise build a new shader program for every radius it passes, and the scene graph keeps
// each of them for as long as the window lives; and the software renderer draws none at all.
Item {
    id: root

    property real radius: 8
    property real cornerRadius: 0
    property color color: "black"
    property real verticalOffset: 0
    // Leaves the shape itself clear, for a glow around a translucent or hollow shape: the rings
    // are drawn only outside it.
    property bool hollow: false
    // The rings start as far inside the shape as they reach outside it, so the shadow is half
    // its strength at the edge and fades both ways, as a blurred one does; its colour is what
    // shows where all rings overlap. Otherwise they start at the edge and pile up towards it.
    property bool blurred: false
    property int rings: 5

    anchors.fill: parent

    Repeater {
        model: root.rings

        Rectangle {
            required property int index
            readonly property real spread: root.blurred
                                           ? root.radius * (2 * index + 1 - root.rings) / root.rings
                                           : root.radius * (index + 1) / root.rings
            // Rings overlap towards the middle, so together they fall off like a blur.
            readonly property color ringColor: Qt.rgba(root.color.r, root.color.g, root.color.b,
                                                        root.blurred ? 1 - Math.pow(1 - root.color.a, 1 / root.rings)
                                                                     : root.color.a * 2 / (root.rings + 1))

            x: -spread
            y: -spread + root.verticalOffset
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            // Rings inside keep the shape's corners: tighter ones would poke out below an offset shape.
            radius: root.cornerRadius + Math.max(0, spread)
            color: root.hollow ? "transparent" : ringColor
            border.width: root.hollow ? Math.max(0, spread) : 0
            border.color: ringColor
            visible: root.radius > 0
        }
    }
}
