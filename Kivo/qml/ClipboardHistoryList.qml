import QtQuick
import QtQuick.Controls
import Kivo

// The history list in its slot of the frame: the sections with their headings and one line per
// entry (its icon and title). The rows' selection, badges and subtitles come with the list's
// own rows. Entry titles are clipboard data: always plain text.
ListView {
    id: root

    // A ClipboardView presenter.
    required property QtObject view
    property color primaryColor: "white"
    property color secondaryColor: "gray"

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    topMargin: 6
    bottomMargin: 8
    model: view.sections
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    delegate: Column {
        id: section

        required property var modelData

        width: ListView.view.width
        spacing: 2

        Text {
            visible: section.modelData.title.length > 0
            x: 14
            height: visible ? 26 : 0
            verticalAlignment: Text.AlignBottom
            bottomPadding: 4
            text: section.modelData.title
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: root.secondaryColor
        }

        Repeater {
            model: section.modelData.rows

            delegate: Item {
                id: row

                required property var modelData

                width: section.width
                height: 40

                ClipboardEntryIconView {
                    id: icon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    look: row.modelData.iconLook
                    source: row.modelData.iconSource
                    symbol: row.modelData.iconSymbol
                    accent: root.view.accent
                }

                Text {
                    anchors.left: icon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: root.primaryColor
                }
            }
        }
    }
}
