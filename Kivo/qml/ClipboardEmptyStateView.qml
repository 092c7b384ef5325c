import QtQuick
import Kivo

// A symbol, a title and a detail, stacked and centred in a column at most 300 points wide that
// sits in the middle of the space it gets. The detail may quote the user's query, so every text
// is plain.
Item {
    id: root

    property string symbol: ""
    property string title: ""
    property string detail: ""
    property color primaryColor: "white"
    property color secondaryColor: "gray"

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(300, root.width)
        spacing: 8

        ClipboardSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.symbol
            size: 28
            color: root.secondaryColor
        }

        Text {
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: root.primaryColor
        }

        Text {
            objectName: "emptyDetail"
            visible: text.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: root.secondaryColor
        }
    }
}
