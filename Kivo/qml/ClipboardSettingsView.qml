import QtQuick
import Kivo

// The Clipboard page: recording, the clipboard shortcut, the kinds kept, retention, storage
// and separator pickers, the excluded apps, the privacy note, the two-step clear and the
// controller's status line. Every switch writes the clipboard preferences at once.
CompanionGroupBox {
    id: root

    required property QtObject page
    readonly property QtObject prefs: page.preferences

    width: parent ? parent.width : 600

    component Separator: Rectangle { width: parent.width; height: 1; color: Companion.separator }
    component Switch: CompanionToggle {}

    Column {
        width: root.width

        SettingsRowView {
            row: root.page.rows[0]
            Switch {
                objectName: "recordSwitch"
                label: root.page.rows[0].title
                checked: root.prefs.isEnabled
                onToggled: (on) => root.prefs.isEnabled = on
            }
        }
        Separator {}
        SettingsRowView {
            row: root.page.rows[1]
            CompanionButton {
                objectName: "clipboardShortcutButton"
                text: root.page.shortcutTitle
                onClicked: root.page.recordShortcut()
            }
        }
        Separator {}
        SettingsRowView {
            row: root.page.rows[2]
            Switch { label: root.page.rows[2].title; checked: root.prefs.saveText; onToggled: (on) => root.prefs.saveText = on }
        }
        SettingsRowView {
            row: root.page.rows[3]
            Switch { label: root.page.rows[3].title; checked: root.prefs.saveImages; onToggled: (on) => root.prefs.saveImages = on }
        }
        SettingsRowView {
            row: root.page.rows[4]
            Switch { label: root.page.rows[4].title; checked: root.prefs.saveFiles; onToggled: (on) => root.prefs.saveFiles = on }
        }
        SettingsRowView {
            row: root.page.rows[5]
            Switch {
                label: root.page.rows[5].title
                checked: root.prefs.forgetsTokens
                onToggled: (on) => root.prefs.forgetsTokens = on
            }
        }
        Separator {}
        SettingsRowView {
            row: root.page.rows[6]
            CompanionMenuPicker {
                objectName: "retentionPicker"
                title: "Keep history"
                model: root.page.retentionLabels
                chosen: root.page.retentionIndex
                onChose: (index) => root.page.retentionIndex = index
            }
        }
        SettingsRowView {
            objectName: "storageRow"
            row: root.page.rows[7]
            CompanionMenuPicker {
                objectName: "storagePicker"
                title: "Storage limit"
                model: root.page.storageLabels
                chosen: root.page.storageIndex
                onChose: (index) => root.page.storageIndex = index
            }
        }
        SettingsRowView {
            row: root.page.rows[8]
            CompanionMenuPicker {
                objectName: "separatorPicker"
                title: "Separator"
                model: root.page.separatorLabels
                chosen: root.page.separatorIndex
                onChose: (index) => root.page.separatorIndex = index
            }
        }
        Separator {}
        SettingsRowView {
            row: root.page.rows[9]
            CompanionButton {
                objectName: "addAppButton"
                text: qsTr("Add App…")
                onClicked: root.page.excludedApps.add()
            }
        }
        Text {
            objectName: "excludedAppError"
            visible: root.page.excludedApps.error.length > 0
            x: 20
            width: root.width - 40
            text: root.page.excludedApps.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Companion.pageFontSize
            color: Companion.errorText
            bottomPadding: 12
        }
        Repeater {
            model: root.page.excludedApps.apps
            delegate: Item {
                id: excludedApp
                required property var modelData
                x: 20
                width: root.width - 40
                height: appTexts.implicitHeight + 12
                Column {
                    id: appTexts
                    Text {
                        text: excludedApp.modelData.name
                        textFormat: Text.PlainText
                        font.pixelSize: Companion.pageFontSize
                        color: Companion.row.titleColor
                    }
                    Text {
                        text: excludedApp.modelData.id
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: Companion.row.detailColor
                    }
                }
                Text {
                    anchors.right: parent.right
                    y: (appTexts.implicitHeight - height) / 2
                    text: qsTr("Remove")
                    font.pixelSize: Companion.pageFontSize
                    color: Companion.accent
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    TapHandler { onTapped: root.page.excludedApps.remove(excludedApp.modelData.id) }
                }
            }
        }
        Text {
            objectName: "privacyNote"
            x: 20
            width: root.width - 40
            text: "Content marked confidential or temporary is ignored. Content and queries never go to AI or analytics."
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: Companion.row.detailColor
            bottomPadding: 16
        }
        Separator {}
        SettingsRowView {
            row: root.page.rows[10]
            Column {
                spacing: 8
                Row {
                    id: pinnedBox
                    anchors.right: parent.right
                    spacing: 6
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: qsTr("Include pinned items")
                    Accessible.checked: root.page.includePinned
                    Rectangle {
                        width: 14
                        height: 14
                        radius: 3
                        anchors.verticalCenter: parent.verticalCenter
                        color: root.page.includePinned ? Companion.accent : Qt.rgba(1, 1, 1, 0.08)
                        border.color: Qt.rgba(1, 1, 1, 0.25)
                        SymbolIcon {
                            anchors.centerIn: parent
                            visible: root.page.includePinned
                            name: "checkmark"
                            size: 11
                            color: "white"
                        }
                    }
                    Text {
                        text: qsTr("Include pinned items")
                        font.pixelSize: Companion.pageFontSize
                        color: Companion.row.titleColor
                    }
                    TapHandler { onTapped: root.page.includePinned = !root.page.includePinned }
                }
                CompanionButton {
                    objectName: "clearHistoryButton"
                    anchors.right: parent.right
                    text: root.page.clearTitle
                    destructive: true
                    onClicked: root.page.pressClear()
                }
            }
        }
        Text {
            objectName: "statusLine"
            visible: root.page.hasStatus
            width: root.width
            padding: 16
            text: root.page.status
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Companion.pageFontSize
            color: Companion.row.detailColor
        }
    }
}
