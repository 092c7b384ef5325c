import QtQuick
import QtQuick.Layouts
import Kivo

// The banner shown in place of the results when the launcher has nothing useful to list: an
// icon, a title over a detail, and the button that takes the next step.
Item {
    id: root

    // A FeedbackBanner.
    required property var banner
    property color accent: "white"
    property bool reduceMotion: false
    property bool reduceTransparency: false
    readonly property alias button: button
    signal actionTriggered()

    implicitHeight: 91

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        anchors.topMargin: 24
        anchors.bottomMargin: 24
        spacing: 18

        Item {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            Accessible.ignored: true

            Image {
                id: appIcon
                anchors.fill: parent
                visible: root.banner.showsAppIcon && status === Image.Ready
                source: root.banner.showsAppIcon ? "image://kivoicon/menu-app" : ""
                sourceSize: Qt.size(60, 60)
                cache: false
            }

            SymbolIcon {
                anchors.centerIn: parent
                visible: !appIcon.visible
                size: root.banner.showsAppIcon ? 30 : 24
                name: root.banner.symbol
                color: root.banner.showsAppIcon ? "white" : Chrome.bannerSymbol
            }

            Rectangle {
                visible: root.banner.showsAppIcon
                width: 17
                height: 17
                radius: 8.5
                x: parent.width - width + 5
                y: parent.height - height + 4
                color: Chrome.badgeFill
                border.color: Chrome.badgeBorder
                border.width: 1

                SymbolIcon {
                    anchors.centerIn: parent
                    size: 9
                    name: "lock"
                    color: "white"
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Accessible.name: root.banner.accessibilityLabel

            Text {
                Layout.fillWidth: true
                Layout.preferredHeight: 20
                verticalAlignment: Text.AlignVCenter
                text: root.banner.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Text {
                Layout.fillWidth: true
                Layout.preferredHeight: 18
                verticalAlignment: Text.AlignVCenter
                text: root.banner.detail
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Chrome.bannerDetail
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item { Layout.preferredWidth: 0 }

        // A button of plain items: the controls module's would hold up the launcher's first frame.
        Item {
            id: button
            objectName: "bannerButton"

            property real pulse: 0
            readonly property bool hovered: hover.hovered
            readonly property bool pressed: tap.pressed
            readonly property var shadow: Chrome.buttonShadow(hovered, root.reduceMotion, pulse)

            visible: root.banner.hasButton
            Layout.preferredHeight: 32
            Layout.preferredWidth: implicitWidth
            implicitWidth: label.implicitWidth + 24
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: root.banner.buttonAccessibilityLabel
            Accessible.description: root.banner.buttonAccessibilityHint
            Accessible.focusable: true
            Accessible.onPressAction: root.actionTriggered()
            Keys.onReturnPressed: root.actionTriggered()
            Keys.onSpacePressed: root.actionTriggered()

            HoverHandler { id: hover }
            TapHandler {
                id: tap
                onTapped: {
                    button.forceActiveFocus(Qt.MouseFocusReason)
                    root.actionTriggered()
                }
            }

            Item {
                anchors.fill: parent

                SoftShadow {
                    radius: button.shadow.radius
                    cornerRadius: height / 2
                    verticalOffset: 1
                    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, button.shadow.opacity)
                }

                Rectangle {
                    id: buttonFill
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, root.reduceTransparency ? 1 : 0.55)
                }

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    opacity: Chrome.buttonHighlight(button.pressed, button.hovered)
                    gradient: Gradient {
                        GradientStop { position: 0; color: "white" }
                        GradientStop { position: 1; color: "transparent" }
                    }

                    Behavior on opacity {
                        enabled: !root.reduceMotion
                        NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: "transparent"
                    border.color: Qt.rgba(1, 1, 1, 0.28)
                    border.width: 1
                }
            }

            Item {
                anchors.fill: parent

                Row {
                    id: label
                    anchors.centerIn: parent
                    spacing: 8

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: -0.5
                        text: root.banner.buttonLabel
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: "white"
                    }

                    KeycapView {
                        visible: root.banner.buttonKeycap !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        key: root.banner.buttonKeycap
                        capColor: "white"
                    }
                }
            }

            // The accent shadow swells once as the button arrives.
            SequentialAnimation on pulse {
                running: !root.reduceMotion
                NumberAnimation { to: 1; duration: 360; easing.type: Easing.InOutCubic }
                NumberAnimation { to: 0; duration: 440; easing.type: Easing.InOutCubic }
            }
        }
    }
}
