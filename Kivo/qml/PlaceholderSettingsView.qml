import QtQuick
import Kivo

// A section whose page is not built yet: an empty card saying so.
CompanionGroupBox {
    id: root

    required property string text

    width: parent ? parent.width : 600

    Item {
        width: root.width
        height: 120

        Text {
            anchors.centerIn: parent
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: Companion.row.detailColor
        }
    }
}
