import QtQuick

// A small help text under its parent while `shown`, as the settings controls use it.
Rectangle {
    id: root

    property bool shown: false
    property string text

    visible: shown && text.length > 0
    z: 10
    x: parent ? Math.min(0, parent.width - width) : 0
    y: parent ? parent.height + 6 : 0
    width: label.implicitWidth + 14
    height: label.implicitHeight + 8
    radius: 5
    color: Qt.rgba(0.1, 0.12, 0.14, 0.95)
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: "white"
        font.pixelSize: 11
    }
}
