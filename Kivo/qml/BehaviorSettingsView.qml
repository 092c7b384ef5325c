import QtQuick
import Kivo

// The Behavior page: three rows on the group card, each switch bound to the page model.
CompanionGroupBox {
    id: root

    required property QtObject page

    width: parent ? parent.width : 600

    Column {
        width: root.width

        SettingsRowView {
            row: root.page.rows[0]
            CompanionToggle {
                label: root.page.rows[0].title
                checked: false
                enabled: false
                help: root.page.confirmHelp
            }
        }
        Rectangle { width: parent.width; height: 1; color: Companion.separator }
        SettingsRowView {
            row: root.page.rows[1]
            CompanionToggle {
                objectName: "prefetchSwitch"
                label: root.page.rows[1].title
                checked: root.page.prefetchMenus
                onToggled: (on) => root.page.prefetchMenus = on
            }
        }
        Rectangle { width: parent.width; height: 1; color: Companion.separator }
        SettingsRowView {
            row: root.page.rows[2]
            CompanionToggle {
                objectName: "shortcutsSwitch"
                label: root.page.rows[2].title
                checked: root.page.showResultShortcuts
                onToggled: (on) => root.page.showResultShortcuts = on
            }
        }
    }
}
