import QtQuick
import QtQuick.Controls
import Kivo

// The settings window's content: the section switcher, a divider and the scrolling page area,
// over the dark background with the accent glow from the top. The page is made anew whenever
// the section changes, so it starts at its top; its top edge fades only while it is scrolled.
Item {
    id: root

    required property QtObject view
    property QtObject window: null

    // The window's background and its glow; the page's fading edge draws strips of it again.
    component Backdrop: Item {
        property alias glowName: glow.objectName

        width: root.width
        height: root.height

        Rectangle {
            anchors.fill: parent
            color: Companion.windowBackground
        }

        RadialWash {
            id: glow
            width: parent.width
            height: Companion.glow.height
            verticalOffset: -height / 2
            horizontalRadius: width * Companion.glow.endRadius
            verticalRadius: height * Companion.glow.endRadius
            enabled: false
            stops: [
                GradientStop { position: 0; color: Companion.glow.centre },
                GradientStop { position: 0.5; color: Companion.glow.middle },
                GradientStop { position: 1; color: "transparent" }
            ]
        }
    }

    Backdrop {
        glowName: "glow"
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

                    // The page's top edge fades into the window while it is scrolled: thin strips
                    // of the backdrop over it, each clearer than the one above.
                    Loader {
                        objectName: "pageFade"
                        active: root.view.fadeTopOpacity < 1
                        width: pageArea.width
                        height: root.view.layout.fadeHeight
                        sourceComponent: Item {
                            id: fade
                            readonly property int strips: Math.ceil(root.view.layout.fadeHeight / 2)

                            Repeater {
                                model: fade.strips

                                Item {
                                    required property int index
                                    readonly property real stripHeight: root.view.layout.fadeHeight / fade.strips

                                    y: index * stripHeight
                                    width: pageArea.width
                                    height: stripHeight
                                    clip: true
                                    opacity: (1 - root.view.fadeTopOpacity) * (1 - (index + 0.5) / fade.strips)

                                    Backdrop {
                                        y: -pageArea.y - parent.y
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: view.appear()
}
