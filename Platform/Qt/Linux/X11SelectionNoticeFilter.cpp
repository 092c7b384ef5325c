/*
 * Keeps XFIXES selection-owner notices for CLIPBOARD and PRIMARY from ever reaching Qt, and hands
 * each CLIPBOARD notice to onClipboardNotice. The constructor only looks up the extension's event
 * code and the atom; unlike the focus and showing filters, it does not install itself.
 */
#include "Platform/Qt/Linux/X11SelectionNoticeFilter.h"

#include "Platform/Linux/XcbReply.h"

#include <QByteArray>

#include <cstring>

namespace kivo {
namespace {

// XFixesSelectionNotify as the protocol lays it out; the extension's header is not needed for it.
struct SelectionNotice {
    std::uint8_t responseType;
    std::uint8_t subtype;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint32_t owner;
    std::uint32_t selection;
    std::uint32_t timestamp;
    std::uint32_t selectionTimestamp;
    std::uint8_t pad[8];
};
static_assert(sizeof(SelectionNotice) == 32);

} // namespace

X11SelectionNoticeFilter::X11SelectionNoticeFilter(xcb_connection_t* connection) {
    if (!connection) return;
    constexpr char xfixes[] = "XFIXES";
    XcbReply<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof xfixes - 1, xfixes), nullptr));
    if (extension && extension->present) noticeType_ = extension->first_event;  // SelectionNotify is its event 0
    clipboard_ = xcbAtom(connection, "CLIPBOARD", AtomLookup::created);
}

bool X11SelectionNoticeFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // A zero code means the extension is missing, and then every event passes on untouched.
    if (noticeType_ == 0 || eventType != QByteArray("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is cleared before comparing.
    if ((event->response_type & 0x7f) != noticeType_) return false;
    SelectionNotice notice;
    // The 32 bytes are copied rather than cast, so the fields are read from a properly aligned
    // struct.
    std::memcpy(&notice, event, sizeof notice);
    if (notice.selection == clipboard_) onClipboardNotice();
    // Other selections (the compositing manager's) still reach Qt.
    return notice.selection == clipboard_ || notice.selection == XCB_ATOM_PRIMARY;
}

} // namespace kivo
