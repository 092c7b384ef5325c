import QtQuick
import Aurora
import Kivo

// The launcher panel's content: the rounded surface inside the window's transparent margin,
// faded and glided as the panel shows and hides, with the launcher view on it once its models
// are given. Pressing its background moves the window.
Item {
    id: root

    required property QtObject panel
    // The launcher's models; without them the surface stays empty.
    property SearchModel model: null
    property ResultRowsModel rows: null
    property ScopeState scopeState: null
    // What the launcher view shows beyond the rows, and its key handling.
    property LauncherViewState viewState: null
    // Decides whether a press moves the window or drags a file (a DragSource).
    property QtObject drags: null
    // The clipboard history's presenter (a ClipboardView); none where there is no history.
    property QtObject clipboardView: null
    // The panel shows the clipboard history in place of the launcher.
    property bool showsClipboard: false

    // A view's handle was pressed: the window follows the pointer.
    function dragWindowByHandle() {
        if (root.drags)
            root.drags.dragWindowByHandle()
        else
            root.panel.startUserMove()
    }

    Item {
        id: content
        objectName: "content"
        anchors.fill: parent
        anchors.margins: root.panel.margin
        opacity: root.panel.contentOpacity
        // The panel's offset counts upwards; the scene's y grows downwards.
        transform: Translate { y: -root.panel.contentOffset }

        // Without a compositor nothing blends the window with the desktop: the window is cut
        // to its outline, and a shadow would only paint black.
        SoftShadow {
            visible: root.panel.composited
            radius: 18
            blurred: true
            rings: 9
            verticalOffset: 12
            cornerRadius: root.panel.surface.cornerRadius
            color: Qt.rgba(0, 0, 0, 0.27)
        }

        Rectangle {
            id: material
            objectName: "material"
            anchors.fill: parent
            radius: root.panel.surface.cornerRadius
            color: Design.panelSurface
        }

        MouseArea {
            anchors.fill: parent
            onPressed: {
                if (root.drags)
                    root.drags.dragWindowByBackground()
                else
                    root.panel.startUserMove()
            }
        }

        Loader {
            id: launcher
            objectName: "launcher"
            anchors.fill: parent
            active: root.model !== null && root.rows !== null && root.scopeState !== null && root.viewState !== null
            // Kept loaded under the clipboard history, so switching back finds it as it was.
            visible: !root.showsClipboard
            sourceComponent: LauncherView {
                model: root.model
                rows: root.rows
                scopeState: root.scopeState
                viewState: root.viewState
                drags: root.drags
                reduceMotion: root.panel.reduceMotion
                surfaceCornerRadius: root.panel.surface.cornerRadius
                onHeightChange: (height, animated) => root.panel.reportContentHeight(height, animated)
                onWindowDragRequested: root.dragWindowByHandle()
            }
        }

        Loader {
            id: clipboard
            objectName: "clipboard"
            // Kept loaded once opened, as the launcher is: a new view at every opening would build
            // its shader effects again, and the scene graph keeps the programs of each rebuilt one.
            readonly property bool wanted: root.clipboardView !== null && (root.showsClipboard || item !== null)
            anchors.fill: parent
            visible: root.showsClipboard
            // Loaded by its file at the first opening: the launcher's first frame need not wait
            // for the history's view, nor the controls module it uses.
            function loadWhenWanted() {
                if (wanted && item === null)
                    setSource("ClipboardView.qml", {
                        view: root.clipboardView,
                        reduceMotion: Qt.binding(() => root.panel.reduceMotion),
                        surfaceCornerRadius: Qt.binding(() => root.panel.surface.cornerRadius)
                    })
            }
            onWantedChanged: loadWhenWanted()
            Component.onCompleted: loadWhenWanted()

            // Compiled off the main thread a moment after the launch, so the first opening does
            // not wait for it either; kept, so the engine keeps the compiled view.
            property Component prepared: null
            Timer {
                interval: 1000
                running: root.clipboardView !== null && clipboard.prepared === null
                onTriggered: clipboard.prepared = Qt.createComponent("ClipboardView.qml", Component.Asynchronous)
            }

            Connections {
                target: clipboard.item
                ignoreUnknownSignals: true
                function onWindowDragRequested() { root.dragWindowByHandle() }
            }
        }

        // The rim: light along the top, fading downwards.
        GradientRim {
            radius: root.panel.surface.cornerRadius
            rimWidth: root.panel.surface.borderWidth
            startColor: root.panel.surface.borderTop
            endColor: root.panel.surface.borderBottom
        }

        // A soft glow along the rim while the assistant works on an answer.
        AuroraLoadingGlow {
            id: loadingGlow
            objectName: "loadingGlow"
            isLoading: root.model !== null && root.model.results.isWaitingForAnswer && !root.panel.reduceMotion
            style: "subtle"
            cornerRadius: root.panel.surface.cornerRadius
        }

        Loader {
            readonly property bool wanted: loadingGlow.renderGlow
            function follow() {
                setSource(wanted ? "qrc:/qt/qml/Aurora/qml/AuroraGlow.qml" : "", wanted ? { effect: loadingGlow.effect } : {})
            }
            anchors.fill: parent
            // By its file, made at each showing, as the history's view is at its first.
            onWantedChanged: follow()
            Component.onCompleted: if (wanted) follow()
        }
    }
}
