import QtQuick

// A text whose glyphs are filled by the shimmer shader every frame from its effect (an
// AuroraTextEffect). Without the shader, or in the software renderer, which draws none, the
// text is drawn flat in the palette's first colour.
Item {
    id: root

    required property QtObject effect
    property alias font: label.font
    readonly property var shaderValues: effect ? effect.uniforms : ({})

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: effect ? effect.text : ""

    Text {
        id: label
        objectName: "label"
        anchors.fill: parent
        text: root.effect ? root.effect.text : ""
        textFormat: Text.PlainText
        color: root.effect ? root.effect.flatColor : "white"
    }

    ShaderEffect {
        id: shimmer
        objectName: "shimmer"
        anchors.fill: parent
        readonly property bool shades: root.effect !== null && root.effect.drawable
                                        && GraphicsInfo.api !== GraphicsInfo.Software
        visible: shades
        fragmentShader: shades ? root.effect.shader : ""

        property var source: ShaderEffectSource {
            sourceItem: label
            hideSource: shimmer.visible
        }
        property vector2d textSize: root.shaderValues.textSize ?? Qt.vector2d(1, 1)
        property real time: root.shaderValues.time ?? 0
        property vector3d base: root.shaderValues.base ?? Qt.vector3d(0, 0, 0)
        property vector3d anchor0: root.shaderValues.anchor0 ?? Qt.vector3d(0, 0, 0)
        property vector3d anchor1: root.shaderValues.anchor1 ?? Qt.vector3d(0, 0, 0)
        property vector3d anchor2: root.shaderValues.anchor2 ?? Qt.vector3d(0, 0, 0)
        property vector3d anchor3: root.shaderValues.anchor3 ?? Qt.vector3d(0, 0, 0)

        Component.onCompleted: if (root.effect) root.effect.tick(root.width, root.height)

        FrameAnimation {
            running: shimmer.visible
            onTriggered: root.effect.tick(root.width, root.height)
        }
    }
}
