import QtQuick
import QtQuick.Controls
import Kivo

// A pop-up choice of a settings row: shows the chosen text, lists every choice when clicked.
ComboBox {
    id: root

    property string title
    property int chosen: -1
    signal chose(int index)

    width: 125
    height: 26
    currentIndex: chosen
    onActivated: (index) => root.chose(index)
    Accessible.name: title
    font.pixelSize: Companion.pageFontSize

    background: Rectangle {
        radius: 6
        color: root.pressed ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.08)
        border.color: Qt.rgba(1, 1, 1, 0.14)
        border.width: 1
    }
    contentItem: Text {
        leftPadding: 10
        rightPadding: 22
        text: root.displayText
        font: root.font
        color: Companion.row.titleColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Text {
        x: root.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        text: "⌄"
        color: Companion.row.detailColor
        font.pixelSize: 11
    }
}
