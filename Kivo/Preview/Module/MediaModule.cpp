// The preview's media player, with Qt's media stack, in a module of its own that the preview opens
// at its first sound or film.
#include <QAudioOutput>
#include <QMediaPlayer>

extern "C" __attribute__((visibility("default"))) QObject* kivo_make_media_player(QObject* parent) {
    auto* player = new QMediaPlayer(parent);
    player->setAudioOutput(new QAudioOutput(player));
    return player;
}
