import QtQuick
import Kivo

// The About page: icon, name, tagline and version line, then the update check and the two
// buttons that open the issue page. Centred in the height it is given.
Item {
    id: root

    required property QtObject page
    property real minimumHeight: 0

    width: parent ? parent.width : 600
    implicitHeight: Math.max(minimumHeight, stack.implicitHeight + 6 + 12)

    Column {
        id: stack
        anchors.horizontalCenter: parent.horizontalCenter
        y: 6 + Math.max(0, (root.height - 18 - implicitHeight) / 2)
        spacing: 28

        Column {
            anchors.horizontalCenter: parent.horizontalCenter

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 128
                height: 128
                source: "image://kivoapp/icon"
                sourceSize: Qt.size(256, 256)
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: false
                Accessible.ignored: true
            }
            Item { width: 1; height: 0 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.page.name
                font.pixelSize: 28
                font.weight: Font.Medium
                font.letterSpacing: -0.5
                color: "white"
                bottomPadding: 6
                topPadding: 0
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.page.tagline
                font.pixelSize: 13
                color: Qt.rgba(195 / 255, 207 / 255, 213 / 255, 1)
            }
            Row {
                objectName: "versionLine"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 14
                spacing: 8

                TextEdit {
                    objectName: "versionText"
                    text: root.page.versionText
                    readOnly: true
                    selectByMouse: true
                    font.pixelSize: 11
                    color: Qt.rgba(158 / 255, 175 / 255, 185 / 255, 1)
                }
                Text {
                    visible: root.page.hasCommit
                    text: "·"
                    opacity: 0.5
                    font.pixelSize: 11
                    color: Qt.rgba(158 / 255, 175 / 255, 185 / 255, 1)
                }
                Row {
                    visible: root.page.hasCommit
                    Text {
                        text: root.page.buildPrefix
                        font.pixelSize: 11
                        color: Qt.rgba(158 / 255, 175 / 255, 185 / 255, 1)
                    }
                    TextEdit {
                        objectName: "commitText"
                        text: root.page.commit
                        readOnly: true
                        selectByMouse: true
                        font.family: "monospace"
                        font.pixelSize: 10
                        anchors.baseline: parent.children[0].baseline
                        color: Qt.rgba(158 / 255, 175 / 255, 185 / 255, 1)
                    }
                }
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16

            CompanionButton {
                objectName: "checkForUpdates"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.page.checkForUpdatesTitle
                enabled: root.page.canCheckForUpdates
                onClicked: root.page.checkForUpdates()
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10

                CompanionButton {
                    text: root.page.reportBugTitle
                    onClicked: root.page.reportBug()
                }
                CompanionButton {
                    text: root.page.requestFeatureTitle
                    onClicked: root.page.requestFeature()
                }
            }
            Text {
                objectName: "openFailure"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text !== ""
                text: root.page.openFailure
                font.pixelSize: Companion.pageFontSize
                color: Companion.errorText
            }
        }
    }
}
