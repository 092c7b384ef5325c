/*
 * Tests QuickPreviewWindow, whose content is a QML scene, by displaying each kind of preview item
 * and checking which named QML items are visible, what text and labels it exposes, and which Kind
 * it reports. Other tests check that the delegate hears of showing, hiding, closing and key
 * presses, and that the window's PreviewPlayback loads a source only while a sound or film is
 * shown and drops it on the next item, on orderOut or on close. Helpers in an anonymous namespace
 * write a WAV file and, through a GStreamer pipeline, a Motion JPEG AVI into a temporary folder,
 * so the player works on real files. QmlWarnings captures any Qt warning so that a test can
 * require none.
 */
#include "Kivo/Preview/QuickPreviewWindow.h"
#include "Kivo/Preview/VideoFrameItem.h"
#include "tests/Kivo/Preview/PreviewFixtures.h"
#include "tests/Kivo/QmlWarnings.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gst/gst.h>
#include <gtest/gtest.h>

using namespace kivo;

TEST(QuickPreviewWindow, DrawsEachKindOfContentWithoutComplaint) {
    kivo::testing::QmlWarnings warnings;
    QuickPreviewWindow window;
    ASSERT_TRUE(window.hasContent()) << "the QML content loads";
    EXPECT_TRUE(window.view().flags().testFlags(QuickPreviewWindow::windowFlags));
    QQuickItem* root = window.view().rootObject();
    // Looks up a QML item by its objectName and reports whether it is visible; the item must
    // exist, since the pointer is used without a check.
    auto shows = [root](const char* part) { return root->findChild<QQuickItem*>(QString::fromUtf8(part))->isVisible(); };

    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The item fields in order are name, index, count, content and icon. Index 0 of count 2 is
    // shown as "1 / 2".
    window.display({QStringLiteral("photo.png"), 0, 2, PreviewContent{"photo.png", PreviewContent::Image{picture, {8, 4}}}, {}});
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Image);
    EXPECT_EQ(window.position(), QStringLiteral("1 / 2"));
    EXPECT_TRUE(shows("image"));
    EXPECT_FALSE(shows("text"));

    const QString markup = QStringLiteral("<b>not bold</b>");
    window.display({QStringLiteral("page.html"), 1, 2, PreviewContent{"page.html", PreviewContent::Text{markup, false}}, {}});
    EXPECT_EQ(window.text(), markup);
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Text);
    EXPECT_TRUE(shows("text"));
    EXPECT_FALSE(shows("image"));

    QPixmap icon(32, 32);
    icon.fill(Qt::blue);
    // File{false} makes missing() true, and the given icon fills the "fileIcon" item. A count of 1
    // leaves the position empty.
    window.display({QStringLiteral("gone.pdf"), 0, 1, PreviewContent{"gone.pdf", PreviewContent::File{false}}, QIcon(icon)});
    EXPECT_TRUE(window.missing());
    EXPECT_TRUE(shows("file"));
    EXPECT_TRUE(shows("fileIcon"));
    EXPECT_FALSE(shows("image"));
    EXPECT_EQ(window.position(), QString());

    window.display({QStringLiteral("tool.bin"), 0, 1, PreviewContent{"tool.bin", PreviewContent::File{true}}, {}});
    EXPECT_FALSE(window.hasIcon());
    EXPECT_FALSE(shows("fileIcon")) << "a file the desktop has no icon for shows its name alone";
    EXPECT_TRUE(shows("file"));
    // Content of nullopt is the state before loading, so the window reports Loading and shows only
    // the name.
    window.display({QStringLiteral("slow.iso"), 0, 1, std::nullopt, {}});
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Loading);
    EXPECT_TRUE(shows("file")) << "the name stands in while the content loads";
    EXPECT_FALSE(shows("fileIcon"));
    EXPECT_FALSE(shows("text"));
    // Any warning would mean a QML binding failed while one of the displays above was shown.
    EXPECT_EQ(warnings.text(), "");
}

// Showing and then hiding each count as a visibility change, which gives 2. Closing the view
// counts as one close, and a key sent to the view reaches the delegate's previewKey.
TEST(QuickPreviewWindow, TellsItsDelegateWhenItIsHiddenOrClosed) {
    struct Delegate final : PreviewWindowDelegate {
        int visibilityChanges = 0;
        int closes = 0;
        int keys = 0;
        bool previewKey(const QKeyEvent&) override { return ++keys, true; }
        void previewDidResignKey() override {}
        void previewDidChangeVisibility() override { ++visibilityChanges; }
        void previewWillClose() override { ++closes; }
    } delegate;
    QuickPreviewWindow window;
    window.setDelegate(&delegate);

    window.orderFront(QRectF(100, 100, 560, 440));
    EXPECT_TRUE(window.isVisible());
    window.view().close();
    EXPECT_EQ(delegate.closes, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(delegate.visibilityChanges, 2);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.view(), &down);
    EXPECT_EQ(delegate.keys, 1);
}

TEST(QuickPreviewWindow, ShowsAPdfPageWithItsNumberAndSaysWhenADocumentIsLocked) {
    kivo::testing::QmlWarnings warnings;
    QuickPreviewWindow window;
    QQuickItem* root = window.view().rootObject();
    auto shows = [root](const char* part) { return root->findChild<QQuickItem*>(QString::fromUtf8(part))->isVisible(); };

    QImage page(212, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The page index 1 counts from zero and 5 is the total, so the label reads "Page 2 of 5".
    window.display({QStringLiteral("report.pdf"), 0, 1, PreviewContent{"report.pdf", PreviewContent::Document{page, 1, 5}}, {}});
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Document);
    EXPECT_EQ(window.pageLabel(), QStringLiteral("Page 2 of 5"));
    EXPECT_TRUE(shows("document"));
    EXPECT_FALSE(shows("image"));
    EXPECT_FALSE(shows("file"));

    // File{true, true} shows the "note" item and no page label; plain File{true} hides the note.
    window.display({QStringLiteral("secret.pdf"), 0, 1, PreviewContent{"secret.pdf", PreviewContent::File{true, true}}, {}});
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::File);
    EXPECT_EQ(window.pageLabel(), QString());
    EXPECT_TRUE(shows("note"));
    EXPECT_FALSE(shows("document"));
    window.display({QStringLiteral("plain.bin"), 0, 1, PreviewContent{"plain.bin", PreviewContent::File{true}}, {}});
    EXPECT_FALSE(shows("note"));
    EXPECT_EQ(warnings.text(), "");
}

namespace {

// Writes `bytes` to `path`; the file's address, or an empty one when it could not be written.
QUrl writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return QUrl::fromLocalFile(path);
}

// A film of `frames` grey-bar frames of 64x48 at ten a second, as Motion JPEG in AVI.
bool writeFilm(const QString& path, int frames) {
    // The pipeline below needs GStreamer to be set up, and gst_init may be called again safely in
    // a later test.
    gst_init(nullptr, nullptr);
    const std::string description = "videotestsrc num-buffers=" + std::to_string(frames) +
                                    " ! video/x-raw,width=64,height=48,framerate=10/1 ! jpegenc ! avimux ! filesink location=\"" +
                                    path.toStdString() + "\"";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits at most 60 seconds for the end of the stream or an error; if nothing arrives, `end` is
    // null and the film counts as unwritten.
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool written = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end) gst_message_unref(end);
    gst_object_unref(bus);
    // The pipeline is set to the NULL state before its last reference is dropped, so it stops and
    // closes the file first.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return written;
}

} // namespace

// The film item reuses the tone's URL; only Media{true} makes the window treat it as video.
TEST(QuickPreviewWindow, PlaysASoundOrAFilmOnlyWhileItIsShown) {
    QTemporaryDir folder;
    const QUrl toneUrl = writeFile(folder.filePath(QStringLiteral("tone.wav")), kivo::testing::wavTone(3000));
    ASSERT_FALSE(toneUrl.isEmpty());

    QuickPreviewWindow window;
    QQuickItem* root = window.view().rootObject();
    auto shows = [root](const char* part) { return root->findChild<QQuickItem*>(QString::fromUtf8(part))->isVisible(); };
    const PreviewItem sound{QStringLiteral("tone.wav"), 0, 1, PreviewContent{"tone.wav", PreviewContent::Media{false}}, {}, toneUrl};
    const PreviewItem film{QStringLiteral("clip.mp4"), 0, 1, PreviewContent{"clip.mp4", PreviewContent::Media{true}}, {}, toneUrl};
    const PreviewItem text{QStringLiteral("a.txt"), 0, 1, PreviewContent{"a.txt", PreviewContent::Text{QStringLiteral("a"), false}}, {}};

    window.orderFront(QRectF(100, 100, 560, 440));
    window.display(sound);
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Audio);
    EXPECT_EQ(window.playback()->source(), toneUrl);
    EXPECT_TRUE(shows("audio"));
    EXPECT_TRUE(shows("playback"));
    EXPECT_FALSE(shows("video"));
    // The controls read the player: a view that cannot reach it shows "Play" and no time.
    auto* playPause = root->findChild<QQuickItem*>(QStringLiteral("playPause"));
    ASSERT_TRUE(playPause);
    EXPECT_EQ(playPause->property("text").toString(),
              window.playback()->playing() ? QStringLiteral("Pause") : QStringLiteral("Play"));
    auto* time = root->findChild<QQuickItem*>(QStringLiteral("time"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->property("text").toString(), window.playback()->timeLabel());
    // Showing text clears the player's source, which is how the test sees that the sound stopped.
    window.display(text);
    EXPECT_TRUE(window.playback()->source().isEmpty()) << "the next item stops the sound";
    EXPECT_FALSE(shows("playback"));

    window.display(film);
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::Video);
    EXPECT_EQ(window.playback()->source(), toneUrl);
    EXPECT_TRUE(shows("video"));
    EXPECT_TRUE(shows("playback"));
    EXPECT_FALSE(shows("audio"));
    // orderOut alone, without any new display, must clear the source.
    window.orderOut();
    EXPECT_TRUE(window.playback()->source().isEmpty()) << "hiding the window stops the film";

    window.orderFront(QRectF(100, 100, 560, 440));
    window.display(sound);
    window.view().close();
    EXPECT_TRUE(window.playback()->source().isEmpty()) << "closing the window stops the sound";

    // Without the file itself nothing can play, so the name stands in.
    window.display({QStringLiteral("tone.wav"), 0, 1, PreviewContent{"tone.wav", PreviewContent::Media{false}}, {}});
    EXPECT_EQ(window.kind(), QuickPreviewWindow::Kind::File);
    EXPECT_TRUE(window.playback()->source().isEmpty());
}


// The player itself: a sound plays to its end and again from its start, a film's frames reach
// the window, and switching files at once, as arrow keys do, never stalls the window.
TEST(QuickPreviewWindow, PlaysSoundsAndFilmsThroughToTheirEnd) {
    QTemporaryDir folder;
    const QUrl toneUrl = writeFile(folder.filePath(QStringLiteral("tone.wav")), kivo::testing::wavTone(700));
    ASSERT_FALSE(toneUrl.isEmpty());
    const QString filmPath = folder.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(writeFilm(filmPath, 8));
    const PreviewItem sound{QStringLiteral("tone.wav"), 0, 1, PreviewContent{"tone.wav", PreviewContent::Media{false}}, {}, toneUrl};
    const PreviewItem film{QStringLiteral("clip.avi"), 0, 1, PreviewContent{"clip.avi", PreviewContent::Media{true}}, {},
                           QUrl::fromLocalFile(filmPath)};
    const PreviewItem text{QStringLiteral("a.txt"), 0, 1, PreviewContent{"a.txt", PreviewContent::Text{QStringLiteral("a"), false}}, {}};

    QuickPreviewWindow window;
    PreviewPlayback& playback = *window.playback();
    auto* video = window.view().rootObject()->findChild<VideoFrameItem*>(QStringLiteral("video"));
    ASSERT_TRUE(video);
    window.orderFront(QRectF(100, 100, 560, 440));
    // 20,000 ms bounds each wait below, so a stalled player fails the test instead of hanging it.
    constexpr int patience = 20'000;

    window.display(sound);
    EXPECT_TRUE(playback.playing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return playback.duration() > 0; }, patience)) << "the length is read";
    // The tone was written as 700 ms long; the measured length may differ by up to 100 ms.
    EXPECT_NEAR(double(playback.duration()), 700.0, 100.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !playback.playing(); }, patience)) << "the sound ends by itself";
    EXPECT_EQ(playback.error(), QString());
    EXPECT_EQ(playback.source(), sound.file) << "an ended sound stays, to be played again";
    // toggle on a sound that has ended plays it again, and a position under 500 ms shows the
    // replay started near the beginning.
    playback.toggle();
    EXPECT_TRUE(playback.playing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return playback.position() > 0 && playback.position() < 500; }, patience))
        << "played again from its start";

    window.display(film);
    // 64x48 is the size writeFilm encoded, so a frame of that size shows the decoded video reached
    // the VideoFrameItem.
    EXPECT_TRUE(QTest::qWaitFor([&] { return video->frame().size() == QSize(64, 48); }, patience))
        << "the film's frames reach the window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !playback.playing(); }, patience)) << "the film ends by itself";

    // Twenty rounds alternate the film and the sound, with one event pass in between, and end on
    // text each time. Afterwards the source must be empty and no error may be left.
    for (int round = 0; round < 20; ++round) {
        window.display(round % 2 ? film : sound);
        QCoreApplication::processEvents();
        window.display(text);
    }
    EXPECT_TRUE(playback.source().isEmpty());
    EXPECT_EQ(playback.error(), QString());

    // The file starts with RIFF but holds no sound, so the player must report an error and not
    // play.
    const PreviewItem broken{QStringLiteral("bad.wav"), 0, 1, PreviewContent{"bad.wav", PreviewContent::Media{false}}, {},
                             writeFile(folder.filePath(QStringLiteral("bad.wav")), "RIFF not a sound at all")};
    ASSERT_FALSE(broken.file.isEmpty());
    window.display(broken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !playback.error().isEmpty(); }, patience)) << "a file that does not play says so";
    EXPECT_FALSE(playback.playing());
}

TEST(QuickPreviewWindow, FormatsPlaybackTimes) {
    const struct {
        qint64 milliseconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {999, "0:00"}, {65'000, "1:05"}, {3'599'000, "59:59"}, {3'723'000, "1:02:03"}, {-5, "0:00"}};
    for (const auto& row : cases) EXPECT_EQ(PreviewPlayback::formatTime(row.milliseconds), QString::fromLatin1(row.text));
}
