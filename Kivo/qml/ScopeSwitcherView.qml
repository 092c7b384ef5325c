import QtQuick
import Kivo

// The capsule in the header that chooses where the launcher searches: one segment per scope
// and a thumb behind the selected one, which glides to a newly selected segment. A click only
// reports the segment's scope; the thumb moves once the model has switched.
Item {
    id: root

    required property ScopeState switcher
    property color primaryColor: "white"
    property color secondaryColor: "gray"
    // The thumb glides only while this is on.
    property bool animates: false
    property string accessibleName: ""

    implicitWidth: segments.implicitWidth + 6
    implicitHeight: 32
    Accessible.name: root.accessibleName

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Chrome.switcherFill
        border.color: Chrome.switcherRim
        border.width: 1
    }

    Item {
        id: thumb

        readonly property Item target: repeater.count > 0 && root.switcher.selectedIndex >= 0
                                       ? repeater.itemAt(root.switcher.selectedIndex) : null

        visible: target !== null
        x: target ? segments.x + target.x : 0
        y: 3
        width: target ? target.width : 0
        height: 26

        Behavior on x {
            enabled: root.animates
            SpringAnimation {
                spring: Chrome.scopeAnimation.spring
                damping: Chrome.scopeAnimation.damping
                epsilon: Chrome.scopeAnimation.epsilon
            }
        }
        Behavior on width {
            enabled: root.animates
            SpringAnimation {
                spring: Chrome.scopeAnimation.spring
                damping: Chrome.scopeAnimation.damping
                epsilon: Chrome.scopeAnimation.epsilon
            }
        }

        // The shadow falls from the translucent fill, so it is as faint as the fill is.
        SoftShadow {
            radius: 6
            blurred: true
            rings: 4
            verticalOffset: 1
            cornerRadius: height / 2
            color: Qt.rgba(root.switcher.thumbShadow.r, root.switcher.thumbShadow.g, root.switcher.thumbShadow.b,
                           root.switcher.thumbShadow.a * 0.55)
        }

        // The thumb is much wider than tall: its corner-to-corner gradient runs nearly across.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            opacity: 0.55
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.switcher.thumbStart }
                GradientStop { position: 1; color: root.switcher.thumbEnd }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.color: Qt.rgba(1, 1, 1, 0.28)
            border.width: 1
        }
    }

    Row {
        id: segments
        x: 3
        y: 3
        spacing: 2

        Repeater {
            id: repeater
            model: root.switcher.segments

            delegate: Item {
                id: segment

                required property var modelData
                required property int index
                // From the switcher's index, as a new selection keeps the segments.
                readonly property bool selected: index === root.switcher.selectedIndex
                readonly property color foreground: selected ? root.primaryColor : root.secondaryColor
                // A symbol takes the text's size.
                readonly property real iconWidth: modelData.iconSize > 0 ? modelData.iconSize : 12

                width: Math.min(label.implicitWidth + 22, 130)
                height: 26
                Accessible.role: Accessible.Button
                Accessible.name: modelData.text
                Accessible.selected: segment.selected

                Row {
                    id: label
                    x: 11
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5

                    // Only the segment's own kind of icon is made.
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: segment.modelData.icon === ScopeSegment.AppIcon ? appIcon
                                       : segment.modelData.icon === ScopeSegment.Glyph ? glyph : symbol
                    }

                    Component {
                        id: appIcon

                        Image {
                            objectName: "segmentAppIcon"
                            width: segment.iconWidth
                            height: segment.iconWidth
                            source: root.switcher.appIconSource
                            sourceSize: Qt.size(32, 32)
                            cache: false
                        }
                    }

                    Component {
                        id: glyph

                        KivoGlyphView {
                            objectName: "segmentGlyph"
                            width: segment.iconWidth
                            height: segment.iconWidth
                            startColor: segment.foreground
                        }
                    }

                    Component {
                        id: symbol

                        SymbolIcon {
                            objectName: "segmentSymbol"
                            width: segment.iconWidth
                            size: segment.iconWidth
                            name: segment.modelData.symbol
                            color: segment.foreground
                        }
                    }

                    Text {
                        id: segmentText
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 130 - 22 - label.spacing - segment.iconWidth)
                        text: segment.modelData.text
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: segment.foreground
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                TapHandler {
                    onTapped: root.switcher.select(segment.modelData.scope)
                }
            }
        }
    }
}
