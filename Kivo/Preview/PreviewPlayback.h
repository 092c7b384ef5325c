#pragma once
// The preview's player for a sound or a film, and what the view's controls read and do with it.
// The player is made on the first sound or film, by a module the preview opens then
// (Module/MediaModule.cpp), so previews of anything else never load the media stack; the player is
// reached through its properties and methods by name. Main thread only.
#include "Platform/LoadableModule.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

namespace kivo {

inline constexpr const char* mediaModuleFile = "libkivo-media.so";

class PreviewPlayback final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    // Milliseconds.
    Q_PROPERTY(qint64 position READ position NOTIFY changed)
    Q_PROPERTY(qint64 duration READ duration NOTIFY changed)
    // "0:07 / 1:32", the duration left out until it is known.
    Q_PROPERTY(QString timeLabel READ timeLabel NOTIFY changed)
    // The player's complaint when the file does not play, else empty.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // `videoOutput` is the view's video item, asked for once when the player is made; none
    // leaves the player without one.
    explicit PreviewPlayback(std::function<QObject*()> videoOutput);
    // Stops the player and deletes it.
    ~PreviewPlayback() override;

    bool playing() const;
    qint64 position() const;
    qint64 duration() const;
    QString timeLabel() const;
    QString error() const;
    // The file being played, empty when nothing is.
    QUrl source() const;
    static QString formatTime(qint64 milliseconds);

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void seek(qint64 milliseconds);
    // Shown means played, as a previewer does; the button, or Space where nothing else takes it,
    // pauses.
    void play(const QUrl& file);
    void stop();

signals:
    void changed();

private:
    bool makePlayer();

    std::function<QObject*()> videoOutput_;
    // Opened at the first sound or film.
    LoadableModule module_{mediaModuleFile};
    QPointer<QObject> player_;
    // What the view says when the player's module is missing.
    QString unavailable_;
};

} // namespace kivo
