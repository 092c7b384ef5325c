import QtQuick
import Qt5Compat.GraphicalEffects

// The launcher panel's content: the rounded surface inside the window's transparent margin,
// faded and glided as the panel shows and hides. Pressing its background moves the window.
Item {
    id: root

    required property QtObject panel

    SystemPalette {
        id: palette
        colorGroup: SystemPalette.Active
    }

    Item {
        id: content
        objectName: "content"
        anchors.fill: parent
        anchors.margins: root.panel.margin
        opacity: root.panel.contentOpacity
        // The panel's offset counts upwards; the scene's y grows downwards.
        transform: Translate { y: -root.panel.contentOffset }

        Rectangle {
            id: material
            anchors.fill: parent
            radius: root.panel.cornerRadius
            color: Qt.rgba(palette.window.r, palette.window.g, palette.window.b, 0.94)
        }

        MouseArea {
            anchors.fill: parent
            onPressed: root.panel.startUserMove()
        }

        // The rim's shape; the gradient below paints it light along the top, fading downwards.
        Rectangle {
            id: rimShape
            anchors.fill: parent
            radius: root.panel.cornerRadius
            color: "transparent"
            border.width: root.panel.borderWidth
            border.color: "white"
            visible: false
        }

        LinearGradient {
            anchors.fill: parent
            source: rimShape
            start: Qt.point(0, 0)
            end: Qt.point(0, height)
            gradient: Gradient {
                GradientStop { position: 0; color: root.panel.borderTop }
                GradientStop { position: 1; color: root.panel.borderBottom }
            }
        }
    }
}
