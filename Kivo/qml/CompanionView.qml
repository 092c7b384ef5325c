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
        height: Companion.glow.height
        verticalOffset: -height / 2
        horizontalRadius: width * Companion.glow.endRadius
        verticalRadius: height * Companion.glow.endRadius
        enabled: false
        gradient: Gradient {
            GradientStop { position: 0; color: Companion.glow.centre }
            GradientStop { position: 0.5; color: Companion.glow.middle }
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

        Item { width: 1; height: root.view.layout.topInset }

        CompanionPickerView {
            objectName: "switcher"
            anchors.horizontalCenter: parent.horizontalCenter
            title: root.view.switcherTitle
            labels: root.view.switcherLabels
            litIndex: root.view.switcherIndex
            horizontalPadding: root.view.layout.switcherPadding
            segmentHeight: root.view.layout.switcherHeight
            reduceMotion: root.view.reduceMotion
            reduceTransparency: root.view.reduceTransparency
            onPicked: (index) => root.view.pick(index)
        }

        Item { width: 1; height: root.view.layout.switcherBottomPadding }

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
                            height: root.view.layout.fadeHeight
                            gradient: Gradient {
                                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, root.view.fadeTopOpacity) }
                                GradientStop { position: 1; color: "black" }
                            }
                        }
                        Rectangle {
                            y: root.view.layout.fadeHeight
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
                            if (kind === CompanionPage.None)
                                return
                            pageLoader.setSource(Qt.resolvedUrl(root.view.pageView),
                                                 kind === CompanionPage.Placeholder ? { text: root.view.placeholderText }
                                                                                    : { page: root.view.page })
                            if (kind === CompanionPage.About)
                                pageLoader.item.minimumHeight = Qt.binding(
                                    () => root.view.aboutMinimumHeight(pageArea.height))
                        }

                        width: pageArea.width
                        height: pageArea.height
                        contentWidth: width
                        contentHeight: pageColumn.height + 2 * root.view.layout.pageVerticalPadding
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        onContentYChanged: root.view.setScrolled(contentY > 0)
                        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                        layer.enabled: true
                        layer.effect: OpacityMask { maskSource: fadeMask }

                        Column {
                            id: pageColumn
                            x: root.view.layout.pageHorizontalPadding
                            y: root.view.layout.pageVerticalPadding
                            width: scroller.width - 2 * root.view.layout.pageHorizontalPadding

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
