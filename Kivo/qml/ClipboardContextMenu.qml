import QtQuick
import QtQuick.Controls
import Kivo

// A row's context menu on the panel's dark surface: each item with its symbol, title and
// shortcut, dividers between groups, the destructive item in red. The presenter lists the items
// and runs the chosen one.
Menu {
    id: root

    required property ClipboardPresenter view
    property color primaryColor: Design.primaryText
    property color secondaryColor: Design.secondaryText
    readonly property color accent: view.look.accent
    readonly property color destructive: "#ff6b6b"

    property string entryID: ""
    // The menu stays inside this item (the panel), whatever the window around it leaves free.
    property Item bounds: null

    // Opens for the entry at (x, y) of `from`.
    function openFor(entryID, from, x, y) {
        while (root.count > 0) root.takeItem(0).destroy()
        root.entryID = entryID
        let widest = 0
        let height = root.topPadding + root.bottomPadding
        for (const item of root.view.list.menuItems(entryID)) {
            if (item.hasDivider) {
                const line = divider.createObject(null)
                height += line.implicitHeight
                root.addItem(line)
            }
            const entry = entry_.createObject(null, { item: item })
            widest = Math.max(widest, entry.implicitWidth)
            height += entry.height
            root.addItem(entry)
        }
        if (root.count === 0) return
        root.width = Math.max(220, widest + root.leftPadding + root.rightPadding)
        let at = from.mapToItem(root.parent, x, y)
        if (root.bounds) {
            const area = root.bounds.mapToItem(root.parent, 0, 0)
            at.x = Math.max(area.x + 8, Math.min(at.x, area.x + root.bounds.width - root.width - 8))
            at.y = Math.max(area.y + 8, Math.min(at.y, area.y + root.bounds.height - height - 8))
        }
        root.popup(at.x, at.y)
    }

    padding: 5
    margins: 8
    modal: false
    dim: false

    background: Item {
        implicitWidth: 220

        SoftShadow {
            radius: 7
            cornerRadius: 10
            verticalOffset: 4
            color: Qt.rgba(0, 0, 0, 0.14)
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Qt.rgba(43 / 255, 47 / 255, 53 / 255, 0.98)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
    }

    Component {
        id: divider

        MenuSeparator {
            topPadding: 4
            bottomPadding: 4
            leftPadding: 8
            rightPadding: 8
            contentItem: Rectangle {
                implicitHeight: 1
                color: Qt.rgba(1, 1, 1, 0.1)
            }
        }
    }

    Component {
        id: entry_

        MenuItem {
            id: entry

            property var item
            readonly property color tint: item.isDestructive ? root.destructive : root.primaryColor

            objectName: "menuItem-" + item.action
            text: item.title
            height: 28
            leftPadding: 8
            rightPadding: 10
            spacing: 8
            indicator: null
            arrow: null
            Accessible.name: item.title

            onTriggered: root.view.list.runMenuItem(root.entryID, item.action)

            contentItem: Item {
                implicitWidth: symbol.width + entry.spacing + title.implicitWidth + 24 + shortcut.implicitWidth
                implicitHeight: 28

                ClipboardSymbol {
                    id: symbol
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.item.symbol
                    size: 14
                    color: entry.item.isDestructive ? root.destructive : root.secondaryColor
                }

                Text {
                    id: title
                    x: symbol.width + entry.spacing
                    width: Math.min(implicitWidth, parent.width - x - 24 - shortcut.implicitWidth)
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.item.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: entry.tint
                }

                Text {
                    id: shortcut
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.item.shortcut
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: root.secondaryColor
                }
            }

            background: Rectangle {
                radius: 6
                visible: entry.highlighted
                color: entry.item.isDestructive ? Qt.rgba(1, 0.42, 0.42, 0.18)
                                                : Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.22)
            }
        }
    }
}
