import QtQuick
import Kivo

// One row of a settings page, laid out as its SettingsRow says: the title block takes the
// width the control leaves, the control keeps its own width, the caption sits under both.
Item {
    id: root

    required property var row
    default property alias control: controlHolder.data

    implicitHeight: Math.max(Companion.rowMinimumHeight, body.implicitHeight + 2 * Companion.rowVerticalPadding)
    width: parent ? parent.width : implicitWidth

    Column {
        id: body
        x: Companion.rowHorizontalPadding
        width: root.width - 2 * Companion.rowHorizontalPadding
        y: root.row.anchorControlToTop ? Companion.rowVerticalPadding : (root.height - implicitHeight) / 2
        spacing: Companion.rowCaptionSpacing

        Item {
            id: line
            width: parent.width
            height: Math.max(titleBlock.implicitHeight + root.row.titleTopPadding, controlFrame.height)

            Column {
                id: titleBlock
                objectName: "titleBlock"
                y: root.row.anchorControlToTop ? root.row.titleTopPadding : (line.height - implicitHeight) / 2
                width: line.width - controlFrame.width - Companion.rowLineSpacing
                spacing: Companion.rowTitleSpacing

                Text {
                    width: parent.width
                    text: root.row.title
                    textFormat: Text.PlainText
                    font.pixelSize: Companion.rowTitleFontSize
                    font.weight: Font.Medium
                    color: Companion.rowTitleColor
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "detail"
                    visible: root.row.showsDetail
                    width: parent.width
                    text: root.row.detail
                    textFormat: Text.PlainText
                    font.pixelSize: Companion.rowDetailFontSize
                    color: Companion.rowDetailColor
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
            font.pixelSize: Companion.rowCaptionFontSize
            color: Companion.rowDetailColor
            wrapMode: Text.Wrap
        }
    }
}
