import QtQuick

// A tooltip over the area it fills while `shown`: Qt's own, loaded at its first showing, as
// the controls module it comes from would hold up the launcher's first frame.
Loader {
    property string text
    property bool shown: false
    property int delay: 0

    anchors.fill: parent
    active: shown || item !== null
    source: "HoverToolTip.qml"
}
