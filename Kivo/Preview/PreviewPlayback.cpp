/*
 * Drives a media player made by a separately loaded module, reaching it only by property and
 * method names through Qt's meta-object system, and folds its change signals into the single
 * changed signal the view's bindings listen to. play makes the player on first use; until then, or
 * if the module is missing, the getters give zero or empty values and error says why nothing
 * plays.
 */
#include "Kivo/Preview/PreviewPlayback.h"
#include "Kivo/Preview/VideoFrameItem.h"

#include <QMetaMethod>
#include <algorithm>

namespace kivo {

namespace {

// The player's states and errors as the media stack numbers them.
constexpr int playingState = 1;
constexpr int noError = 0;

} // namespace

PreviewPlayback::PreviewPlayback(std::function<QObject*()> videoOutput) : videoOutput_(std::move(videoOutput)) {}

PreviewPlayback::~PreviewPlayback() {
    // The media pipeline complains when it is torn down while it runs.
    stop();
    delete player_;
}

bool PreviewPlayback::playing() const {
    return player_ && player_->property("playbackState").toInt() == playingState;
}

qint64 PreviewPlayback::position() const { return player_ ? player_->property("position").toLongLong() : 0; }

qint64 PreviewPlayback::duration() const { return player_ ? player_->property("duration").toLongLong() : 0; }

QString PreviewPlayback::formatTime(qint64 milliseconds) {
    // Negative input shows as 0:00; 65000 gives "1:05" and 3725000 gives 3725 seconds, "1:02:05".
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000;
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString PreviewPlayback::timeLabel() const {
    const QString shown = formatTime(position());
    // Duration reads 0 until the player knows it, so only the position is shown.
    return duration() > 0 ? shown + QStringLiteral(" / ") + formatTime(duration()) : shown;
}

QString PreviewPlayback::error() const {
    // Before any player exists this is empty, unless making it failed for want of the module.
    if (!player_) return unavailable_;
    if (player_->property("error").toInt() == noError) return {};
    const QString said = player_->property("errorString").toString();
    return said.isEmpty() ? QStringLiteral("This file cannot be played.") : said;
}

QUrl PreviewPlayback::source() const { return player_ ? player_->property("source").toUrl() : QUrl(); }

void PreviewPlayback::toggle() {
    if (!player_ || source().isEmpty()) return;
    // Without a source there is nothing to resume, so toggle ignores the button.
    QMetaObject::invokeMethod(player_, playing() ? "pause" : "play");
}

void PreviewPlayback::seek(qint64 milliseconds) {
    // Ignored while the player says it cannot seek; negative times go to the start.
    if (player_ && player_->property("seekable").toBool())
        player_->setProperty("position", std::max<qint64>(0, milliseconds));
}

bool PreviewPlayback::makePlayer() {
    auto make = module_.function<QObject*(QObject*)>("kivo_make_media_player");
    // player_ stays null, so the next play tries again; changed lets the view show the message.
    if (!make) {
        unavailable_ = QStringLiteral("Sound and film playback is not installed.");
        emit changed();
        return false;
    }
    player_ = make(this);
    const QMetaObject* meta = player_->metaObject();
    const QMetaMethod changedSignal = QMetaMethod::fromSignal(&PreviewPlayback::changed);
    // Signals are matched by name across every overload, since the player's type is not known
    // here, and each match is forwarded to changed.
    for (const char* signal : {"playbackStateChanged", "positionChanged", "durationChanged", "errorOccurred"}) {
        for (int index = 0; index < meta->methodCount(); ++index) {
            const QMetaMethod method = meta->method(index);
            if (method.methodType() == QMetaMethod::Signal && method.name() == signal)
                connect(player_, method, this, changedSignal);
        }
    }
    // Set once: a sound leaves the hidden video item empty, and swapping the output of a live
    // pipeline leaves an element behind.
    auto* video = qobject_cast<VideoFrameItem*>(videoOutput_ ? videoOutput_() : nullptr);
    // Frames are routed only when both the video item and the module's entry point exist.
    if (auto sendFrames = module_.function<void(QObject*, QObject*)>("kivo_send_frames_to"); video && sendFrames)
        sendFrames(player_, video);
    return true;
}

void PreviewPlayback::play(const QUrl& file) {
    if (!player_ && !makePlayer()) return;
    player_->setProperty("source", file);
    QMetaObject::invokeMethod(player_, "play");
    emit changed();
}

void PreviewPlayback::stop() {
    // Clearing the source leaves source() empty, so a later toggle does nothing and a later stop
    // returns early.
    if (!player_ || source().isEmpty()) return;
    QMetaObject::invokeMethod(player_, "stop");
    player_->setProperty("source", QUrl());
    emit changed();
}

} // namespace kivo
