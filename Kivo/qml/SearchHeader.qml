import QtQuick
import Kivo

// The launcher's header: the icon of the current scope, the search field and the scope
// switcher. The field's text is the model's query and every edit goes to the model; its keys
// go to the key handler first, which consumes the launcher's keys and lets the others type.
Item {
    id: root

    required property SearchModel model
    required property ScopeState scopeState
    // Consumes a key press by answering true from keyPressed(key, modifiers, text, isAutoRepeat);
    // none: every key reaches the field.
    property LauncherActions keyHandler: null
    property string prompt: ""
    property string accessibleName: ""
    // The mark and the name of the temporary file search, and the scope switcher's name.
    property string fileShortcutMarker: ""
    property string fileShortcutLabel: ""
    property string switcherLabel: ""
    property color accent: "white"
    property color primaryColor: "white"
    property bool animates: false
    readonly property alias field: field
    // The scope icon was pressed: the window follows the pointer.
    signal windowDragRequested()

    implicitHeight: 72

    function focusField() {
        field.forceActiveFocus()
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 16
        spacing: 14

        // The scope icon; dragging it moves the window like the panel's background does.
        Item {
            id: scopeIcon
            width: 34
            height: 34
            anchors.verticalCenter: parent.verticalCenter

            Image {
                id: appIcon
                objectName: "appScopeIcon"
                anchors.fill: parent
                source: root.scopeState.scopeIcon === ScopeState.AppIcon ? root.scopeState.appIconSource : ""
                sourceSize: Qt.size(68, 68)
                cache: false
                state: root.scopeState.scopeIcon === ScopeState.AppIcon ? "shown" : ""
                opacity: 0
                scale: 0.4
                states: State { name: "shown"; PropertyChanges { target: appIcon; opacity: 1; scale: 1 } }
                transitions: scopeIconTransition
            }

            SymbolIcon {
                id: folderIcon
                objectName: "folderScopeIcon"
                anchors.centerIn: parent
                size: 24
                name: "folder.fill"
                color: root.accent
                state: root.scopeState.scopeIcon === ScopeState.Folder ? "shown" : ""
                opacity: 0
                scale: 0.4
                states: State { name: "shown"; PropertyChanges { target: folderIcon; opacity: 1; scale: 1 } }
                transitions: scopeIconTransition
                glowRadius: 8
                glowColor: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.4)
            }

            Item {
                id: glyphIcon
                objectName: "glyphScopeIcon"
                anchors.centerIn: parent
                width: 30
                height: 30
                state: root.scopeState.scopeIcon === ScopeState.Glyph ? "shown" : ""
                opacity: 0
                scale: 0.4
                states: State { name: "shown"; PropertyChanges { target: glyphIcon; opacity: 1; scale: 1 } }
                transitions: scopeIconTransition

                // A wide faint glow, and a tighter brighter one beneath the spark.
                KivoGlyphView {
                    anchors.fill: parent
                    startColor: "transparent"
                    glowRadius: 8
                    glowColor: Qt.rgba(Design.macColor.r, Design.macColor.g, Design.macColor.b, 0.4)
                }

                KivoGlyphView {
                    anchors.fill: parent
                    startColor: Design.macHighlight
                    endColor: Design.macColor
                    glowRadius: 4
                    glowColor: Qt.rgba(Design.macHighlight.r, Design.macHighlight.g, Design.macHighlight.b, 0.5)
                }
            }

            Transition {
                id: scopeIconTransition
                enabled: root.animates
                SpringAnimation {
                    properties: "opacity,scale"
                    spring: Chrome.scopeAnimation.spring
                    damping: Chrome.scopeAnimation.damping
                    epsilon: 0.005
                }
            }

            MouseArea {
                anchors.fill: parent
                Accessible.ignored: true
                onPressed: root.windowDragRequested()
            }
        }

        // The field group: the temporary file search marker, then the field.
        Row {
            width: parent.width - scopeIcon.width - switcher.width - 2 * parent.spacing
            height: parent.height
            spacing: 6

            Text {
                id: marker
                visible: root.model.isInFileShortcut
                anchors.verticalCenter: parent.verticalCenter
                text: root.fileShortcutMarker
                font.pixelSize: 23
                color: root.accent
                Accessible.name: root.fileShortcutLabel
            }

            SearchField {
                id: field
                objectName: "searchField"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (marker.visible ? marker.width + parent.spacing : 0)
                text: root.model.query
                placeholderText: root.prompt
                placeholderTextColor: Chrome.placeholderColor
                color: root.primaryColor
                selectionColor: root.accent
                font.pixelSize: 23
                selectByMouse: true
                focus: true
                Accessible.name: root.accessibleName

                onTextEdited: root.model.setSearchText(text)
                Keys.onPressed: (event) => {
                    event.accepted = root.keyHandler !== null
                                     && root.keyHandler.keyPressed(event.key, event.modifiers, event.text, event.isAutoRepeat)
                }
            }
        }

        ScopeSwitcherView {
            id: switcher
            anchors.verticalCenter: parent.verticalCenter
            switcher: root.scopeState
            accessibleName: root.switcherLabel
            primaryColor: root.primaryColor
            secondaryColor: Design.secondaryText
            animates: root.animates
        }
    }
}
