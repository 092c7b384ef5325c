// The preview's media player, in a module of its own that the preview opens at its first sound or
// film: GStreamer's playbin, which joins its decoders to its outputs inside the element itself.
// Qt's own player for GStreamer (6.4) links the audio and video outputs from the decoder's thread
// while the main thread's seek on a new source holds them, and then both wait for each other.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>

namespace kivo {

namespace {

constexpr int positionInterval = 200;

struct Unref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using Message = std::shared_ptr<GstMessage>;

} // namespace

// What the preview reads and does by name, as the media stack's own player names it: the states
// are 0 stopped, 1 playing and 2 paused, and an error is 0 for none. Main thread only, except
// where noted.
class PlaybinPlayer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int playbackState READ playbackState NOTIFY playbackStateChanged)
    Q_PROPERTY(qint64 position READ position WRITE setPositionTo NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool seekable READ seekable)
    Q_PROPERTY(QUrl source READ source WRITE setSource)
    Q_PROPERTY(int error READ error NOTIFY errorOccurred)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorOccurred)

public:
    explicit PlaybinPlayer(QObject* parent);
    ~PlaybinPlayer() override;

    int playbackState() const { return state_; }
    qint64 position() const { return position_; }
    qint64 duration() const { return duration_; }
    bool seekable() const { return seekable_; }
    QUrl source() const { return source_; }
    int error() const { return error_; }
    QString errorString() const { return errorString_; }

    void setSource(const QUrl& source);
    void setPositionTo(qint64 milliseconds);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    // Each frame, once it is due, goes to item's showFrame(QImage); set before the first source.
    void sendFramesTo(QObject* item);

signals:
    void playbackStateChanged();
    void positionChanged();
    void durationChanged();
    void errorOccurred();

private:
    static constexpr int stopped = 0;
    static constexpr int playing = 1;
    static constexpr int paused = 2;

    void handle(GstMessage* message);
    void updatePosition();
    void setState(int state);
    void setPosition(qint64 milliseconds);
    void setDuration(qint64 milliseconds);

    GstElement* playbin_ = nullptr;
    // Where sendFramesTo() sends the frames, if anywhere.
    QObject* frameItem_ = nullptr;
    QTimer* positionTimer_ = nullptr;
    // Counts the sources set; read by the streaming threads as they post.
    std::atomic<int> generation_ = 0;
    QUrl source_;
    int state_ = stopped;
    qint64 position_ = 0;
    qint64 duration_ = 0;
    bool seekable_ = false;
    // Ended by itself: the next play starts from the beginning.
    bool atEnd_ = false;
    int error_ = 0;
    QString errorString_;
};

PlaybinPlayer::PlaybinPlayer(QObject* parent) : QObject(parent) {
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (!playbin_) {
        error_ = 1;
        errorString_ = QStringLiteral("Sound and film playback is not installed.");
        return;
    }
    gst_object_ref_sink(playbin_);
    // Every message is handed to the main thread as it is posted; no main loop of GLib runs there.
    GstBus* bus = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) {
            // Only what handle() reads wakes the main thread; a film posts much else as it plays.
            if (!(GST_MESSAGE_TYPE(message) &
                  (GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_DURATION_CHANGED | GST_MESSAGE_EOS | GST_MESSAGE_ERROR)))
                return GST_BUS_DROP;
            auto* self = static_cast<PlaybinPlayer*>(data);
            const Message held(gst_message_ref(message), Unref());
            QMetaObject::invokeMethod(
                self,
                [self, held, generation = self->generation_.load()] {
                    // What the last file's pipeline posted says nothing of the next one.
                    if (generation == self->generation_.load()) self->handle(held.get());
                },
                Qt::QueuedConnection);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);
    positionTimer_ = new QTimer(this);
    positionTimer_->setInterval(positionInterval);
    connect(positionTimer_, &QTimer::timeout, this, [this] { updatePosition(); });
}

PlaybinPlayer::~PlaybinPlayer() {
    if (!playbin_) return;
    // Ending at NULL joins the streaming threads, so no callback runs after this.
    gst_element_set_state(playbin_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(playbin_);
}

void PlaybinPlayer::setSource(const QUrl& source) {
    if (!playbin_) return;
    gst_element_set_state(playbin_, GST_STATE_NULL);
    ++generation_;
    // Queued behind the last file's frames, so none of them shows once the next file is set.
    if (frameItem_) QMetaObject::invokeMethod(frameItem_, "showFrame", Qt::QueuedConnection, Q_ARG(QImage, QImage()));
    source_ = source;
    setState(stopped);
    setDuration(0);
    setPosition(0);
    seekable_ = false;
    if (error_ != 0) {
        error_ = 0;
        errorString_.clear();
        emit errorOccurred();
    }
    if (source.isEmpty()) return;
    g_object_set(playbin_, "uri", source.toEncoded().constData(), nullptr);
    // Loaded and held at its first frame, as a film shows before it plays.
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
}

void PlaybinPlayer::play() {
    if (!playbin_ || source_.isEmpty() || state_ == playing) return;
    if (atEnd_) {
        atEnd_ = false;
        gst_element_seek_simple(playbin_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
    }
    if (gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return;
    setState(playing);
    positionTimer_->start();
}

void PlaybinPlayer::pause() {
    if (!playbin_ || source_.isEmpty() || state_ == paused) return;
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    positionTimer_->stop();
    setState(paused);
    updatePosition();
}

void PlaybinPlayer::stop() {
    if (!playbin_ || source_.isEmpty() || state_ == stopped) return;
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    gst_element_seek_simple(playbin_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
    positionTimer_->stop();
    setState(stopped);
    setPosition(0);
}

void PlaybinPlayer::setPositionTo(qint64 milliseconds) {
    if (!playbin_ || !seekable_) return;
    atEnd_ = false;
    if (gst_element_seek_simple(playbin_, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                milliseconds * GST_MSECOND))
        setPosition(milliseconds);
}

void PlaybinPlayer::sendFramesTo(QObject* item) {
    if (!playbin_ || !item) return;
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink) return;
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(sink, "caps", caps, "max-buffers", 2u, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    // On the streaming thread: the frame is copied into an image and handed to the item's thread.
    // The item outlives the player, whose end stops the streaming threads.
    callbacks.new_sample = [](GstAppSink* appSink, gpointer target) {
        GstSample* sample = gst_app_sink_pull_sample(appSink);
        if (!sample) return GST_FLOW_OK;
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            const QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), GST_VIDEO_INFO_WIDTH(&info),
                               GST_VIDEO_INFO_HEIGHT(&info), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
            QMetaObject::invokeMethod(static_cast<QObject*>(target), "showFrame", Qt::QueuedConnection,
                                      Q_ARG(QImage, image.copy()));
            gst_video_frame_unmap(&frame);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, item, nullptr);
    g_object_set(playbin_, "video-sink", sink, nullptr);
    frameItem_ = item;
}

void PlaybinPlayer::handle(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_DURATION_CHANGED: {
        if (source_.isEmpty()) break;
        gint64 length = 0;
        if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &length) && length > 0)
            setDuration(length / GST_MSECOND);
        GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
        if (gst_element_query(playbin_, query)) {
            gboolean seekable = FALSE;
            gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
            seekable_ = seekable;
        }
        gst_query_unref(query);
        break;
    }
    case GST_MESSAGE_EOS:
        if (source_.isEmpty() || state_ == stopped) break;
        // Ends as a previewer does: stopped at the end, and played again from the start.
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
        atEnd_ = true;
        positionTimer_->stop();
        setState(stopped);
        break;
    case GST_MESSAGE_ERROR: {
        if (source_.isEmpty()) break;
        GError* failure = nullptr;
        gst_message_parse_error(message, &failure, nullptr);
        error_ = 1;
        errorString_ = failure ? QString::fromUtf8(failure->message) : QString();
        g_clear_error(&failure);
        gst_element_set_state(playbin_, GST_STATE_NULL);
        positionTimer_->stop();
        setState(stopped);
        emit errorOccurred();
        break;
    }
    default: break;
    }
}

void PlaybinPlayer::updatePosition() {
    gint64 at = 0;
    if (playbin_ && gst_element_query_position(playbin_, GST_FORMAT_TIME, &at) && at >= 0) setPosition(at / GST_MSECOND);
}

void PlaybinPlayer::setState(int state) {
    if (state_ == state) return;
    state_ = state;
    emit playbackStateChanged();
}

void PlaybinPlayer::setPosition(qint64 milliseconds) {
    if (position_ == milliseconds) return;
    position_ = milliseconds;
    emit positionChanged();
}

void PlaybinPlayer::setDuration(qint64 milliseconds) {
    if (duration_ == milliseconds) return;
    duration_ = milliseconds;
    emit durationChanged();
}

} // namespace kivo

extern "C" __attribute__((visibility("default"))) QObject* kivo_make_media_player(QObject* parent) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { gst_init(nullptr, nullptr); });
    return new kivo::PlaybinPlayer(parent);
}

// For the software renderer: each frame of `player` goes to `item` as an image, through its
// showFrame(QImage), so that the app itself needs nothing of the media stack.
extern "C" __attribute__((visibility("default"))) void kivo_send_frames_to(QObject* player, QObject* item) {
    if (auto* playbin = qobject_cast<kivo::PlaybinPlayer*>(player)) playbin->sendFramesTo(item);
}

#include "MediaModule.moc"
