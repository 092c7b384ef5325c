import QtQuick
import QtQuick.Controls

// What a LazyToolTip loads: Qt's tooltip over the LazyToolTip's area, with its text and delay.
Item {
    readonly property Item host: parent

    ToolTip.text: host ? host.text : ""
    ToolTip.visible: host ? host.shown : false
    ToolTip.delay: host ? host.delay : 0
}
