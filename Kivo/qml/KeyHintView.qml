import QtQuick
import Kivo

// A key hint of the footer: its keycaps, then its label, dimmed while the hint is disabled.
Row {
    id: root

    // A KeyHint.
    property var hint
    // Narrower caps and gaps, for a footer that would not fit them otherwise.
    property bool compact: false

    spacing: compact ? 4 : 6

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.compact ? 2 : 3

        Repeater {
            model: root.hint ? root.hint.keycaps : []
            delegate: KeycapView {
                required property string modelData
                key: modelData
                capColor: Chrome.hintCapColor
                compact: root.compact
            }
        }
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.hint ? root.hint.label : ""
        font: Design.footerFont
        color: Design.footerText
        opacity: root.hint ? root.hint.labelOpacity : 1
        Accessible.name: root.hint ? root.hint.accessibilityLabel : ""
    }
}
