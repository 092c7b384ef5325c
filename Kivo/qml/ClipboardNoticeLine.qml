import QtQuick
import Kivo

// A line above the history's content that the user reads whole: its symbol, the text wrapped to
// as many lines as it needs, and, when recording is off although nobody turned it off, the button
// that turns it on. The button never takes the keyboard focus from the search field.
Rectangle {
    id: root

    required property ClipboardPresenter view
    property color primaryColor: "white"
    property color secondaryColor: "gray"

    readonly property color accent: view.look.accent
    readonly property color highlight: view.look.highlight

    visible: view.noticeText.length > 0
    height: visible ? Math.max(row.implicitHeight, 24) + 16 : 0
    color: Qt.rgba(1, 1, 1, 0.05)

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    Row {
        id: row
        x: 22
        width: parent.width - 22 - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        ClipboardSymbol {
            id: symbol
            anchors.verticalCenter: parent.verticalCenter
            name: root.view.noticeSymbol
            size: 14
            color: root.view.noticeWarns ? Qt.rgba(1.0, 0.8, 0.4, 1) : root.secondaryColor
        }

        Text {
            objectName: "noticeText"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - symbol.width - row.spacing - (turnOn.visible ? turnOn.width + row.spacing : 0)
            text: root.view.noticeText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: root.primaryColor
        }

        Item {
            id: turnOn
            objectName: "noticeTurnOnButton"
            visible: root.view.noticeOffersTurnOn
            anchors.verticalCenter: parent.verticalCenter
            width: turnOnLabel.implicitWidth + 24
            height: 26
            Accessible.role: Accessible.Button
            Accessible.name: root.view.look.turnOnTitle

            AccentCapsule {
                highlight: root.highlight
                accent: root.accent
            }

            Text {
                id: turnOnLabel
                anchors.centerIn: parent
                text: root.view.look.turnOnTitle
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.primaryColor
            }

            TapHandler {
                onTapped: root.view.turnOn()
            }
        }
    }
}
