import QtQuick
import Kivo

// The segmented control: text segments in a dark capsule track, and one lit capsule behind
// the chosen segment that slides to a newly chosen one whenever the chosen value changes. A
// chosen value outside the options (`litIndex` -1) lights nothing.
Item {
    id: root

    property string title
    property var labels: []
    property int litIndex: -1
    property real horizontalPadding: 12
    property real segmentHeight: 28
    property bool reduceMotion: false
    property bool reduceTransparency: false
    readonly property int duration: Companion.pickerDuration(reduceMotion)
    signal picked(int index)

    implicitWidth: segments.implicitWidth + 2 * Companion.picker.padding
    implicitHeight: segmentHeight + 2 * Companion.picker.padding
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Companion.picker.trackFill
        border.color: Companion.picker.trackBorder
        border.width: 1
        antialiasing: true
    }

    Item {
        id: lit
        objectName: "litCapsule"

        readonly property Item target: root.litIndex >= 0 && root.litIndex < repeater.count
                                       ? repeater.itemAt(root.litIndex) : null

        visible: target !== null
        x: target ? segments.x + target.x : 0
        y: Companion.picker.padding
        width: target ? target.width : 0
        height: root.segmentHeight

        Behavior on x {
            enabled: root.duration > 0
            NumberAnimation {
                duration: root.duration
                easing.type: Easing.Bezier
                easing.bezierCurve: Companion.picker.curve
            }
        }
        Behavior on width {
            enabled: root.duration > 0
            NumberAnimation {
                duration: root.duration
                easing.type: Easing.Bezier
                easing.bezierCurve: Companion.picker.curve
            }
        }

        // Rings reach about as far as the blur they stand for shows, and add up to about half its
        // colour at the edge.
        SoftShadow {
            radius: Companion.picker.litShadowRadius * 1.2
            cornerRadius: height / 2
            verticalOffset: 1
            color: Qt.rgba(Companion.picker.litShadow.r, Companion.picker.litShadow.g, Companion.picker.litShadow.b,
                           Companion.picker.litShadow.a * 0.3)
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            gradient: Gradient {
                GradientStop { position: 0; color: Companion.pickerLitFillTop(root.reduceTransparency) }
                GradientStop { position: 1; color: Companion.pickerLitFillBottom(root.reduceTransparency) }
            }
            border.color: Companion.picker.litBorder
            border.width: 1
        }
    }

    Row {
        id: segments
        x: Companion.picker.padding
        y: Companion.picker.padding
        spacing: Companion.picker.spacing

        Repeater {
            id: repeater
            model: root.labels

            delegate: Item {
                id: segment

                required property string modelData
                required property int index
                readonly property bool isLit: index === root.litIndex

                width: text.implicitWidth + 2 * root.horizontalPadding
                height: root.segmentHeight
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Accessible.selected: isLit

                Text {
                    id: text
                    anchors.centerIn: parent
                    text: segment.modelData
                    textFormat: Text.PlainText
                    font.pixelSize: Companion.picker.fontSize
                    font.weight: Font.Medium
                    color: Companion.pickerText(segment.isLit)
                    Behavior on color {
                        enabled: root.duration > 0
                        ColorAnimation {
                            duration: root.duration
                            easing.type: Easing.Bezier
                            easing.bezierCurve: Companion.picker.curve
                        }
                    }
                }

                TapHandler {
                    onTapped: root.picked(segment.index)
                }
            }
        }
    }
}
