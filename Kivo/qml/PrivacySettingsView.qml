import QtQuick
import Kivo

// The Privacy page: three switches, the search folders as wrapping chips with their failures,
// the learning switch and the two-step clear of the run counts. The chips are placed by the
// page model's flow layout from the widths they would like.
CompanionGroupBox {
    id: root

    required property QtObject page

    width: parent ? parent.width : 600

    component Separator: Rectangle { width: parent.width; height: 1; color: Companion.separator }

    Column {
        width: root.width

        // Its switch keeps menu data from the assistant only, so it shows only with one.
        SettingsRowView {
            objectName: "menuDataRow"
            visible: root.page.hasAssistant
            row: root.page.rows[0]
            CompanionToggle {
                objectName: "hideMenuDataSwitch"
                label: root.page.rows[0].title
                checked: root.page.hideMenuData
                onToggled: (on) => root.page.hideMenuData = on
            }
        }
        Separator { visible: root.page.hasAssistant }
        SettingsRowView {
            row: root.page.rows[1]
            // Without an assistant the row only says so: there is nothing to turn on.
            CompanionToggle {
                objectName: "ovixFilesSwitch"
                visible: root.page.hasAssistant
                label: root.page.rows[1].title
                checked: root.page.searchFilesWithOvix
                onToggled: (on) => root.page.searchFilesWithOvix = on
            }
        }
        Separator {}

        Column {
            objectName: "folderBlock"
            width: parent.width

            SettingsRowView {
                row: root.page.rows[2]
                CompanionButton {
                    objectName: "addFolderButton"
                    text: qsTr("Add Folder…")
                    enabled: root.page.canAddFolder
                    onClicked: root.page.addFolder()
                }
            }
            Text {
                objectName: "savedNote"
                visible: root.page.showsSavedNote
                x: 20
                width: parent.width - 40
                text: "Previous folders are saved but not searched. Choose folders again to enable access."
                wrapMode: Text.Wrap
                font.pixelSize: Companion.pageFontSize
                color: Companion.row.detailColor
                bottomPadding: 12
            }
            Text {
                objectName: "selectionError"
                visible: root.page.selectionError.length > 0
                x: 20
                width: parent.width - 40
                text: root.page.selectionError
                wrapMode: Text.Wrap
                font.pixelSize: Companion.pageFontSize
                color: Companion.errorText
                bottomPadding: 12
            }
            Item {
                visible: root.page.chips.length === 0
                width: parent.width
                height: 30 + 14
                Text {
                    objectName: "noFolders"
                    x: 20
                    height: 30
                    verticalAlignment: Text.AlignVCenter
                    text: "No folders selected"
                    font.pixelSize: Companion.pageFontSize
                    color: Companion.row.detailColor
                }
            }
            Item {
                id: chipArea
                objectName: "chips"
                visible: root.page.chips.length > 0
                x: 20
                width: parent.width - 40
                readonly property var idealWidths: {
                    const widths = []
                    for (let i = 0; i < chipRepeater.count; ++i) {
                        const chip = chipRepeater.itemAt(i)
                        widths.push(chip ? chip.idealWidth : 0)
                    }
                    return widths
                }
                readonly property real chipHeight: 18 + 12
                readonly property var frames: root.page.chipFrames(idealWidths, chipHeight, width)
                height: visible ? root.page.chipsHeight(idealWidths, chipHeight, width) + 14 : 0

                Repeater {
                    id: chipRepeater
                    model: root.page.chips
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        required property int index
                        // A Text's implicit width is its whole line, whatever width it is given.
                        readonly property real idealWidth: 9 + 18 + 8 + Math.ceil(nameText.implicitWidth) + 8 + 18 + 9
                        readonly property var frame: chipArea.frames[index] || ({ x: 0, y: 0, width: idealWidth, height: chipArea.chipHeight })
                        x: frame.x
                        y: frame.y
                        width: frame.width
                        height: frame.height
                        radius: 8
                        color: Qt.rgba(1, 1, 1, 0.03)
                        border.color: Qt.rgba(1, 1, 1, 0.094)
                        border.width: 1

                        HoverHandler { id: chipHover }
                        ToolTipText { shown: chipHover.hovered; text: chip.modelData.help }

                        Row {
                            x: 9
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            SymbolIcon {
                                name: "folder.fill"
                                size: 14
                                width: 18
                                height: 18
                                color: Companion.row.detailColor
                                Accessible.ignored: true
                            }
                            Text {
                                id: nameText
                                anchors.verticalCenter: parent.verticalCenter
                                width: chip.width - 9 - 18 - 8 - 8 - 18 - 9
                                text: chip.modelData.name
                                elide: Text.ElideMiddle
                                font.pixelSize: Companion.pageFontSize
                                color: Companion.row.titleColor
                            }
                            Item {
                                width: 18
                                height: 18
                                Accessible.role: Accessible.Button
                                Accessible.name: chip.modelData.removeLabel
                                SymbolIcon { anchors.centerIn: parent; name: "xmark"; size: 10; color: Companion.row.titleColor }
                                TapHandler { onTapped: root.page.removeFolder(chip.modelData.path) }
                            }
                        }
                    }
                }
            }
            Repeater {
                model: root.page.failures
                delegate: Column {
                    id: failure
                    required property var modelData
                    x: 20
                    width: root.width - 40
                    spacing: 6
                    bottomPadding: 14
                    Text {
                        text: failure.modelData.name
                        font.pixelSize: Companion.pageFontSize
                        font.weight: Font.Medium
                        color: Companion.row.titleColor
                    }
                    Text {
                        width: parent.width
                        text: failure.modelData.text
                        wrapMode: Text.Wrap
                        font.pixelSize: Companion.pageFontSize
                        color: Companion.row.detailColor
                    }
                    Row {
                        spacing: 8
                        CompanionButton { text: qsTr("Choose Again…"); onClicked: root.page.chooseAgain(failure.modelData.path) }
                        CompanionButton { text: qsTr("Remove"); onClicked: root.page.removeFolder(failure.modelData.path) }
                    }
                }
            }
        }

        Separator {}
        SettingsRowView {
            row: root.page.rows[3]
            CompanionToggle {
                objectName: "learnSwitch"
                label: root.page.rows[3].title
                checked: root.page.learnFromUsage
                onToggled: (on) => root.page.learnFromUsage = on
            }
        }
        Separator {}
        SettingsRowView {
            row: root.page.historyRow
            CompanionButton {
                objectName: "clearButton"
                text: root.page.clearTitle
                destructive: root.page.confirmingClear
                fixedWidth: 112
                onClicked: root.page.pressClear()
                HoverHandler { id: clearHover }
                ToolTipText { shown: clearHover.hovered; text: root.page.clearHelp }
            }
        }
    }
}
