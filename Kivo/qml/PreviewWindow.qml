import QtQuick
import QtQuick.Controls
import Kivo

// The file preview: an image fitted into the window, a text file's start as plain text, or
// the file's icon and name, with the file's place among several in the corner.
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
