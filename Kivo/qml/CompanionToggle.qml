import QtQuick
import Kivo

// A switch in the settings window's accent; a disabled one cannot be flipped and shows its
// help text on hover.
Item {
    id: root

    property bool checked: false
    property string label
    property string help
    signal toggled(bool on)

    implicitWidth: 38
    implicitHeight: 22
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: checked

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? Companion.accent : Qt.rgba(1, 1, 1, 0.16)
        border.color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 1
    }

    Rectangle {
        width: root.height - 4
        height: width
        radius: width / 2
        y: 2
        x: root.checked ? root.width - width - 2 : 2
        color: "white"
        Behavior on x { NumberAnimation { duration: 120 } }
    }

    HoverHandler { id: hover }

    Rectangle {
        visible: hover.hovered && root.help.length > 0
        z: 10
        x: root.width - width
        y: root.height + 6
        width: helpText.implicitWidth + 14
        height: helpText.implicitHeight + 8
        radius: 5
        color: Qt.rgba(0.1, 0.12, 0.14, 0.95)
        border.color: Qt.rgba(1, 1, 1, 0.12)

        Text {
            id: helpText
            anchors.centerIn: parent
            text: root.help
            color: "white"
            font.pixelSize: 11
        }
    }

    TapHandler {
        enabled: root.enabled
        onTapped: root.toggled(!root.checked)
    }
}
