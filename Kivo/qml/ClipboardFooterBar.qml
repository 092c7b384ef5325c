import QtQuick
import QtQuick.Controls
import Kivo

// The clipboard footer: the settings button, the status, and the key hints of the current state,
// which run their operations when clicked. The presenter gives the status and the hints.
Rectangle {
    id: root

    required property ClipboardPresenter view
    // A ClipboardFooterBarState, read once per change.
    readonly property var footer: view.panes.footer
    readonly property color accent: view.look.accent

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
            readonly property int tone: root.footer.tone
            readonly property color tint: tone === ClipboardFooterBarState.Accent ? root.accent
                                          : tone === ClipboardFooterBarState.Paused ? Qt.rgba(1.0, 0.8, 0.4, 1) : Design.footerStatus
            visible: tone !== ClipboardFooterBarState.Hidden
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 150 } }

            ClipboardSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: name.length > 0
                name: root.footer.symbol
                size: 13
                color: parent.tint
            }

            Text {
                id: statusText
                anchors.verticalCenter: parent.verticalCenter
                // Never under the hints; they leave it at least statusRoom.
                width: Math.max(0, Math.min(implicitWidth, 300, hints.x - 14 - leading.x - parent.x - x))
                elide: Text.ElideRight
                text: root.footer.statusText
                textFormat: Text.PlainText
                font: Design.footerFont
                color: parent.tint
                ToolTip.text: text
                ToolTip.visible: statusHover.hovered && truncated

                HoverHandler { id: statusHover }
            }

            TapHandler {
                enabled: root.footer.opensSettings
                onTapped: root.view.openSettings()
            }
        }
    }

    // Room the hints always leave the status: enough for "Recording paused" with its symbol or a
    // count in the millions, so the status never shrinks to an ellipsis.
    readonly property real statusRoom: 130
    // The hints take their standard look when it fits beside that room, else a tighter one.
    readonly property bool compactHints:
        measure.implicitWidth > width - 18 - 16 - 14 - statusRoom - 14 - 18

    Row {
        id: measure
        opacity: 0
        enabled: false
        spacing: 12
        Accessible.ignored: true

        Repeater {
            model: root.footer.hints
            delegate: KeyHintView {
                id: hintView
                required property var modelData
                hint: modelData.hint
            }
        }
    }

    Row {
        id: hints
        objectName: "footerHints"
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.compactHints ? 9 : 12

        Repeater {
            model: root.footer.hints
            delegate: KeyHintView {
                id: hintView
                required property var modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                hint: modelData.hint
                compact: root.compactHints

                TapHandler {
                    enabled: hintView.modelData.isButton && hintView.modelData.isEnabled
                    onTapped: root.view.panes.runHint(hintView.modelData.command)
                }
            }
        }
    }
}
