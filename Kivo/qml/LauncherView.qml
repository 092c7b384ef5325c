import QtQuick
import Kivo

// The launcher's search body on the panel surface: the header with the search field and the
// scope switcher, the assistant's progress line, the results (a feedback banner or the rows
// with their sliding selection) and the footer, over a glow in the scope's colour. It decides
// nothing: the search model, the shown rows, the scope state and the view state say what to
// show, and every key, click and banner action goes back to them.
Item {
    id: view

    required property SearchModel model
    required property ResultRowsModel rows
    required property ScopeState scopeState
    // The height, banner, message, footer, header texts, key handling and whether an opening is
    // still fresh.
    required property LauncherViewState viewState
    // Takes files out of file rows (a DragSource); without one the rows only click.
    property QtObject drags: null
    property bool reduceMotion: false
    // The surface's rounded corners: the glow along the top stays inside them.
    property real surfaceCornerRadius: 0

    // The content height wanted, without the panel's margins, and whether to animate to it.
    signal heightChange(real height, bool animated)
    // The scope icon was pressed to drag the window.
    signal windowDragRequested()

    readonly property color primaryColor: Design.primaryText
    readonly property color secondaryColor: Design.secondaryText
    readonly property color accent: scopeState.accent
    readonly property bool hasFeedback: viewState.hasFeedback
    readonly property string launcherMessage: viewState.message

    // A new opening shows its fresh state at once, as does a panel that is not on screen.
    readonly property bool animates: !reduceMotion && !viewState.freshOpening && Window.window !== null && Window.window.visible

    readonly property real reportedHeight: viewState.height
    onReportedHeightChanged: heightChange(reportedHeight, !reduceMotion)
    Component.onCompleted: {
        heightChange(reportedHeight, !reduceMotion)
        header.focusField()
    }

    implicitWidth: 760
    implicitHeight: reportedHeight

    Connections {
        target: view.model
        function onFocusTokenChanged() { Qt.callLater(header.focusField) }
    }

    Connections {
        target: view.viewState.actions
        function onSearchFocusRequested() { header.focusField() }
        function onFeedbackFocusRequested() {
            if (bannerRepeater.count > 0)
                bannerRepeater.itemAt(0).button.forceActiveFocus()
        }
    }

    Connections {
        target: view.Window.window
        enabled: view.viewState.freshOpening
        function onFrameSwapped() { view.viewState.frameShown() }
    }

    // The glow behind the header and the first rows.
    RadialWash {
        id: glow
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 230
        verticalOffset: -height / 2
        topCornerRadius: view.surfaceCornerRadius
        horizontalRadius: width * 0.75
        verticalRadius: height * 0.75
        stops: [
            GradientStop {
                position: 0
                color: Qt.rgba(view.scopeState.glowColor.r, view.scopeState.glowColor.g, view.scopeState.glowColor.b, 0.30)
            },
            GradientStop { position: 0.5; color: Qt.rgba(view.accent.r, view.accent.g, view.accent.b, 0.14) },
            GradientStop { position: 1; color: "transparent" }
        ]
    }

    Column {
        anchors.fill: parent

        SearchHeader {
            id: header
            width: parent.width
            height: implicitHeight
            model: view.model
            scopeState: view.scopeState
            keyHandler: view.viewState.actions
            prompt: view.viewState ? view.viewState.prompt : ""
            accessibleName: view.viewState ? view.viewState.searchAccessibilityLabel : ""
            fileShortcutMarker: view.viewState.texts.fileShortcutMarker
            fileShortcutLabel: view.viewState.texts.fileShortcutLabel
            switcherLabel: view.viewState.texts.scopeSwitcherLabel
            accent: view.accent
            primaryColor: view.primaryColor
            animates: view.animates
            onWindowDragRequested: view.windowDragRequested()
        }

        OvixProgressLineView {
            id: progress
            width: parent.width
            height: implicitHeight
            isActive: view.model.results.isWaitingForAnswer
            color: view.accent
            reduceMotion: view.reduceMotion
        }

        Item {
            id: results

            width: parent.width
            height: Math.max(0, parent.height - header.height - progress.height - footer.height)
            clip: true

            Flickable {
                anchors.fill: parent
                visible: view.hasFeedback
                contentHeight: bannerColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: bannerColumn
                    width: parent.width

                    // One banner per identity: a new kind, scope, app or opening builds it afresh.
                    Repeater {
                        id: bannerRepeater
                        model: view.hasFeedback ? [view.viewState.bannerIdentity] : []

                        delegate: FeedbackBannerView {
                            objectName: "feedbackBanner"
                            width: bannerColumn.width
                            banner: view.viewState.banner
                            accent: view.accent
                            reduceMotion: view.reduceMotion
                            onActionTriggered: view.viewState.actions.runFeedback(view.viewState.banner.kind)
                            button.Keys.onEscapePressed: view.viewState.actions.feedbackEscape()
                        }
                    }
                }
            }

            ListView {
                id: list
                objectName: "resultList"
                anchors.fill: parent
                visible: !view.hasFeedback
                model: view.rows
                spacing: 3
                topMargin: 8
                bottomMargin: 9.5
                leftMargin: 10
                rightMargin: 10
                boundsBehavior: Flickable.StopAtBounds
                // Rows are built as they come into view, never ahead of it: there are at most eight,
                // and Qt 6.4's list, emptied while it builds a row ahead, cancels that row by a place
                // it no longer has.
                cacheBuffer: 0
                keyNavigationEnabled: false
                currentIndex: view.rows.selectedIndex
                highlightFollowsCurrentItem: false
                highlight: selectionHighlight

                delegate: ResultRowView {
                    width: list.width - list.leftMargin - list.rightMargin
                    height: 50
                    primaryColor: view.primaryColor
                    secondaryColor: view.secondaryColor
                    drags: view.drags
                    widestCopiedText: view.rows.widestCopiedText
                    onActivated: (index) => { if (view.viewState) view.viewState.actions.clickRow(index) }
                }

                footer: Text {
                    width: list.width - list.leftMargin - list.rightMargin
                    height: view.launcherMessage !== "" ? 78 : 0
                    visible: view.launcherMessage !== ""
                    text: view.launcherMessage
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: view.secondaryColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                }

                Connections {
                    target: view.rows
                    function onScrollToRow(index, toTop) {
                        if (toTop)
                            list.positionViewAtBeginning()
                        else
                            list.positionViewAtIndex(index, ListView.Contain)
                    }
                }
            }

            Component {
                id: selectionHighlight

                // Slides from row to row; one item, so the move is a glide rather than a swap.
                SelectionHighlightView {
                    width: list.width - list.leftMargin - list.rightMargin
                    y: list.currentItem ? list.currentItem.y : 0
                    visible: list.currentItem !== null
                    animates: view.animates
                    gradientStart: view.scopeState.accentGradientStart
                    gradientEnd: view.scopeState.accentGradientEnd
                    accent: view.accent
                }
            }
        }

        FooterBar {
            id: footer
            width: parent.width
            height: implicitHeight
            hints: view.viewState ? view.viewState.hints : []
            errorText: view.viewState ? view.viewState.footerError : ""
            showsReviewAccess: view.viewState ? view.viewState.showsReviewAccess : false
            reviewAccessLabel: view.viewState.texts.reviewAccessLabel
            reviewAccessHelp: view.viewState.texts.reviewAccessHelp
            reduceMotion: view.reduceMotion
            onReviewAccess: if (view.viewState) view.viewState.actions.reviewFileAccess()
        }
    }
}
