import QtQuick
import QtQuick.Controls
import Kivo

// The clipboard footer: the settings button, the status, and the key hints of the current state,
// which run their operations when clicked. The presenter gives the status and the hints.
Rectangle {
    id: root

    // A ClipboardView presenter.
    required property QtObject view
    readonly property var footer: view.footer
    readonly property color accent: view.accent

    height: 40
    color: Qt.rgba(0, 0, 0, 0.07)

    Row {
        id: leading
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Item {
            objectName: "footerSettingsButton"
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: "Clipboard Settings"

            ClipboardSymbol {
                anchors.centerIn: parent
                name: "gearshape"
                size: 14
                color: Design.footerText
            }

            TapHandler { onTapped: root.view.openSettings() }
        }

        Row {
            objectName: "footerStatus"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            readonly property string kind: root.footer.statusKind
            readonly property color tint: kind === "copied" || kind === "selected" ? root.accent
                                          : kind === "paused" ? Qt.rgba(1.0, 0.8, 0.4, 1) : Design.footerStatus
            visible: kind !== "none"
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 150 } }

            ClipboardSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: name.length > 0
                name: parent.kind === "copied" ? "checkmark.circle.fill" : parent.kind === "message" ? "info.circle"
                      : parent.kind === "paused" ? "pause.circle.fill" : ""
                size: 13
                color: parent.tint
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                // Never under the hints.
                width: Math.max(0, Math.min(implicitWidth, 300, hints.x - leading.x - 16 - 14 - 19 - 14))
                elide: Text.ElideRight
                text: root.footer.statusText
                textFormat: Text.PlainText
                font: Design.footerFont
                color: parent.tint
            }

            TapHandler {
                enabled: parent.kind === "paused"
                onTapped: root.view.openSettings()
            }
        }
    }

    Row {
        id: hints
        objectName: "footerHints"
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Repeater {
            model: root.footer.hints
            delegate: KeyHintView {
                required property var modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                hint: modelData.hint

                TapHandler {
                    enabled: modelData.isButton && modelData.isEnabled
                    onTapped: root.view.runHint(modelData.command)
                }
            }
        }
    }
}
