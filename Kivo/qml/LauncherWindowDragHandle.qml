import QtQuick

// Moves the panel while it is dragged, where a press on the background does not (the
// clipboard history's header) or lands on something else (the scope icon).
MouseArea {
    id: root

    required property QtObject drags

    acceptedButtons: Qt.LeftButton
    Accessible.ignored: true

    onPressed: root.drags.dragWindowByHandle()
}
