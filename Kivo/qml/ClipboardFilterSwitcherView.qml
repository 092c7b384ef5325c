import QtQuick
import Kivo

// The capsule of filter buttons in the clipboard history's header. Only the chosen button shows
// its title; a thumb behind it springs to the next chosen one. A click only reports the button's
// filter (also the chosen one's); the thumb moves once the history has switched. The buttons
// never take the keyboard focus, which stays in the search field.
Item {
    id: root

    // A ClipboardFilterSwitcher.
    required property ClipboardFilterSwitcher switcher
    property color accent: "white"
    property color highlight: "white"
    property color primaryColor: "white"
    property color secondaryColor: "gray"
    // Changes spring only while this is on.
    property bool animates: false

    implicitWidth: buttons.implicitWidth + 6
    implicitHeight: 32
    Accessible.role: Accessible.PageTabList
    Accessible.name: root.switcher.accessibleName

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.22)
        border.color: Qt.rgba(1, 1, 1, 0.1)
        border.width: 1
    }

    Item {
        id: thumb
        objectName: "thumb"

        readonly property Item target: repeater.count > 0 && root.switcher.selectedIndex >= 0
                                       ? repeater.itemAt(root.switcher.selectedIndex) : null

        visible: target !== null
        x: target ? buttons.x + target.x : 0
        y: 3
        width: target ? target.width : 0
        height: 26

        Behavior on x {
            enabled: root.animates
            SpringAnimation {
                spring: Chrome.scopeAnimation.spring
                damping: Chrome.scopeAnimation.damping
                epsilon: Chrome.scopeAnimation.epsilon
            }
        }
        Behavior on width {
            enabled: root.animates
            SpringAnimation {
                spring: Chrome.scopeAnimation.spring
                damping: Chrome.scopeAnimation.damping
                epsilon: Chrome.scopeAnimation.epsilon
            }
        }

        // As faint as the half-clear fill it falls from.
        SoftShadow {
            radius: 4
            cornerRadius: height / 2
            verticalOffset: 1
            color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.08)
        }

        AccentCapsule {
            highlight: root.highlight
            accent: root.accent
            fillOpacity: 0.5
        }
    }

    Row {
        id: buttons
        x: 3
        y: 3
        spacing: 2

        Repeater {
            id: repeater
            model: root.switcher.buttons

            delegate: Item {
                id: button

                required property var modelData
                required property int index
                readonly property bool selected: index === root.switcher.selectedIndex
                readonly property color foreground: selected ? root.primaryColor : root.secondaryColor
                readonly property real padding: selected ? 11 : 8

                objectName: "filter-" + modelData.title
                width: label.width + 2 * padding
                height: 26
                clip: true
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.title
                Accessible.selected: selected

                Behavior on width {
                    enabled: root.animates
                    SpringAnimation {
                        spring: Chrome.scopeAnimation.spring
                        damping: Chrome.scopeAnimation.damping
                        epsilon: Chrome.scopeAnimation.epsilon
                    }
                }

                Row {
                    id: label
                    anchors.centerIn: parent
                    spacing: 5

                    ClipboardSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: button.modelData.symbol
                        size: 13
                        color: button.foreground
                    }

                    Text {
                        visible: button.selected
                        anchors.verticalCenter: parent.verticalCenter
                        text: button.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: button.foreground
                        maximumLineCount: 1
                    }
                }

                // A pointer over a button changes nothing; a click anywhere on it chooses it.
                TapHandler {
                    onTapped: root.switcher.select(button.modelData.filter)
                }
            }
        }
    }
}
