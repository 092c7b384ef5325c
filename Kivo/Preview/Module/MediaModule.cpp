// The preview's media player, with Qt's media stack, in a module of its own that the preview opens
// at its first sound or film.
#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

extern "C" __attribute__((visibility("default"))) QObject* kivo_make_media_player(QObject* parent) {
    auto* player = new QMediaPlayer(parent);
    player->setAudioOutput(new QAudioOutput(player));
    return player;
}

// For the software renderer: each frame of `player` goes to `item` as an image, through its
// showFrame(QImage), converted here so that the app itself needs nothing of the media stack.
extern "C" __attribute__((visibility("default"))) void kivo_send_frames_to(QObject* player, QObject* item) {
    auto* mediaPlayer = qobject_cast<QMediaPlayer*>(player);
    if (!mediaPlayer || !item) return;
    auto* sink = new QVideoSink(item);
    mediaPlayer->setVideoOutput(sink);
    // Drawn into an image with the frame's own painting, which converts its colours on the CPU;
    // converting it to an image directly stalls the stream here.
    QObject::connect(sink, &QVideoSink::videoFrameChanged, item, [item](const QVideoFrame& frame) {
        QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            QVideoFrame(frame).paint(&painter, QRectF(image.rect()), QVideoFrame::PaintOptions{});
        }
        QMetaObject::invokeMethod(item, "showFrame", Q_ARG(QImage, image));
    });
}
