import QtQuick
import QtQuick.Controls
import Kivo

// The history list: headings and rows as the presenter lists them, one moving focus highlight,
// the numbered selection badges, the context menu and drags. Every decision (titles, subtitles,
// which background, what a click or menu item does, paging, where a reveal scrolls) is the
// presenter's. Entry texts are clipboard data: always plain text.
ListView {
    id: root

    required property ClipboardPresenter view
    property color primaryColor: "white"
    property color secondaryColor: "gray"
    property bool reduceMotion: false
    // Where the context menu may open: the panel.
    property Item menuBounds: null

    property string hoveredID: ""
    // The selection's ids in order, converted once per change rather than by every row.
    readonly property var selection: view.list.selectionIDs
    readonly property color accent: view.look.accent
    readonly property color highlight: view.look.highlight

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    spacing: 3
    topMargin: 8
    bottomMargin: 9.5
    leftMargin: 10
    rightMargin: 10
    model: view.list.model
    reuseItems: true
    opacity: view.list.opacity
    Behavior on opacity {
        enabled: root.view.list.fadeMilliseconds > 0
        NumberAnimation { duration: root.view.list.fadeMilliseconds; easing.type: Easing.OutQuad }
    }
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    function reveal(steps) {
        for (const step of steps) {
            if (step.toListTop) {
                root.positionViewAtBeginning()
                // That stops at the first item; the top of the list includes its inset.
                root.contentY = root.originY - root.topMargin
                continue
            }
            const index = root.view.list.itemIndex(step.target)
            if (index < 0) continue
            root.positionViewAtIndex(index, step.anchorsTop ? ListView.Beginning : ListView.Contain)
        }
    }

    Connections {
        target: root.view.list
        function onRevealRequested(steps) { root.reveal(steps) }
    }

    // The one focus highlight, gliding from row to row like the launcher's. While the focused row
    // is out of view it stays where it was, so it glides on from there rather than from the top.
    SelectionHighlightView {
        id: focusHighlight
        parent: root.contentItem
        z: -1
        property Item row: null
        visible: row !== null
        width: root.width - root.leftMargin - root.rightMargin - 8
        animates: !root.reduceMotion && root.Window.window !== null && root.Window.window.visible
        gradientStart: root.highlight
        gradientEnd: root.accent
        accent: root.accent
    }

    Binding {
        target: focusHighlight
        property: "y"
        when: focusHighlight.row !== null
        value: focusHighlight.row ? focusHighlight.row.y : 0
        restoreMode: Binding.RestoreNone
    }

    ClipboardContextMenu {
        id: menu
        view: root.view
        primaryColor: root.primaryColor
        secondaryColor: root.secondaryColor
        bounds: root.menuBounds
    }

    // At the pointer, or beside the focused row when no point is given.
    function openMenu(entryID, from, x, y) {
        if (from) menu.openFor(entryID, from, x, y)
        else menu.openFor(entryID, focusHighlight, focusHighlight.width * 0.55, focusHighlight.height / 2)
    }

    delegate: Item {
        id: item

        // The item's fields, each a role of its own, so a change of one field reaches only what
        // reads it and no row converts a whole map.
        required property int index
        required property int type
        required property string entryID
        required property string title
        required property string subtitle
        required property bool first
        required property bool renaming
        required property bool isPinned
        required property bool isCopied
        required property string selectLabel
        required property string deselectLabel
        required property int iconLook
        required property string iconSource
        required property string iconSymbol
        readonly property bool isRow: type === ClipboardRowLook.Row
        readonly property bool focused: isRow && root.view.list.focusedID === entryID
        readonly property int order: isRow ? root.selection.indexOf(entryID) : -1
        readonly property bool hovered: isRow && root.hoveredID === entryID
        readonly property int background: isRow ? root.view.list.rowBackground(focused, order, hovered) : ClipboardRowLook.NoBackground

        width: root.width - root.leftMargin - root.rightMargin
        height: isRow ? 50 : (first ? 22 : 30)

        onFocusedChanged: if (focused) focusHighlight.row = item
        Component.onCompleted: {
            if (focused) focusHighlight.row = item
            if (isRow) root.view.list.rowShown(entryID)
        }
        ListView.onReused: {
            if (focused) focusHighlight.row = item
            if (isRow) root.view.list.rowShown(entryID)
        }
        ListView.onPooled: if (focusHighlight.row === item) focusHighlight.row = null

        // A late exit of one row never clears the hover of the next.
        HoverHandler {
            enabled: item.isRow
            onHoveredChanged: {
                if (hovered) root.hoveredID = item.entryID
                else if (root.hoveredID === item.entryID) root.hoveredID = ""
            }
        }

        Accessible.role: isRow ? Accessible.ListItem : Accessible.Heading
        Accessible.name: title
        Accessible.selected: focused

        // A heading: its text at the bottom, 10 in from the leading edge.
        Text {
            visible: !item.isRow
            x: 10
            anchors.bottom: parent.bottom
            bottomPadding: 4
            text: item.title
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: root.secondaryColor
        }

        Rectangle {
            visible: item.background === ClipboardRowLook.Selected || item.background === ClipboardRowLook.Hovered
            width: parent.width - 8
            height: 50
            radius: 13
            color: item.background === ClipboardRowLook.Selected ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.09)
                                                  : Qt.rgba(1, 1, 1, 0.04)
        }

        // The body: icon, title and subtitle, copied and pin marks.
        MouseArea {
            id: body
            visible: item.isRow
            width: parent.width - 8 - 26
            height: 50
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            drag.target: null
            property point pressedAt
            property bool dragging: false

            onPressed: (mouse) => { pressedAt = Qt.point(mouse.x, mouse.y); dragging = false }
            onPositionChanged: (mouse) => {
                if (!pressed || dragging || !(mouse.buttons & Qt.LeftButton)) return
                if (Math.abs(mouse.x - pressedAt.x) + Math.abs(mouse.y - pressedAt.y) < 8) return
                dragging = true
                root.view.list.dragRow(item.entryID)
            }
            onClicked: (mouse) => {
                if (mouse.button === Qt.RightButton) root.openMenu(item.entryID, body, mouse.x, mouse.y)
                else if (!dragging) root.view.list.clickRow(item.entryID, 1, mouse.modifiers)
            }
            onDoubleClicked: (mouse) => {
                if (mouse.button === Qt.LeftButton) root.view.list.clickRow(item.entryID, 2, mouse.modifiers)
            }

            Row {
                x: 10
                height: parent.height
                spacing: 12

                ClipboardEntryIconView {
                    anchors.verticalCenter: parent.verticalCenter
                    look: item.iconLook
                    source: item.iconSource
                    symbol: item.iconSymbol
                    accent: root.accent
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: body.width - 10 - 30 - 12 - marks.width - 6
                    spacing: 1

                    Text {
                        width: parent.width
                        text: item.isRow ? item.title : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: root.primaryColor
                    }

                    Text {
                        visible: text.length > 0
                        width: parent.width
                        text: item.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font.pixelSize: 12
                        color: item.renaming ? root.accent : root.secondaryColor
                    }
                }
            }

            Row {
                id: marks
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                ClipboardSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    size: 11
                    color: root.accent
                    visible: scale > 0.01
                    scale: item.isCopied ? 1 : 0.00001
                    opacity: scale
                    Behavior on scale { enabled: !root.reduceMotion; NumberAnimation { duration: 180 } }
                }

                ClipboardSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "pin.fill"
                    size: 10
                    color: root.accent
                    rotation: 40
                    visible: item.isPinned
                    Accessible.name: "Pinned"
                }
            }
        }

        // The selection badge.
        Item {
            id: badge
            visible: item.isRow
            x: body.width
            width: 26
            height: 30
            anchors.verticalCenter: body.verticalCenter
            readonly property bool shown: item.order >= 0 || item.hovered || root.selection.length > 0
            opacity: shown ? 1 : 0
            enabled: shown

            Rectangle {
                anchors.centerIn: parent
                width: 18
                height: 18
                radius: 9
                color: item.order >= 0 ? root.accent : "transparent"
                border.width: item.order >= 0 ? 0 : 1.2
                border.color: Qt.rgba(1, 1, 1, 0.35)
                gradient: item.order >= 0 ? badgeGradient : null

                Text {
                    anchors.centerIn: parent
                    visible: item.order >= 0
                    text: item.order + 1
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.bold: true
                    color: Qt.rgba(0, 0, 0, 0.75)
                }
            }

            Gradient {
                id: badgeGradient
                GradientStop { position: 0; color: root.highlight }
                GradientStop { position: 1; color: root.accent }
            }

            HoverHandler { id: badgeHover }
            ToolTip.visible: badgeHover.hovered && badge.shown
            ToolTip.text: root.view.list.badgeTooltip(item.order)
            Accessible.role: Accessible.Button
            Accessible.name: item.order >= 0 ? item.deselectLabel : item.selectLabel

            TapHandler {
                onTapped: root.view.list.toggleRow(item.entryID)
            }
        }
    }
}
