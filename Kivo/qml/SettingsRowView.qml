import QtQuick
import Kivo

// One row of a settings page, laid out as its SettingsRow says: the title block takes the
// width the control leaves, the control keeps its own width, the caption sits under both.
Item {
    id: root

    required property var row
    default property alias control: controlHolder.data

    implicitHeight: Math.max(Companion.row.minimumHeight, body.implicitHeight + 2 * Companion.row.verticalPadding)
    width: parent ? parent.width : implicitWidth

    Column {
        id: body
        x: Companion.row.horizontalPadding
        width: root.width - 2 * Companion.row.horizontalPadding
        y: root.row.anchorControlToTop ? Companion.row.verticalPadding : (root.height - implicitHeight) / 2
        spacing: Companion.row.captionSpacing

        Item {
            id: line
            width: parent.width
            height: Math.max(titleBlock.implicitHeight + root.row.titleTopPadding, controlFrame.height)

            Column {
                id: titleBlock
                objectName: "titleBlock"
                y: root.row.anchorControlToTop ? root.row.titleTopPadding : (line.height - implicitHeight) / 2
                width: line.width - controlFrame.width - Companion.row.lineSpacing
                spacing: Companion.row.titleSpacing

                Text {
                    width: parent.width
                    text: root.row.title
                    textFormat: Text.PlainText
                    font.pixelSize: Companion.row.titleFontSize
                    font.weight: Font.Medium
                    color: Companion.row.titleColor
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "detail"
                    visible: root.row.showsDetail
                    width: parent.width
                    text: root.row.detail
                    textFormat: Text.PlainText
                    font.pixelSize: Companion.row.detailFontSize
                    color: Companion.row.detailColor
                    wrapMode: Text.Wrap
                }
            }

            Item {
                id: controlFrame
                x: line.width - width
                width: controlHolder.childrenRect.width
                height: root.row.controlFrameHeight > 0 ? root.row.controlFrameHeight : controlHolder.childrenRect.height
                y: root.row.anchorControlToTop ? 0 : (line.height - height) / 2

                Item {
                    id: controlHolder
                    anchors.verticalCenter: parent.verticalCenter
                    width: childrenRect.width
                    height: childrenRect.height
                }
            }
        }

        Text {
            objectName: "caption"
            visible: root.row.showsCaption
            width: parent.width
            text: root.row.caption
            textFormat: Text.PlainText
            font.pixelSize: Companion.row.captionFontSize
            color: Companion.row.detailColor
            wrapMode: Text.Wrap
        }
    }
}
