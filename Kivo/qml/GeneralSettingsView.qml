import QtQuick
import Kivo

// The General page: launch at login, the launcher's shortcut, the scope on open and
// Accessibility access, on the group card. Every text and state comes from the page model.
CompanionGroupBox {
    id: root

    required property QtObject page
    readonly property QtObject login: page.launchAtLogin

    width: parent ? parent.width : 600

    Column {
        width: root.width

        SettingsRowView {
            objectName: "launchRow"
            row: root.page.launchRow
            Row {
                spacing: 12
                CompanionButton {
                    objectName: "openLoginSettings"
                    visible: root.login.needsApproval
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Open Settings")
                    onClicked: root.login.openSystemSettingsLoginItems()
                }
                CompanionToggle {
                    objectName: "launchSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    label: qsTr("Launch at login")
                    checked: root.login.isOn
                    enabled: root.login.switchEnabled
                    onToggled: (on) => root.login.setEnabledFromSwitch(on)
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Companion.separator }
        SettingsRowView {
            objectName: "shortcutRow"
            row: root.page.shortcutRow
            CompanionButton {
                objectName: "shortcutButton"
                text: root.page.shortcutTitle
                Accessible.name: root.page.shortcutAccessibilityLabel
                onClicked: root.page.recordShortcut()
            }
            Behavior on implicitHeight {
                enabled: !root.page.reduceMotion
                NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Companion.separator }
        SettingsRowView {
            objectName: "scopeRow"
            row: root.page.scopeRow
            CompanionPickerView {
                objectName: "scopePicker"
                title: "Scope on open"
                labels: root.page.scopeLabels
                litIndex: root.page.scopeIndex
                horizontalPadding: 12
                segmentHeight: 28
                reduceMotion: root.page.reduceMotion
                reduceTransparency: root.page.reduceTransparency
                onPicked: (index) => root.page.scopeIndex = index
            }
        }
        Rectangle { width: parent.width; height: 1; color: Companion.separator }
        SettingsRowView {
            objectName: "accessibilityRow"
            row: root.page.accessibility.row
            Row {
                spacing: 12
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    readonly property color tint: root.page.accessibility.hasPermission ? Qt.rgba(189 / 255, 221 / 255, 207 / 255, 1)
                                                                          : Qt.rgba(189 / 255, 201 / 255, 207 / 255, 1)
                    SymbolIcon {
                        visible: root.page.accessibility.hasPermission
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark"
                        size: 12
                        color: parent.tint
                    }
                    Text {
                        objectName: "permissionStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.page.accessibility.statusText
                        font.pixelSize: Companion.pageFontSize
                        color: parent.tint
                    }
                }
                CompanionButton {
                    objectName: "grantButton"
                    visible: root.page.accessibility.showsGrant
                    anchors.verticalCenter: parent.verticalCenter
                    prominent: true
                    text: qsTr("Grant")
                    onClicked: root.page.accessibility.grant()
                }
            }
        }
    }
}
