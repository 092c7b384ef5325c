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
        radius: Companion.group.cornerRadius
        color: Companion.group.fill
        antialiasing: true
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        objectName: "groupEdge"
        anchors.fill: parent
        radius: Companion.group.cornerRadius
        color: "transparent"
        border.color: Companion.group.border
        border.width: Companion.group.borderWidth
        antialiasing: true
    }
}
