import QtQuick
import QtQuick.Layouts
import Kivo

// One launcher result: the command's icon, its title over a one-line detail, the copied marker
// of rows that can be copied, and the command's shortcut as keycaps. The list draws the
// selection behind it and runs it on a click.
Item {
    id: root

    required property int index
    required property string title
    required property string detail
    required property string iconSource
    required property bool dimsTitle
    required property bool showsDetail
    required property bool hasFileDetail
    required property string fileFolder
    required property string fileSuffix
    required property string tooltip
    required property var keycaps
    required property bool hasCopiedMarker
    required property bool showsCopied
    // Sizes the copied marker (ResultRowsModel.widestCopiedText).
    property string widestCopiedText: ""
    required property string copiedText
    required property bool isSelected
    required property string fileUrl

    property color primaryColor: "white"
    property color secondaryColor: "gray"
    // Takes the file out of a file row (a DragSource).
    property QtObject drags: null
    signal activated(int index)

    implicitHeight: 50
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.selected: isSelected

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 18

        Image {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            source: root.iconSource
            sourceSize: Qt.size(60, 60)
            fillMode: Image.Stretch
            smooth: true
            mipmap: true
        }

        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 0

            HoverHandler { id: textHover }

            Text {
                Layout.fillWidth: true
                Layout.preferredHeight: 19
                verticalAlignment: Text.AlignVCenter
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Medium
                color: root.dimsTitle ? root.secondaryColor : root.primaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Text {
                visible: root.showsDetail && !root.hasFileDetail
                Layout.fillWidth: true
                Layout.preferredHeight: 15
                verticalAlignment: Text.AlignVCenter
                text: root.detail
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: root.secondaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            // The folder takes what the suffix leaves and is cut in the middle only past that.
            Item {
                visible: root.showsDetail && root.hasFileDetail
                Layout.fillWidth: true
                Layout.preferredHeight: 15

                Text {
                    id: folderText
                    objectName: "fileFolderText"
                    width: Math.max(0, Math.min(implicitWidth, parent.width - suffixText.implicitWidth - 4))
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: root.fileFolder
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: root.secondaryColor
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }

                Text {
                    id: suffixText
                    // An elided folder may end short of its box.
                    x: Math.min(folderText.width, folderText.contentWidth) + 4
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: root.fileSuffix
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: root.secondaryColor
                    maximumLineCount: 1
                }
            }
        }

        Item {
            Layout.preferredWidth: 8
        }

        // Sized by the longer text, so the row does not shift when the marker's text changes.
        Item {
            visible: root.hasCopiedMarker
            Layout.preferredWidth: widest.implicitWidth
            Layout.preferredHeight: widest.implicitHeight
            opacity: root.showsCopied ? 1 : 0
            Accessible.ignored: !root.showsCopied

            Row {
                id: widest
                visible: false
                spacing: 4
                SymbolIcon { size: 11; name: "checkmark" }
                Text { text: root.widestCopiedText; font.pixelSize: 11; font.weight: Font.Medium }
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 11
                    name: "checkmark"
                    color: Design.footerText
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.copiedText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Design.footerText
                }
            }
        }

        Row {
            visible: root.keycaps.length > 0
            spacing: 4

            Repeater {
                model: root.keycaps
                delegate: KeycapView {
                    required property string modelData
                    key: modelData
                    capColor: Chrome.rowCapColor
                }
            }
        }
    }

    TapHandler {
        enabled: fileDrag.item === null
        onTapped: root.activated(root.index)
    }

    // A file row's press may become a drag, so its clicks come through the drag source.
    Loader {
        id: fileDrag
        anchors.fill: parent
        active: root.drags !== null && root.fileUrl !== ""
        sourceComponent: FileDragSource {
            objectName: "fileDragSource"
            drags: root.drags
            fileUrl: root.fileUrl
            onActivated: root.activated(root.index)
        }
    }

    // Over the texts, outside their layout, which would place it as one of them.
    LazyToolTip {
        anchors.fill: undefined
        x: layout.x + texts.x
        y: layout.y + texts.y
        width: texts.width
        height: texts.height
        text: root.tooltip
        shown: root.tooltip !== "" && textHover.hovered
        delay: 600
    }
}
