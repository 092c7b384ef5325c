import QtQuick
import QtQuick.Layouts
import Kivo

// The launcher's footer: the key hints that fit the current state, or a clipboard error in
// their place, an optional status label, and the button that reviews the search folders.
Rectangle {
    id: root

    // KeyHint values, in order.
    property var hints: []
    // A FooterStatusLabel, or nothing.
    property var status: null
    property string errorText: ""
    property bool showsReviewAccess: false
    property string reviewAccessLabel: ""
    property string reviewAccessHelp: ""
    property bool reduceMotion: false
    signal reviewAccess()

    implicitHeight: 40
    color: Design.footerFill

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        spacing: 16

        Text {
            id: error
            visible: root.errorText !== ""
            Layout.fillWidth: true
            text: root.errorText
            color: "orange"
            font: Design.footerFont
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight

            HoverHandler { id: errorHover }
            LazyToolTip { text: root.errorText; shown: errorHover.hovered }
        }

        FooterStatusLabelView {
            visible: !error.visible && root.status !== null && root.status !== undefined
            status: root.status
            reduceMotion: root.reduceMotion
        }

        Text {
            visible: !error.visible && root.showsReviewAccess
            text: root.reviewAccessLabel
            font: Design.footerFont
            color: Design.footerText

            HoverHandler { id: reviewHover }
            LazyToolTip { text: root.reviewAccessHelp; shown: reviewHover.hovered }
            TapHandler { onTapped: root.reviewAccess() }
        }

        Item {
            visible: !error.visible
            Layout.fillWidth: true
        }

        // The hints sit in a Row, one item of the layout: Qt 6.4's layouts keep a Repeater's
        // delegates that the hints' change destroyed while the layout arranges them, and read
        // them after they are freed when the panel is resized next.
        Row {
            spacing: 16
            Repeater {
                model: error.visible ? [] : root.hints
                delegate: KeyHintView {
                    required property var modelData
                    hint: modelData
                }
            }
        }
    }
}
