import QtQuick
import Qt5Compat.GraphicalEffects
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

        Component.onCompleted: {
            opacity = root.view.greetingOpacity
            scale = root.view.greetingScale
            blur.radius = root.view.greetingBlur
        }

        AuroraText {
            id: label
            anchors.centerIn: parent
            width: implicitWidth
            height: implicitHeight
            effect: root.view.textEffect
            font.pixelSize: root.view.greetingFontSize
            font.weight: Font.DemiBold
            visible: false
        }

        DropShadow {
            id: shadow
            anchors.fill: label
            source: label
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

    AuroraGlow {
        objectName: "glow"
        anchors.fill: parent
        effect: root.view.glowEffect
    }
}
