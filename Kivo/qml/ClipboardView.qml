import QtQuick
import QtQuick.Controls
import Kivo

// The clipboard history on the panel surface: the header (icon, search or rename field, and the
// filter switcher or the rename badge), the activity line, the content area (loading,
// onboarding, the empty text, or the list beside the detail pane) and the footer box, over a glow
// in the history's colours. The presenter decides every state and text; keys the field gets go
// to it first.
Item {
    id: root

    required property ClipboardPresenter view
    property bool reduceMotion: false
    // The surface's rounded corners: the glow along the top stays inside them.
    property real surfaceCornerRadius: 0

    // The icon was pressed to move the window.
    signal windowDragRequested()

    readonly property color accent: view.look.accent
    readonly property color highlight: view.look.highlight

    // The panel's surface is dark whatever the desktop's palette.
    readonly property color primaryColor: Design.primaryText
    readonly property color secondaryColor: Design.secondaryText

    implicitWidth: 760

    function focusField() {
        field.forceActiveFocus()
    }

    Component.onCompleted: Qt.callLater(root.focusField)
    Binding { target: root.view.list; property: "reduceMotion"; value: root.reduceMotion }

    Connections {
        target: root.view
        // After a turn of the event loop, so the field exists; a rename keeps its own focus.
        function onFocusRequested() {
            Qt.callLater(() => { if (!root.view.isRenaming) root.focusField() })
        }
    }

    RadialWash {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 230
        verticalOffset: -height / 2
        topCornerRadius: root.surfaceCornerRadius
        horizontalRadius: width * 0.75
        verticalRadius: height * 0.75
        stops: [
            GradientStop { position: 0; color: Qt.rgba(root.highlight.r, root.highlight.g, root.highlight.b, 0.26) },
            GradientStop { position: 0.5; color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12) },
            GradientStop { position: 1; color: "transparent" }
        ]
    }

    Column {
        anchors.fill: parent

        // The header.
        Item {
            id: header
            width: parent.width
            height: 72

            Item {
                id: headerIcon
                x: 22
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                Accessible.ignored: true

                ClipboardSymbol {
                    anchors.centerIn: parent
                    size: 26
                    name: "list.clipboard.fill"
                    gradientStart: root.highlight
                    gradientEnd: root.accent
                    glowRadius: 6
                    glowColor: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.45)
                }

                MouseArea {
                    anchors.fill: parent
                    onPressed: root.windowDragRequested()
                }
            }

            TextField {
                id: field
                objectName: "clipboardSearchField"
                anchors.left: headerIcon.right
                anchors.leftMargin: 14
                anchors.right: trailing.left
                anchors.rightMargin: trailing.width > 0 ? 14 : 0
                anchors.verticalCenter: parent.verticalCenter
                background: null
                padding: 0
                text: root.view.fieldText
                placeholderText: root.view.prompt
                placeholderTextColor: Chrome.placeholderColor
                color: root.primaryColor
                selectionColor: root.accent
                font.pixelSize: 23
                selectByMouse: true
                focus: true
                Accessible.name: root.view.prompt

                onTextEdited: root.view.fieldText = text
                Keys.onPressed: (event) => {
                    event.accepted = root.view.fieldKey(event.key, event.modifiers, event.text, event.isAutoRepeat)
                }
            }

            Item {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: root.view.trailing === ClipboardFrameShows.RenameBadge ? badge.width
                       : root.view.trailing === ClipboardFrameShows.FilterSwitcher ? switcher.implicitWidth : 0
                height: 32

                Rectangle {
                    id: badge
                    objectName: "renameBadge"
                    visible: root.view.trailing === ClipboardFrameShows.RenameBadge
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeLabel.implicitWidth + 22
                    height: 26
                    radius: height / 2
                    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.14)

                    Row {
                        id: badgeLabel
                        anchors.centerIn: parent
                        spacing: 5

                        ClipboardSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "pencil"
                            size: 12
                            color: root.accent
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Rename"
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: root.accent
                        }
                    }
                }

                ClipboardFilterSwitcherView {
                    id: switcher
                    objectName: "filterSwitcher"
                    visible: root.view.trailing === ClipboardFrameShows.FilterSwitcher
                    anchors.verticalCenter: parent.verticalCenter
                    switcher: root.view.switcher
                    accent: root.accent
                    highlight: root.highlight
                    primaryColor: root.primaryColor
                    secondaryColor: root.secondaryColor
                    animates: !root.reduceMotion && root.Window.window !== null && root.Window.window.visible
                }
            }
        }

        OvixProgressLineView {
            width: parent.width
            isActive: root.view.isBusy
            color: root.accent
            reduceMotion: root.reduceMotion
        }

        ClipboardNoticeLine {
            id: notice
            objectName: "clipboardNotice"
            width: parent.width
            view: root.view
            primaryColor: root.primaryColor
            secondaryColor: root.secondaryColor
        }

        // The content area.
        Item {
            id: contentArea
            objectName: "clipboardContent"
            width: parent.width
            height: parent.height - header.height - 1.5 - notice.height - footer.height

            ClipboardEmptyStateView {
                objectName: "emptyState"
                visible: root.view.content === ClipboardFrameShows.Loading || root.view.content === ClipboardFrameShows.EmptyList
                anchors.fill: parent
                symbol: root.view.emptySymbol
                title: root.view.emptyTitle
                detail: root.view.emptyDetail
                primaryColor: root.primaryColor
                secondaryColor: root.secondaryColor
            }

            Loader {
                anchors.fill: parent
                active: root.view.content === ClipboardFrameShows.Onboarding
                sourceComponent: ClipboardOnboardingView {
                    view: root.view
                    primaryColor: root.primaryColor
                    secondaryColor: root.secondaryColor
                }
            }

            Row {
                visible: root.view.content === ClipboardFrameShows.History
                anchors.fill: parent

                ClipboardHistoryList {
                    objectName: "historyList"
                    width: 420
                    height: parent.height
                    view: root.view
                    primaryColor: root.primaryColor
                    secondaryColor: root.secondaryColor
                    reduceMotion: root.reduceMotion
                    menuBounds: root
                }

                Rectangle {
                    width: 1
                    height: parent.height
                    color: Qt.rgba(1, 1, 1, 0.08)
                }

                ClipboardDetailPane {
                    id: detail
                    objectName: "detailPane"
                    width: parent.width - 421
                    height: parent.height
                    view: root.view
                    primaryColor: root.primaryColor
                    secondaryColor: root.secondaryColor
                }
            }
        }

        Item {
            id: footer
            objectName: "clipboardFooter"
            width: parent.width
            height: 40

            // The store failed to open: only the way to the settings.
            Text {
                objectName: "footerSettingsLink"
                visible: root.view.offersSettings
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                text: root.view.look.settingsTitle
                textFormat: Text.PlainText
                font: Design.footerFont
                color: Design.footerText
                Accessible.role: Accessible.Button
                Accessible.name: text

                TapHandler {
                    onTapped: root.view.openSettings()
                }
            }

            ClipboardFooterBar {
                visible: !root.view.offersSettings
                anchors.fill: parent
                view: root.view
            }
        }
    }
}
