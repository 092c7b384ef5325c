import QtQuick
import Kivo

// What the clipboard history shows while recording is off and nothing is stored: what it does,
// a button that turns recording on (Return does the same) and the way to its settings. Neither
// button takes the keyboard focus from the search field.
Item {
    id: root

    required property ClipboardPresenter view
    property color primaryColor: "white"
    property color secondaryColor: "gray"

    readonly property color accent: view.look.accent
    readonly property color highlight: view.look.highlight

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 60, 420)
        spacing: 14

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44 + 4

            ClipboardSymbol {
                size: 44
                name: "list.clipboard.fill"
                gradientStart: root.highlight
                gradientEnd: root.accent
                glowRadius: 10
                glowColor: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.5)
            }
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.look.onboardingTitle
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: root.primaryColor
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.look.onboardingText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: root.secondaryColor
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: turnOn.width
            height: turnOn.height + 6

            Item {
                id: turnOn
                objectName: "turnOnButton"
                y: 6
                width: turnOnLabel.implicitWidth + 16 + 6
                height: 34
                Accessible.role: Accessible.Button
                Accessible.name: root.view.look.turnOnTitle

                // As faint as the fill it falls from.
                SoftShadow {
                    radius: 5
                    cornerRadius: height / 2
                    verticalOffset: 1
                    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.07)
                }

                AccentCapsule {
                    highlight: root.highlight
                    accent: root.accent
                }

                Row {
                    id: turnOnLabel
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.view.look.turnOnTitle
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: root.primaryColor
                    }

                    KeycapView {
                        anchors.verticalCenter: parent.verticalCenter
                        key: "\u21B5"
                        capColor: Qt.rgba(1, 1, 1, 0.85)
                    }
                }

                TapHandler {
                    onTapped: root.view.turnOn()
                }
            }
        }

        Text {
            id: settings
            objectName: "settingsButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.view.look.settingsTitle
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: root.secondaryColor
            Accessible.role: Accessible.Button
            Accessible.name: text

            TapHandler {
                onTapped: root.view.openSettings()
            }
        }
    }
}
