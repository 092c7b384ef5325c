import QtQuick
import Aurora

// The welcome overlay: the greeting in the middle, faded, scaled and blurred in and out as the
// view says, and the glow along the edge over it. Without a compositor the window is a small
// opaque one, so it draws its own dark surface beneath.
Item {
    id: root

    required property QtObject view

    Rectangle {
        objectName: "surface"
        anchors.fill: parent
        visible: root.view.onSurface
        color: "#1c1e22"
    }

    Item {
        id: greeting
        objectName: "greeting"
        visible: root.view.greeting
        anchors.centerIn: parent
        // Room for the shadow and the blur around the letters.
        width: label.implicitWidth + 96
        height: label.implicitHeight + 96

        // How blurred the greeting is, in points. It is blurred by drawing it smaller and
        // stretching it back smoothly, only while it is blurred at all; whole points only, so
        // a transition reshapes the drawing a few times instead of at every frame.
        property real blur: 0
        readonly property real blurStep: Math.round(blur)
        layer.enabled: blurStep > 0
        layer.smooth: true
        layer.textureSize: Qt.size(Math.ceil(width / (1 + blurStep / 2)), Math.ceil(height / (1 + blurStep / 2)))

        Component.onCompleted: {
            opacity = root.view.greetingOpacity
            scale = root.view.greetingScale
            blur = root.view.greetingBlur
        }

        // The soft shadow behind the letters: the text in black, drawn small and stretched back.
        Item {
            anchors.centerIn: parent
            width: label.width + 48
            height: label.height + 48
            // Stretched, the small drawing spreads less of its dark over the letters' edges
            // than a blur does, and more under them.
            opacity: 0.2
            layer.enabled: true
            layer.smooth: true
            layer.textureSize: Qt.size(Math.max(1, Math.ceil(width / 12)), Math.max(1, Math.ceil(height / 12)))

            Text {
                anchors.centerIn: parent
                text: root.view.textEffect ? root.view.textEffect.text : ""
                textFormat: Text.PlainText
                font: label.font
                color: "black"
            }
        }

        AuroraText {
            id: label
            anchors.centerIn: parent
            width: implicitWidth
            height: implicitHeight
            effect: root.view.textEffect
            font.pixelSize: root.view.greetingFontSize
            font.weight: Font.DemiBold
        }
    }

    ParallelAnimation {
        id: greetingMotion
        property int duration: 0
        property var curve: []
        NumberAnimation {
            target: greeting; property: "opacity"; to: root.view.greetingOpacity
            duration: greetingMotion.duration; easing.type: Easing.Bezier; easing.bezierCurve: greetingMotion.curve
        }
        NumberAnimation {
            target: greeting; property: "scale"; to: root.view.greetingScale
            duration: greetingMotion.duration; easing.type: Easing.Bezier; easing.bezierCurve: greetingMotion.curve
        }
        NumberAnimation {
            target: greeting; property: "blur"; to: root.view.greetingBlur
            duration: greetingMotion.duration; easing.type: Easing.Bezier; easing.bezierCurve: greetingMotion.curve
        }
    }

    Connections {
        target: root.view
        function onShowsGreetingChanged() {
            greetingMotion.stop()
            greetingMotion.duration = root.view.greetingTransitionMilliseconds
            greetingMotion.curve = root.view.greetingTransitionCurve
            greetingMotion.start()
        }
    }

    AuroraGlow {
        objectName: "glow"
        anchors.fill: parent
        effect: root.view.glowEffect
    }
}
