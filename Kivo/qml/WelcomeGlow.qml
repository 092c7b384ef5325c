import QtQuick
import Qt5Compat.GraphicalEffects

// The welcome overlay: the greeting in the middle of the display, faded, scaled and blurred
// in and out as the view says, and the glow along the display's edge over it.
Item {
    id: root

    required property QtObject view

    Item {
        id: greeting
        objectName: "greeting"
        visible: root.view.greeting
        anchors.centerIn: parent
        // Room for the shadow and the blur around the letters.
        width: label.implicitWidth + 96
        height: label.implicitHeight + 96

        Component.onCompleted: {
            opacity = root.view.greetingOpacity
            scale = root.view.greetingScale
            blur.radius = root.view.greetingBlur
        }

        Text {
            id: label
            anchors.centerIn: parent
            text: root.view.greetingText
            textFormat: Text.PlainText
            font.pixelSize: root.view.greetingFontSize
            font.weight: Font.DemiBold
            color: "white"
            visible: false
        }

        // A band of the palette's colours moving across the letters.
        LinearGradient {
            id: shimmer
            anchors.fill: label
            source: label
            visible: false
            property real phase: 0
            start: Qt.point((phase - 1) * width, 0)
            end: Qt.point((phase + 1) * width, 0)
            gradient: Gradient {
                GradientStop { position: 0.0; color: root.view.paletteAnchors[0] }
                GradientStop { position: 0.3; color: root.view.paletteAnchors[1] }
                GradientStop { position: 0.5; color: root.view.paletteAnchors[3] }
                GradientStop { position: 0.7; color: root.view.paletteAnchors[2] }
                GradientStop { position: 1.0; color: root.view.paletteBase }
            }
            NumberAnimation on phase {
                from: 0
                to: 1
                duration: 1000 / root.view.shimmerSpeed
                loops: Animation.Infinite
                running: greeting.visible && greeting.opacity > 0
            }
        }

        DropShadow {
            id: shadow
            anchors.fill: shimmer
            source: shimmer
            color: Qt.rgba(0, 0, 0, 0.35)
            radius: 24
            samples: 49
            horizontalOffset: 0
            verticalOffset: 0
            transparentBorder: true
            visible: false
        }

        FastBlur {
            id: blur
            anchors.fill: shadow
            source: shadow
            transparentBorder: true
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
            target: blur; property: "radius"; to: root.view.greetingBlur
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

    GlowBorder {
        objectName: "glow"
        anchors.fill: parent
        shown: root.view.glowing
        cornerRadius: root.view.glowCornerRadius
        base: root.view.paletteBase
        colors: root.view.paletteAnchors
        introMilliseconds: root.view.glowIntroMilliseconds
        outroMilliseconds: root.view.glowOutroMilliseconds
    }
}
