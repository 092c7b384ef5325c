import QtQuick
import Kivo

// The rounded card behind a page's rows: exactly the size of its content, its hairline edge
// drawn inside the card and above the rows.
Item {
    id: root

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Rectangle {
        anchors.fill: parent
        radius: Companion.groupCornerRadius
        color: Companion.groupFill
        antialiasing: true
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        objectName: "groupEdge"
        anchors.fill: parent
        radius: Companion.groupCornerRadius
        color: "transparent"
        border.color: Companion.groupBorder
        border.width: Companion.groupBorderWidth
        antialiasing: true
    }
}
