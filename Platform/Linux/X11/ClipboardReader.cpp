/*
 * Watches the CLIPBOARD selection through Qt's change signal, reads it at most once per minimum
 * gap, and writes each result as an encoded frame to the output descriptor. A change arms the
 * single-shot pending_ timer, and its timeout runs read(). read() first sends a reading frame,
 * then identifies the owner over raw XCB, lets ClipboardMimeTypes choose and fetch the formats,
 * and sends a change frame. After each read, recheck() looks at the owner window up to three more
 * times to catch a handover whose notice was lost. reading_ stops a second read, or an alive
 * answer, while one read is under way.
 */
#include "Platform/Linux/X11/ClipboardReader.h"

#include "Platform/Linux/X11/ClipboardMimeTypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <xcb/res.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kivo {
namespace {

// Interns the atom synchronously; a failed request yields XCB_ATOM_NONE, which ownerWindow()
// treats as no clipboard owner. XCB allocates the reply with malloc, hence free().
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

} // namespace

// Without a connection both atoms stay NONE, so ownerWindow() always reports no owner and owner()
// reads no properties.
ClipboardReader::ClipboardReader(int output, xcb_connection_t* connection) : output_(output), connection_(connection) {
    if (connection_) {
        clipboard_ = atom(connection_, "CLIPBOARD");
        pidAtom_ = atom(connection_, "_NET_WM_PID");
    }
    // Single-shot, so any number of changes inside one gap collapse into one read.
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, [this] { read(); });
}

void ClipboardReader::start(bool readCurrent) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) changed();
    });
    if (readCurrent) {
        read();  // what is there now, so the app knows the content it starts from
    } else {
        lastOwner_ = ownerWindow();  // so that a later re-check does not take it for new
        answer();
    }
}

void ClipboardReader::answer() {
    // A read under way sends its own reading and change frames, which the app takes as signs of
    // life, so no alive frame is put between them.
    if (reading_) return;
    ClipboardReaderFrame up;
    up.kind = ClipboardReaderFrame::Kind::alive;
    send(up);
}

void ClipboardReader::changed() {
    if (pending_.isActive()) return;  // a read is already due and will see this change too
    // Spaces read starts at least minimumGapMs apart. If the last read started 30 ms ago, the
    // timer waits 70 ms. If there has been no read yet, since equals the gap and the read is due
    // after 0 ms.
    const qint64 since = sinceRead_.isValid() ? sinceRead_.elapsed() : minimumGapMs;
    pending_.start(static_cast<int>(std::max<qint64>(0, minimumGapMs - since)));
}

void ClipboardReader::read() {
    if (reading_) return;
    reading_ = true;
    // The gap that changed() keeps is measured from the start of a read, not its end.
    sinceRead_.start();
    ClipboardReaderFrame starting;
    starting.kind = ClipboardReaderFrame::Kind::reading;
    starting.serial = serial_;
    // Sent before the owner is contacted, so the app can hold this read to a time limit even if
    // the owner never answers.
    send(starting);
    QElapsedTimer elapsed;
    elapsed.start();

    const Owner from = owner();
    lastOwner_ = from.window;
    ClipboardReaderFrame frame;
    // The reading frame carried the previous serial; only change frames advance it, so serial
    // counts changes.
    frame.serial = ++serial_;
    frame.ownerPid = from.pid;
    frame.ownerInstance = from.instance;
    frame.ownerClass = from.className;
    if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
        std::vector<std::string> offered;
        for (const QString& type : mime->formats()) offered.push_back(type.toStdString());
        auto formats = ClipboardMimeTypes::read(offered, [&](const std::string& type) -> std::optional<Bytes> {
            // The deadline is checked before each fetch. Once it has passed, read() gives none and
            // the frame goes out with readable false.
            if (elapsed.elapsed() > readDeadlineMs) return std::nullopt;
            const QByteArray data = mime->data(QString::fromStdString(type));
            return Bytes(data.begin(), data.end());
        });
        // With no mime data at all, readable keeps its default true and the frame carries no
        // formats.
        frame.readable = formats.has_value();
        if (formats) frame.formats = std::move(*formats);
    }
    send(frame);
    reading_ = false;
    // A change notice can be lost while an owner hands over; look at the owner again shortly.
    recheck(3);
}

void ClipboardReader::recheck(int remaining) {
    if (remaining <= 0) return;
    // For remaining 3, 2 and 1 the waits are 150, 300 and 450 ms, so the owner is looked at about
    // 150, 450 and 900 ms after the read. A new owner triggers a full read, which schedules its
    // own three rechecks.
    QTimer::singleShot(150 * (4 - remaining), this, [this, remaining] {
        // A read that is due or running already covers this check.
        if (pending_.isActive() || reading_) return;
        if (ownerWindow() != lastOwner_) read();
        else recheck(remaining - 1);
    });
}

xcb_window_t ClipboardReader::ownerWindow() const {
    if (!connection_ || clipboard_ == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    auto* reply = xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr);
    const xcb_window_t window = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return window;
}

ClipboardReader::Owner ClipboardReader::owner() const {
    Owner result;
    result.window = ownerWindow();
    if (result.window == XCB_WINDOW_NONE) return result;
    // _NET_WM_PID is taken only as a single 32-bit value; anything else leaves pid 0.
    if (auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, result.window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            result.pid = static_cast<std::int32_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
    }
    if (auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, result.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr)) {
        const auto* text = static_cast<const char*>(xcb_get_property_value(reply));
        // WM_CLASS holds two consecutive NUL-terminated strings. The first becomes instance, and
        // className runs from after the first NUL to the next one, so "term\0Term\0" gives term
        // and Term.
        const std::string both(text, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        const auto split = both.find('\0');
        result.instance = both.substr(0, split);
        if (split != std::string::npos) result.className = std::string(both.c_str() + split + 1);
        std::free(reply);
    }
    if (result.pid == 0) {
        // The owner is often a hidden window without properties; the server knows its client's process.
        // Only the process id is asked for, so every value the server returns is one.
        const xcb_res_client_id_spec_t wanted{result.window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        if (auto* reply = xcb_res_query_client_ids_reply(connection_, xcb_res_query_client_ids(connection_, 1, &wanted), nullptr)) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it))
                if (xcb_res_client_id_value_value_length(it.data) == 1)
                    result.pid = static_cast<std::int32_t>(*xcb_res_client_id_value_value(it.data));
            std::free(reply);
        }
    }
    return result;
}

void ClipboardReader::send(const ClipboardReaderFrame& frame) {
    const Bytes bytes = frame.encoded();
    std::size_t written = 0;
    // Loops because write may take only part of a frame; on EINTR the same remaining slice is
    // written again.
    while (written < bytes.size()) {
        const ssize_t count = ::write(output_, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        // A zero-byte write or any other error ends the event loop with status 1.
        if (count <= 0) {
            QCoreApplication::exit(1);  // the app is gone
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}

} // namespace kivo
