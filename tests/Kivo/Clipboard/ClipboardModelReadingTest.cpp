#include "ClipboardModelHarness.h"

#include "Platform/CancellationError.h"

namespace kivo::test {
namespace {

// The fake recogniser "reads" the bytes of each picture as its text and logs which it read.
struct Reader {
    explicit Reader(ModelHarness& h) {
        h.readsImages = true;
        h.recognize = [this](const std::vector<Bytes>& images, std::stop_token stop) {
            if (stop.stop_requested()) throw CancellationError();
            std::string text;
            for (const auto& image : images) text += (text.empty() ? "" : "\n") + stringOf(image);
            read.push_back(text);
            return text;
        };
        h.make();
    }
    std::vector<std::string> read;
};

TEST(ClipboardModelReading, ImagesAreReadNewestFirstAndBecomeSearchable) {
    ModelHarness h;
    Reader reader(h);
    h.seedImage("ten", 0, {bytesOf("receipt from ten")});
    h.seedImage("ten-one", 60, {bytesOf("invoice at ten-one"), bytesOf("second picture")});
    h.seedImage("ten-two", 120, {bytesOf("")});
    h.startOpen();
    EXPECT_EQ(reader.read, (std::vector<std::string>{"", "invoice at ten-one\nsecond picture", "receipt from ten"}));
    EXPECT_TRUE(h.store->store.imagesWithoutText().empty());
    // Found by the recognised text; an image without text is stored as read and never offered again.
    h.model->list().setQuery("invoice");
    h.settle();
    EXPECT_EQ(h.titles(), std::vector<std::string>{"ten-one"});
    EXPECT_EQ(h.store->store.entry(h.ids["ten-two"])->imageText, std::optional<std::string>(""));
    h.monitor->onChange();
    h.settle();
    EXPECT_EQ(reader.read.size(), 3u);
}

TEST(ClipboardModelReading, ACopyDuringThePassIsReadNextAndASecondStartIsDropped) {
    ModelHarness h;
    Reader reader(h);
    h.seedImage("old", 0, {bytesOf("old")});
    h.seedImage("older", -60, {bytesOf("older")});
    h.model->recording().start(std::nullopt, true);
    // Until the first recognition is under way.
    while (h.executor.pendingCount() == 0) {
        h.storeThread.runAll();
        h.main.drain();
    }
    h.seedImage("new", 60, {bytesOf("new")});
    // The monitor reports the copy: the running pass takes it, no second pass starts.
    h.monitor->onChange();
    h.settle();
    EXPECT_EQ(reader.read, (std::vector<std::string>{"old", "new", "older"}));
}

TEST(ClipboardModelReading, AnOpenHistoryRefreshesOncePerTextAClosedOneNever) {
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        ModelHarness h;
        Reader reader(h);
        h.seedImage("a", 0, {bytesOf("a")});
        h.seedImage("b", 1, {bytesOf("b")});
        h.model->recording().start(std::nullopt, true);
        if (open) h.model->open(ClipboardModel::Mode::paste, std::nullopt);
        h.settle();
        EXPECT_EQ(reader.read.size(), 2u);
        // The open history searched once on opening, then once per stored text.
        EXPECT_EQ(h.store->searches.size(), open ? 3u : 0u);
    }
}

TEST(ClipboardModelReading, StopCancelsTheRecognitionAndStoresNothing) {
    ModelHarness h;
    Reader reader(h);
    h.seedImage("long", 0, {bytesOf("long")});
    h.model->recording().start(std::nullopt, true);
    while (h.executor.pendingCount() == 0) {
        h.storeThread.runAll();
        h.main.drain();
    }
    h.model->stop();
    h.settle();
    EXPECT_TRUE(reader.read.empty());
    EXPECT_EQ(h.store->store.imagesWithoutText(), std::vector<Uuid>{h.ids["long"]});
}

TEST(ClipboardModelReading, AFailedStoreEndsThePassUntilTheNextCopy) {
    ModelHarness h;
    Reader reader(h);
    h.seedImage("a", 0, {bytesOf("a")});
    h.seedImage("b", 1, {bytesOf("b")});
    h.model->recording().start(std::nullopt, true);
    h.storeThread.runAll();  // opens the store
    h.store->failures[FailingStore::Op::setImageText] = ClipboardError::Case::missingItem;
    h.settle();
    EXPECT_EQ(reader.read, std::vector<std::string>{"b"});
    EXPECT_EQ(h.model->status(), std::nullopt);
    h.store->failures.clear();
    h.monitor->onChange();
    h.settle();
    EXPECT_EQ(reader.read, (std::vector<std::string>{"b", "b", "a"}));
}

} // namespace
} // namespace kivo::test
