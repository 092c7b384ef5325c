import QtQuick
import Kivo

// The capsule push button of the settings pages. Its look for the current variant and state
// comes from the style; a fixed width keeps the label centred at its full size.
Item {
    id: root

    property string text
    property bool prominent: false
    property bool destructive: false
    // Negative: as wide as the label and its paddings.
    property real fixedWidth: -1
    readonly property var look: Companion.buttonLook(prominent, destructive, enabled, tap.pressed)
    signal clicked()

    implicitWidth: Companion.buttonWidth(fixedWidth, label.implicitWidth)
    implicitHeight: Companion.button.height
    opacity: look.opacity
    Accessible.role: Accessible.Button
    Accessible.name: text

    // Rings reach about as far as the blur they stand for shows, and add up to about half its
    // colour at the edge.
    SoftShadow {
        visible: root.prominent
        radius: Companion.button.shadowRadius * 1.2
        cornerRadius: height / 2
        verticalOffset: Companion.button.shadowOffsetY
        color: Qt.rgba(root.look.shadow.r, root.look.shadow.g, root.look.shadow.b, root.look.shadow.a * 0.3)
    }

    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: root.look.fillTop }
            GradientStop { position: 1; color: root.look.fillBottom }
        }
        border.color: root.look.border
        border.width: 1
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: Companion.button.fontSize
        font.weight: Font.Medium
        color: root.look.text
        wrapMode: Text.NoWrap
    }

    TapHandler {
        id: tap
        enabled: root.enabled
        onTapped: root.clicked()
    }
}
