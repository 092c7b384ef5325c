import QtQuick
import QtQuick.Shapes
import Kivo

// One key drawn as a small rounded cap: its text, or the return or tab arrow.
Rectangle {
    id: root

    property string key
    property color capColor: Chrome.hintCapColor
    // Hugs its content instead of the standard width, for a crowded footer.
    property bool compact: false
    readonly property var cap: Chrome.keycap(key, capColor)
    readonly property string arrowPath: Chrome.keycapArrowPath(key, 14)

    // The cap itself ignores the text's width where it draws an arrow.
    implicitWidth: cap.fittedWidth(label.implicitWidth, compact)
    implicitHeight: Chrome.keycapHeight
    radius: Chrome.keycapCornerRadius
    color: Chrome.keycapFill
    border.color: Chrome.keycapBorder
    border.width: 1

    Text {
        id: label
        visible: root.arrowPath === ""
        anchors.horizontalCenter: parent.horizontalCenter
        // Its letters' ink centred in the cap, not its line box.
        y: root.cap.textBaseline - baselineOffset
        text: root.key
        color: root.capColor
        font: root.cap.font
    }

    Shape {
        visible: root.arrowPath !== ""
        anchors.centerIn: parent
        width: 14
        height: 14
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: root.capColor
            strokeWidth: 1.4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin

            PathSvg { path: root.arrowPath }
        }
    }
}
