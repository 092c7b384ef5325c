import QtQuick

// The fill of a capsule in the accent colours, left to right, under a faint rim: the look of the
// history's buttons and of its chosen filter. It fills its parent.
Item {
    id: root

    property color highlight: "white"
    property color accent: "white"
    property real fillOpacity: 0.55

    anchors.fill: parent

    // Across a wide capsule, left to right is as good as corner to corner.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        opacity: root.fillOpacity
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.highlight }
            GradientStop { position: 1; color: root.accent }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.28)
        border.width: 1
    }
}
