import QtQuick

// The glow along the edge of this item, drawn by the glow shader every frame from its effect
// (an AuroraGlowEffect). It takes no input and is hidden from accessibility.
ShaderEffect {
    id: root

    required property QtObject effect
    readonly property var shaderValues: effect ? effect.uniforms : ({})

    visible: effect !== null && effect.drawable
    fragmentShader: effect ? effect.shader : ""
    enabled: false
    Accessible.ignored: true

    property vector2d viewSize: shaderValues.viewSize ?? Qt.vector2d(0, 0)
    property real time: shaderValues.time ?? 0
    property real cornerRadius: shaderValues.cornerRadius ?? 0
    property real borderWidth: shaderValues.borderWidth ?? 0
    property real glowSize: shaderValues.glowSize ?? 0
    property real burstTime: shaderValues.burstTime ?? -1
    property real introTime: shaderValues.introTime ?? -1
    property real outroTime: shaderValues.outroTime ?? -1
    property vector2d intro: shaderValues.intro ?? Qt.vector2d(0, 0)
    property vector2d outro: shaderValues.outro ?? Qt.vector2d(0, 0)
    property vector4d tuning: shaderValues.tuning ?? Qt.vector4d(0, 0, 0, 0)
    property vector4d decay: shaderValues.decay ?? Qt.vector4d(0, 0, 0, 0)
    property vector3d wash: shaderValues.wash ?? Qt.vector3d(0, 0, 0)
    property vector2d direction: shaderValues.direction ?? Qt.vector2d(0, 0)
    property vector3d base: shaderValues.base ?? Qt.vector3d(0, 0, 0)
    property vector3d anchor0: shaderValues.anchor0 ?? Qt.vector3d(0, 0, 0)
    property vector3d anchor1: shaderValues.anchor1 ?? Qt.vector3d(0, 0, 0)
    property vector3d anchor2: shaderValues.anchor2 ?? Qt.vector3d(0, 0, 0)
    property vector3d anchor3: shaderValues.anchor3 ?? Qt.vector3d(0, 0, 0)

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
