import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Kivo

// The settings window's content: the section switcher, a divider and the scrolling page area,
// over the dark background with the accent glow from the top. The page is made anew whenever
// the section changes, so it starts at its top; its top edge fades only while it is scrolled.
Item {
    id: root

    required property QtObject view
    property QtObject window: null

    Rectangle {
        anchors.fill: parent
        color: Companion.windowBackground
    }

    RadialGradient {
        objectName: "glow"
        width: parent.width
        height: Companion.glowHeight
        verticalOffset: -height / 2
        horizontalRadius: width * Companion.glowEndRadius
        verticalRadius: height * Companion.glowEndRadius
        enabled: false
        gradient: Gradient {
            GradientStop { position: 0; color: Companion.glowCentre }
            GradientStop { position: 0.5; color: Companion.glowMiddle }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    // Dragging the background moves the window.
    MouseArea {
        anchors.fill: parent
        onPressed: if (root.window) root.window.startUserMove()
    }

    Column {
        anchors.fill: parent

        Item { width: 1; height: root.view.topInset }

        CompanionPickerView {
            objectName: "switcher"
            anchors.horizontalCenter: parent.horizontalCenter
            title: root.view.switcherTitle
            labels: root.view.switcherLabels
            litIndex: root.view.switcherIndex
            horizontalPadding: root.view.switcherPadding
            segmentHeight: root.view.switcherHeight
            reduceMotion: root.view.reduceMotion
            reduceTransparency: root.view.reduceTransparency
            onPicked: (index) => root.view.pick(index)
        }

        Item { width: 1; height: root.view.switcherBottomPadding }

        Rectangle {
            objectName: "divider"
            width: parent.width
            height: 1
            color: Companion.divider
        }

        Item {
            id: pageArea
            objectName: "pageArea"
            width: parent.width
            height: root.height - y

            Repeater {
                model: [root.view.pageKey]

                delegate: Item {
                    width: pageArea.width
                    height: pageArea.height

                    // Opaque where the page shows; its top edge goes clear only while scrolled.
                    Item {
                        id: fadeMask
                        anchors.fill: parent
                        visible: false
                        layer.enabled: true

                        Rectangle {
                            width: parent.width
                            height: root.view.fadeHeight
                            gradient: Gradient {
                                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, root.view.fadeTopOpacity) }
                                GradientStop { position: 1; color: "black" }
                            }
                        }
                        Rectangle {
                            y: root.view.fadeHeight
                            width: parent.width
                            height: parent.height - y
                            color: "black"
                        }
                    }

                    Flickable {
                        id: scroller
                        objectName: "pageScroller"

                        // The page and its kind are taken once: they belong to this showing of the section.
                        Component.onCompleted: {
                            const kind = root.view.pageKind
                            if (kind === "general" || kind === "privacy" || kind === "clipboard") {
                                const file = kind === "general" ? "GeneralSettingsView.qml"
                                           : kind === "privacy" ? "PrivacySettingsView.qml" : "ClipboardSettingsView.qml"
                                pageLoader.setSource(Qt.resolvedUrl(file), { page: root.view.page })
                            }
                            else if (kind === "behavior")
                                pageLoader.setSource(Qt.resolvedUrl("BehaviorSettingsView.qml"), { page: root.view.page })
                            else if (kind === "about") {
                                pageLoader.setSource(Qt.resolvedUrl("AboutSettingsView.qml"), { page: root.view.page })
                                pageLoader.item.minimumHeight = Qt.binding(
                                    () => root.view.aboutMinimumHeight(pageArea.height))
                            }
                            else if (kind === "placeholder")
                                pageLoader.setSource(Qt.resolvedUrl("PlaceholderSettingsView.qml"),
                                                     { text: root.view.placeholderText })
                        }

                        width: pageArea.width
                        height: pageArea.height
                        contentWidth: width
                        contentHeight: pageColumn.height + 2 * root.view.pageVerticalPadding
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        onContentYChanged: root.view.setScrolled(contentY > 0)
                        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                        layer.enabled: true
                        layer.effect: OpacityMask { maskSource: fadeMask }

                        Column {
                            id: pageColumn
                            x: root.view.pageHorizontalPadding
                            y: root.view.pageVerticalPadding
                            width: scroller.width - 2 * root.view.pageHorizontalPadding

                            Loader {
                                id: pageLoader
                                objectName: "pageLoader"
                                width: parent.width
                            }
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: view.appear()
}
