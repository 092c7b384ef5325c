import QtQuick

// The launcher's search field: a line of text with its prompt shown while it is empty. Plain
// text input rather than the controls module's field: the launcher's first frame would wait
// for that module's plugins and style to load.
TextInput {
    id: root

    property string placeholderText: ""
    property color placeholderTextColor: "gray"

    verticalAlignment: TextInput.AlignVCenter
    clip: true

    Text {
        anchors.fill: parent
        visible: root.length === 0 && root.preeditText === ""
        text: root.placeholderText
        color: root.placeholderTextColor
        font: root.font
        verticalAlignment: root.verticalAlignment
        elide: Text.ElideRight
        renderType: root.renderType
        Accessible.ignored: true
    }
}
