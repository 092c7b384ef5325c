#include "Kivo/Preview/PreviewPlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <algorithm>

namespace kivo {

PreviewPlayback::PreviewPlayback(std::function<QObject*()> videoOutput) : videoOutput_(std::move(videoOutput)) {}

PreviewPlayback::~PreviewPlayback() {
    // The media pipeline complains when it is torn down while it runs.
    stop();
    delete player_;
}

bool PreviewPlayback::playing() const { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

qint64 PreviewPlayback::position() const { return player_ ? player_->position() : 0; }

qint64 PreviewPlayback::duration() const { return player_ ? player_->duration() : 0; }

QString PreviewPlayback::formatTime(qint64 milliseconds) {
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
    return duration() > 0 ? shown + QStringLiteral(" / ") + formatTime(duration()) : shown;
}

QString PreviewPlayback::error() const {
    if (!player_ || player_->error() == QMediaPlayer::NoError) return {};
    return player_->errorString().isEmpty() ? QStringLiteral("This file cannot be played.") : player_->errorString();
}

QUrl PreviewPlayback::source() const { return player_ ? player_->source() : QUrl(); }

void PreviewPlayback::toggle() {
    if (!player_ || player_->source().isEmpty()) return;
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

void PreviewPlayback::seek(qint64 milliseconds) {
    if (player_ && player_->isSeekable()) player_->setPosition(std::max<qint64>(0, milliseconds));
}

void PreviewPlayback::play(const QUrl& file) {
    if (!player_) {
        player_ = new QMediaPlayer(this);
        player_->setAudioOutput(new QAudioOutput(player_));
        connect(player_, &QMediaPlayer::playbackStateChanged, this, &PreviewPlayback::changed);
        connect(player_, &QMediaPlayer::positionChanged, this, &PreviewPlayback::changed);
        connect(player_, &QMediaPlayer::durationChanged, this, &PreviewPlayback::changed);
        connect(player_, &QMediaPlayer::errorOccurred, this, &PreviewPlayback::changed);
        // Set once: a sound leaves the hidden video item empty, and swapping the output of a
        // live pipeline leaves an element behind.
        if (QObject* video = videoOutput_ ? videoOutput_() : nullptr) player_->setVideoOutput(video);
    }
    player_->setSource(file);
    player_->play();
    emit changed();
}

void PreviewPlayback::stop() {
    if (!player_ || player_->source().isEmpty()) return;
    player_->stop();
    player_->setSource(QUrl());
    emit changed();
}

} // namespace kivo
