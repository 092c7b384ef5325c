import QtQuick
import Kivo

// The square icon a history row starts with, as the history chose it: a thumbnail, a file's or
// an app's icon, or the kind's symbol on a tinted square. Everything sits centred in 30 points,
// so the rows line up; the row's texts describe the entry, so the icon is hidden from
// accessibility.
Item {
    id: root

    // A ClipboardRowLook.Icon.
    property int look: ClipboardRowLook.SymbolIcon
    property string source: ""
    property string symbol: ""
    property color accent: "white"

    implicitWidth: 30
    implicitHeight: 30
    Accessible.ignored: true

    Image {
        visible: root.look === ClipboardRowLook.ThumbnailFit || root.look === ClipboardRowLook.FileIcon
        anchors.fill: parent
        source: visible ? root.source : ""
        sourceSize: Qt.size(60, 60)
        fillMode: Image.PreserveAspectFit
        smooth: true
        cache: false
    }

    // The rounded crop, made only for a row that shows one.
    Loader {
        active: root.look === ClipboardRowLook.ThumbnailFill
        anchors.fill: parent
        sourceComponent: Item {
            RoundedImage {
                anchors.fill: parent
                source: root.source
                sourceSize: Qt.size(60, 60)
                fillMode: RoundedImage.PreserveAspectCrop
                radius: 6
            }

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.12)
                border.width: 1
            }
        }
    }

    Image {
        visible: root.look === ClipboardRowLook.AppIcon
        anchors.centerIn: parent
        width: 20
        height: 20
        source: visible ? root.source : ""
        sourceSize: Qt.size(40, 40)
        smooth: true
        cache: false
    }

    Rectangle {
        visible: root.look === ClipboardRowLook.SymbolIcon
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 5
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.14)

        ClipboardSymbol {
            anchors.centerIn: parent
            name: root.symbol
            size: 11
            color: root.accent
        }
    }
}
