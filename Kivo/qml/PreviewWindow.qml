import QtQuick
import QtQuick.Controls
import Kivo

// The file preview: an image fitted into the window, a PDF page with its number, a film or a
// sound with its playback controls, a text file's start as plain text, or the file's icon and
// name, with the file's place among several in the corner.
Rectangle {
    id: root

    required property QtObject preview

    SystemPalette {
        id: palette
        colorGroup: SystemPalette.Active
    }

    color: palette.window

    Image {
        objectName: "image"
        anchors.fill: parent
        anchors.margins: 12
        visible: root.preview.kind === QuickPreviewWindow.Image
        source: visible ? root.preview.imageSource : ""
        fillMode: Image.PreserveAspectFit
        cache: false
        smooth: true
        mipmap: true
    }

    Item {
        objectName: "document"
        anchors.fill: parent
        anchors.margins: 12
        visible: root.preview.kind === QuickPreviewWindow.Document

        Image {
            objectName: "page"
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            height: parent.height - pageLabel.height - 8
            source: parent.visible ? root.preview.imageSource : ""
            fillMode: Image.PreserveAspectFit
            cache: false
            smooth: true
            mipmap: true
        }

        Text {
            id: pageLabel
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.preview.pageLabel
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: palette.placeholderText
        }
    }

    // The player draws each frame of a film into the one named "video", handed over by the window.
    VideoFrameItem {
        objectName: "video"
        anchors.fill: parent
        anchors.margins: 12
        anchors.bottomMargin: controls.height + 36
        visible: root.preview.kind === QuickPreviewWindow.Video
    }

    Column {
        objectName: "audio"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -24
        width: parent.width - 48
        spacing: 12
        visible: root.preview.kind === QuickPreviewWindow.Audio

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 128
            height: 128
            visible: root.preview.hasIcon
            source: parent.visible && visible ? root.preview.iconSource : ""
            cache: false
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.preview.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: 15
            color: palette.windowText
        }
    }

    Column {
        id: controls
        objectName: "playback"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 28
        spacing: 4
        visible: root.preview.kind === QuickPreviewWindow.Audio || root.preview.kind === QuickPreviewWindow.Video

        Row {
            width: parent.width
            spacing: 8

            Button {
                objectName: "playPause"
                id: playPause
                text: root.preview.playback.playing ? "Pause" : "Play"
                focusPolicy: Qt.NoFocus
                onClicked: root.preview.playback.toggle()
            }

            Slider {
                objectName: "seek"
                width: parent.width - playPause.width - time.width - 16
                anchors.verticalCenter: parent.verticalCenter
                from: 0
                to: Math.max(1, root.preview.playback.duration)
                value: root.preview.playback.position
                enabled: root.preview.playback.duration > 0
                focusPolicy: Qt.NoFocus
                onMoved: root.preview.playback.seek(value)
            }

            Text {
                id: time
                objectName: "time"
                anchors.verticalCenter: parent.verticalCenter
                text: root.preview.playback.timeLabel
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: palette.windowText
            }
        }

        Text {
            width: parent.width
            visible: text.length > 0
            text: root.preview.playback.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: palette.placeholderText
        }
    }

    ScrollView {
        objectName: "text"
        anchors.fill: parent
        visible: root.preview.kind === QuickPreviewWindow.Text

        TextArea {
            readOnly: true
            selectByMouse: true
            // Never rich text: a file's markup is shown as the characters it is made of.
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            font.family: "monospace"
            text: root.preview.text
            color: palette.text
            background: null
        }
    }

    Column {
        objectName: "file"
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        visible: root.preview.showsName

        Image {
            objectName: "fileIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 128
            height: 128
            visible: root.preview.showsIcon
            source: visible ? root.preview.iconSource : ""
            cache: false
            opacity: root.preview.missing ? 0.4 : 1
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.preview.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: 15
            color: palette.windowText
        }

        Text {
            objectName: "note"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: text.length > 0
            text: root.preview.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: palette.placeholderText
        }
    }

    Text {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        text: root.preview.position
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: palette.placeholderText
        visible: text.length > 0
    }
}
