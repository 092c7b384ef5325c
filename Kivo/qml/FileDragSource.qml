import QtQuick

// Laid over a file row: a click runs the row (activated), a drag takes the file out of the
// panel. Hidden from assistive tools, which read the row beneath.
MouseArea {
    id: root

    required property QtObject drags
    // The row's file URL.
    required property string fileUrl

    signal activated()

    acceptedButtons: Qt.LeftButton
    preventStealing: true
    Accessible.ignored: true

    onPressed: (mouse) => root.drags.pressFile(root, root.fileUrl, Qt.point(mouse.x, mouse.y))
    onPositionChanged: (mouse) => root.drags.dragFile(root, Qt.point(mouse.x, mouse.y))
    onReleased: (mouse) => {
        if (root.drags.releaseFile(root, Qt.point(mouse.x, mouse.y)))
            root.activated()
    }
}
