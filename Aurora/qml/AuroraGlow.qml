import QtQuick

// The glow along the edge of this item, drawn by the glow shader every frame from its effect
// (an AuroraGlowEffect). The software renderer draws no shader: there the glow is a few soft
// rings in its colours along the rim, fading in and out with it but otherwise still, so the CPU
// does not repaint the frame on every tick. It takes no input and is hidden from accessibility.
Item {
    id: root

    required property QtObject effect
    readonly property var shaderValues: effect ? effect.uniforms : ({})
    readonly property bool flat: GraphicsInfo.api === GraphicsInfo.Software

    visible: effect !== null && effect.drawable
    enabled: false
    Accessible.ignored: true

    ShaderEffect {
        objectName: "glowShader"
        anchors.fill: parent
        visible: !root.flat
        fragmentShader: root.effect && !root.flat ? root.effect.shader : ""

        property vector2d viewSize: root.shaderValues.viewSize ?? Qt.vector2d(0, 0)
        property real time: root.shaderValues.time ?? 0
        property real cornerRadius: root.shaderValues.cornerRadius ?? 0
        property real borderWidth: root.shaderValues.borderWidth ?? 0
        property real glowSize: root.shaderValues.glowSize ?? 0
        property real burstTime: root.shaderValues.burstTime ?? -1
        property real introTime: root.shaderValues.introTime ?? -1
        property real outroTime: root.shaderValues.outroTime ?? -1
        property vector2d intro: root.shaderValues.intro ?? Qt.vector2d(0, 0)
        property vector2d outro: root.shaderValues.outro ?? Qt.vector2d(0, 0)
        property vector4d tuning: root.shaderValues.tuning ?? Qt.vector4d(0, 0, 0, 0)
        property vector4d decay: root.shaderValues.decay ?? Qt.vector4d(0, 0, 0, 0)
        property vector3d wash: root.shaderValues.wash ?? Qt.vector3d(0, 0, 0)
        property vector2d direction: root.shaderValues.direction ?? Qt.vector2d(0, 0)
        property vector3d base: root.shaderValues.base ?? Qt.vector3d(0, 0, 0)
        property vector3d anchor0: root.shaderValues.anchor0 ?? Qt.vector3d(0, 0, 0)
        property vector3d anchor1: root.shaderValues.anchor1 ?? Qt.vector3d(0, 0, 0)
        property vector3d anchor2: root.shaderValues.anchor2 ?? Qt.vector3d(0, 0, 0)
        property vector3d anchor3: root.shaderValues.anchor3 ?? Qt.vector3d(0, 0, 0)
    }

    Item {
        id: rings
        objectName: "glowRings"
        anchors.fill: parent
        visible: root.flat

        readonly property var values: root.shaderValues
        readonly property real cornerRadius: Math.min(values.cornerRadius ?? 0, Math.min(width, height) / 2)
        readonly property real reach: Math.max(values.glowSize ?? 0, 1)
        readonly property var anchors4: [values.anchor0, values.anchor1, values.anchor2, values.anchor3]
        readonly property int count: 5
        // How far the intro has come and the outro has gone, as the shader fades the whole frame.
        readonly property real introShare: (values.introTime ?? -1) < 0 ? 1
            : Math.min(1, values.introTime / Math.max(values.intro ? values.intro.x : 0, 0.0001))
        readonly property real outroShare: (values.outroTime ?? -1) < 0 ? 0
            : Math.min(1, values.outroTime / Math.max(values.outro ? values.outro.x : 0, 0.0001))
        opacity: introShare * (1 - outroShare)

        function tint(index, alpha) {
            const b = values.base ?? Qt.vector3d(0, 0, 0)
            const a = anchors4[index % 4] ?? b
            // The shader's mix of the base colour and the anchor.
            return Qt.rgba(b.x * 0.2 + a.x * 0.8, b.y * 0.2 + a.y * 0.8, b.z * 0.2 + a.z * 0.8, alpha)
        }

        // The thin bright border at the edge.
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: rings.cornerRadius
            border.width: Math.max(rings.values.borderWidth ?? 0, 1)
            border.color: rings.tint(0, 1)
        }

        // The halo reaching inwards, each ring fainter, in the palette's colours in turn.
        Repeater {
            model: rings.count

            Rectangle {
                required property int index
                readonly property real step: rings.reach / rings.count
                readonly property real inset: index * step

                x: inset
                y: inset
                width: Math.max(rings.width - 2 * inset, 0)
                height: Math.max(rings.height - 2 * inset, 0)
                radius: Math.max(rings.cornerRadius - inset, 0)
                color: "transparent"
                border.width: Math.ceil(step)
                border.color: rings.tint(index + 1, 0.85 * Math.exp(-2.5 * (index + 0.5) / rings.count))
            }
        }
    }

    Component.onCompleted: {
        if (effect) {
            effect.appear()
            effect.tick(width, height)
        }
    }

    FrameAnimation {
        running: root.visible
        onTriggered: root.effect.tick(root.width, root.height)
    }
}
