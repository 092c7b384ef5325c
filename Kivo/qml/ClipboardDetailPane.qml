import QtQuick
import QtQuick.Controls
import Kivo

// The detail pane: nothing, the placeholder, the clean-text preview, or the focused entry with the
// selection's summary, its content by kind and its facts. The presenter decides what shows and
// gives every text; entry data is always plain text.
Item {
    id: root

    required property ClipboardPresenter view
    property color primaryColor: "white"
    property color secondaryColor: "gray"
    // A ClipboardPane, read once per change.
    readonly property var pane: view.panes.detail
    readonly property color accent: view.look.accent

    Text {
        objectName: "detailPlaceholder"
        visible: root.pane.shows === ClipboardPane.Placeholder
        anchors.centerIn: parent
        text: root.pane.placeholder
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: root.secondaryColor
    }

    Column {
        id: container
        visible: root.pane.shows === ClipboardPane.CleanPreview || root.pane.shows === ClipboardPane.Entry
        x: 16
        y: 16
        width: parent.width - 32
        height: parent.height - 32
        spacing: 12

        // The clean-text badge and its note.
        Row {
            visible: root.pane.shows === ClipboardPane.CleanPreview
            spacing: 8

            Rectangle {
                height: 20
                width: badgeRow.implicitWidth + 16
                radius: 10
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.14)

                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4
                    ClipboardSymbol { anchors.verticalCenter: parent.verticalCenter; name: "wand.and.stars"; size: 11; color: root.accent }
                    Text {
                        text: root.pane.badge
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: root.accent
                    }
                }
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.pane.note
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: root.secondaryColor
            }
        }

        Text {
            objectName: "detailSummary"
            visible: text.length > 0
            text: root.pane.summary
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: root.accent
        }

        Text {
            objectName: "detailHost"
            visible: text.length > 0
            text: root.pane.host
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: root.primaryColor
        }

        // Text, link and clean-text previews.
        ScrollView {
            id: textPreview
            visible: root.pane.section === ClipboardPane.TextSection
            width: parent.width
            height: visible ? container.height - y - facts.height - (facts.visible ? 12 : 0) : 0
            contentWidth: availableWidth
            clip: true

            Text {
                objectName: "detailText"
                width: textPreview.availableWidth
                text: textPreview.visible ? root.pane.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                lineHeightMode: Text.FixedHeight
                lineHeight: 19
                font.pixelSize: 13
                color: root.pane.accentsText ? root.accent : root.primaryColor
                opacity: 0.92
            }
        }

        // Images: the preview, the selection's tiles and the recognised text.
        Column {
            visible: root.pane.section === ClipboardPane.ImageSection
            width: parent.width
            height: visible ? container.height - y - facts.height - (facts.visible ? 12 : 0) : 0
            spacing: 10

            Item {
                width: parent.width
                height: parent.height - (strip.visible ? strip.height + 10 : 0) - (imageText.visible ? imageText.height + 10 : 0)

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: !root.pane.imageSource
                    running: visible
                    width: 24
                    height: 24
                }

                // Fitted into the pane (never enlarged), with rounded corners and a faint rim.
                RoundedImage {
                    id: preview
                    objectName: "detailPreview"
                    anchors.centerIn: parent
                    readonly property real fit: implicitWidth > 0 && implicitHeight > 0
                                                ? Math.min(1, parent.width / implicitWidth, parent.height / implicitHeight) : 1
                    width: implicitWidth * fit
                    height: implicitHeight * fit
                    source: root.pane.section === ClipboardPane.ImageSection ? root.pane.imageSource : ""
                    radius: 8
                }

                Rectangle {
                    anchors.fill: preview
                    visible: preview.status === RoundedImage.Ready
                    radius: 8
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.1)
                }
            }

            Column {
                id: strip
                visible: root.pane.showsStrip
                width: parent.width
                spacing: 6

                ListView {
                    width: parent.width
                    height: 44
                    orientation: ListView.Horizontal
                    spacing: 6
                    clip: true
                    model: root.pane.tiles
                    delegate: RoundedImage {
                        required property string modelData
                        width: 44
                        height: 44
                        source: modelData
                        fillMode: RoundedImage.PreserveAspectCrop
                        radius: 6
                    }
                }

                Text {
                    text: root.pane.stripNote
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: root.secondaryColor
                }
            }

            Column {
                id: imageText
                visible: root.pane.imageText.length > 0
                width: parent.width
                spacing: 3

                Text {
                    text: root.pane.imageTextHeading
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: root.secondaryColor
                }

                Text {
                    width: parent.width
                    text: root.pane.imageText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: root.primaryColor
                    opacity: 0.85
                }
            }
        }

        // Files: the preview picture or the first file's icon, then one block per file.
        Column {
            visible: root.pane.section === ClipboardPane.FileSection
            width: parent.width
            height: visible ? container.height - y - facts.height - (facts.visible ? 12 : 0) : 0
            spacing: 12

            Image {
                id: fileImage
                anchors.horizontalCenter: parent.horizontalCenter
                readonly property bool isFile: root.pane.section === ClipboardPane.FileSection
                readonly property bool hasPreview: isFile && root.pane.imageSource.length > 0
                source: !isFile ? "" : hasPreview ? root.pane.imageSource : root.pane.fileIcon
                sourceSize: hasPreview ? undefined : Qt.size(72, 72)
                height: hasPreview ? Math.min(150, implicitHeight) : 72
                width: parent.width
                fillMode: Image.PreserveAspectFit
                cache: false
            }

            // The content is as wide as the view: its rows are laid out to the view's width, never
            // to their own implicit width, which is none before they exist.
            ScrollView {
                id: fileList
                width: parent.width
                height: parent.height - fileImage.height - 12
                contentWidth: availableWidth
                clip: true

                Column {
                    width: fileList.availableWidth
                    spacing: 8

                    // By count: the pane is a new value on every change of the history, and a list
                    // model would make every row anew each time.
                    Repeater {
                        model: root.pane.files.length
                        delegate: Column {
                            id: file
                            required property int index
                            readonly property var row: root.pane.files[index] ?? {name: "", folder: ""}
                            width: fileList.availableWidth
                            spacing: 2

                            Text {
                                objectName: "detailFileName"
                                width: parent.width
                                text: file.row.name
                                textFormat: Text.PlainText
                                wrapMode: Text.WrapAnywhere
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: root.primaryColor
                            }

                            Text {
                                width: parent.width
                                text: file.row.folder
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                font.pixelSize: 12
                                color: root.secondaryColor
                            }
                        }
                    }

                    Text {
                        objectName: "detailMoreFiles"
                        visible: text.length > 0
                        text: root.pane.moreFiles
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: root.secondaryColor
                    }
                }
            }
        }

        // The facts.
        Column {
            id: facts
            objectName: "detailFacts"
            visible: root.pane.facts.length > 0
            width: parent.width
            spacing: 7

            Rectangle {
                width: parent.width
                height: 1
                color: Qt.rgba(1, 1, 1, 0.08)
            }

            Repeater {
                model: root.pane.facts
                delegate: Item {
                    id: fact
                    required property var modelData
                    width: facts.width
                    height: 16

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: fact.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: root.secondaryColor
                    }

                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5

                        Image {
                            visible: fact.modelData.icon.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            sourceSize: Qt.size(28, 28)
                            source: fact.modelData.icon
                        }

                        Text {
                            text: fact.modelData.value
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.pixelSize: 12
                            color: root.primaryColor
                            opacity: 0.85
                        }
                    }
                }
            }
        }
    }
}
