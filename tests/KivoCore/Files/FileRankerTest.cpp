// The assistant's file ranking over a real index of temp folders: what it gathers for each
// reading of the query, the batches it sends and merges, what it hands back on the way, how it
// stops, and the short-list check.
#include "KivoCore/Assistant/BackendClient.h"
#include "KivoCore/Assistant/BackendError.h"
#include "KivoCore/Files/FileRanker.h"
#include "Platform/CancellationError.h"
#include "Platform/Memory/ManualClock.h"
#include "tests/Support/GitWorkTree.h"
#include "tests/Support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


namespace kivo {
namespace {

using Json = nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;

// The fixed 32-byte seed passed to BackendClient::make for every ranker built here; bytes after
// the five listed are zero.
const std::array<std::uint8_t, 32> seed{3, 1, 4, 1, 5};

// `{}` reaches here as null: no probabilities.
std::string answer(const Json& probabilities, int inputTokens, Json extra = Json::object()) {
    // Builds an answer body with the probabilities and a usage block (the given input tokens, one
    // output token); extra is merged on top and can add or replace keys.
    Json body = {{"probabilities", probabilities.is_null() ? Json::object() : probabilities}, {"usage", {{"input_tokens", inputTokens}, {"output_tokens", 1}}}};
    body.update(extra);
    return body.dump();
}

// The service as bodies only: each request's JSON goes to the responder, whose JSON text is the
// 200 answer. Every request is kept.
class FakeService final : public HttpClient {
public:
    using Responder = std::function<std::string(const std::string& path, const Json& body)>;

    explicit FakeService(Responder responder) : responder_(std::move(responder)) {}

    // Records path and body under the lock before answering, because ranking batches may arrive
    // concurrently; the stop token is ignored.
    HttpResponse send(const HttpRequest& request, std::stop_token) override {
        const std::string path = request.url.path();
        const Json body = Json::parse(stringOf(request.body));
        {
            std::lock_guard lock(mutex_);
            requests_.emplace_back(path, body);
        }
        return HttpResponse{200, {}, bytesOf(responder_(path, body))};
    }

    // Returns the bodies sent to one path, in arrival order.
    std::vector<Json> bodies(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::vector<Json> result;
        for (const auto& [at, body] : requests_)
            if (at == path) result.push_back(body);
        return result;
    }

private:
    Responder responder_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Json>> requests_;
};

// Scores a file by its name: the digit before the extension, in tenths ("x7.pdf" scores 0.7).
std::string scoreByName(const Json& body, int inputTokens) {
    Json probabilities = Json::object();
    // Candidate i is answered under the key "c" followed by i; files without a digit before the
    // dot get no key at all.
    for (std::size_t i = 0; i < body["files"].size(); ++i) {
        const std::string name = body["files"][i]["name"];
        const auto dot = name.rfind('.');
        // dot == 0 is checked first, so name[dot - 1] is never read before the start of a name
        // like ".pdf".
        if (dot == std::string::npos || dot == 0 || !std::isdigit(static_cast<unsigned char>(name[dot - 1]))) continue;
        // For "x7.pdf", '7' - '0' = 7, and divided by 10 that gives 0.7.
        probabilities["c" + std::to_string(i)] = (name[dot - 1] - '0') / 10.0;
    }
    return answer(probabilities, inputTokens);
}

std::vector<std::string> titles(const std::vector<SemanticHit>& hits) {
    std::vector<std::string> result;
    for (const auto& hit : hits) result.push_back(hit.command.title());
    return result;
}

// Each call to ranker() builds a new fake service, client and index over the temp tree, so tests
// write their files first and build the ranker after.
class FileRankerTest : public testing::Test {
protected:
    // The ranker over the temp folder, asking the fake service; `typesAnswer` answers the reading.
    FileRanker ranker(std::string typesAnswer,
                      std::function<std::string(const Json&)> rankAnswer = [](const Json& body) {
                          return scoreByName(body, 10);
                      }) {
        // The types path gets the fixed reading; every other path, the ranking batches included,
        // goes to rankAnswer.
        service = std::make_shared<FakeService>([typesAnswer, rankAnswer](const std::string& path, const Json& body) {
            return path == "/v1/files/types" ? typesAnswer : rankAnswer(body);
        });
        client = BackendClient::make(*Url::parse("https://ovix.example"), seed, std::nullopt, service, clock);
        // The index covers the whole temp folder, so the temp root itself can become a folder
        // candidate.
        index = std::make_shared<FileIndex>(std::vector<Url>{Url::fileURL(temp.path().string(), true)},
                                            std::vector<FileFolderAccess>{}, std::nullopt);
        index->waitForInitialScan();
        return FileRanker(client, index);
    }

    std::vector<Json> rankingBodies() const { return service->bodies("/v1/rank/files"); }

    test::TempFolder temp;
    ManualClock clock;
    std::shared_ptr<FakeService> service;
    std::shared_ptr<BackendClient> client;
    std::shared_ptr<FileIndex> index;
};

struct EmptyCase {
    const char* name;
    std::string typesAnswer;
};

class NoCandidatesTest : public FileRankerTest, public testing::WithParamInterface<EmptyCase> {};

// When nothing qualifies, rank returns no hits with the reading's none probability and tokens,
// never calls the update callback, and sends no ranking request.
TEST_P(NoCandidatesTest, SendNoRankingAndNeverCallBack) {
    temp.write("notes/a5.pdf", "x");
    const FileRanker files = ranker(GetParam().typesAnswer);
    int updates = 0;
    const SemanticResult result = files.rank("zebra", {}, [&](const SemanticResult&) { ++updates; });
    EXPECT_THAT(result.hits, IsEmpty());
    EXPECT_EQ(result.noneProbability, 0.3);
    EXPECT_EQ(result.inputTokens, 42);
    EXPECT_EQ(result.query, "zebra");
    EXPECT_FALSE(result.webSearch);
    EXPECT_EQ(updates, 0);
    EXPECT_THAT(rankingBodies(), IsEmpty());
}

// Document at 0.49 is the highest type yet below half, so no type is chosen; the third case names
// an extension that no file in the tree has.
INSTANTIATE_TEST_SUITE_P(
    Readings, NoCandidatesTest,
    testing::Values(
        EmptyCase{"NoTypeReachesHalf", answer({{"document", 0.49}, {"folder", 0.2}, {"none", 0.3}}, 42)},
        EmptyCase{"EmptyProbabilities", answer({{"none", 0.3}}, 42)},
        EmptyCase{"AnExtensionNoFileHas",
                  answer({{"none", 0.3}}, 42,
                         {{"interpretation",
                           {{"restriction", "broad"}, {"extensions", {"xyz"}}, {"includeFolders", false},
                            {"requiresRanking", true}}}})}),
    [](const auto& info) { return std::string(info.param.name); });

// With requiresRanking false, every matching .jpg is listed once, sorted by path, at probability
// 1.0, and exactly one update is sent, equal to the final result.
TEST_F(FileRankerTest, AReadingThatNeedsNoRankingListsEveryCandidateOnceByPath) {
    temp.write("b/photo.jpg", "x");
    temp.write("a/photo.jpg", "x");
    temp.write("a/photo.png", "x");
    const FileRanker files = ranker(answer(
        {{"none", 0.1}}, 7,
        {{"interpretation",
          {{"restriction", "specific"}, {"extensions", {"jpg"}}, {"includeFolders", false}, {"requiresRanking", false}}}}));
    std::vector<SemanticResult> updates;
    const SemanticResult result = files.rank("my photos", {}, [&](const SemanticResult& r) { updates.push_back(r); });

    EXPECT_THAT(rankingBodies(), IsEmpty());
    ASSERT_EQ(result.hits.size(), 2u);
    EXPECT_EQ(result.hits[0].command.id(), "file." + (temp / "a/photo.jpg").string());
    EXPECT_EQ(result.hits[1].command.id(), "file." + (temp / "b/photo.jpg").string());
    for (const auto& hit : result.hits) EXPECT_EQ(hit.probability, 1.0);
    EXPECT_EQ(result.noneProbability, 0.1);
    EXPECT_EQ(result.inputTokens, 7);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], result);
}

TEST_F(FileRankerTest, OneHundredThirtyCandidatesGoInTwoBatchesMergedAsTheyAnswer) {
    // The name's last digit before ".pdf" cycles 0 to 9, so scoreByName gives 0.0 to 0.9; the 1000
    // + i part keeps every name unique.
    for (int i = 0; i < 130; ++i) temp.write("docs/f" + std::to_string(1000 + i) + "-" + std::to_string(i % 10) + ".pdf", "x");
    // Document reaches 0.5 while folder stays at 0.49, so only files become candidates.
    const FileRanker files = ranker(answer({{"document", 0.5}, {"folder", 0.49}, {"none", 0.25}}, 5));
    std::vector<SemanticResult> updates;
    const SemanticResult result = files.rank("the invoice", {}, [&](const SemanticResult& r) { updates.push_back(r); });

    const auto bodies = rankingBodies();
    // 130 candidates are split into batches of at most 125, 125 and 5, which may arrive in either
    // order, hence the sort.
    ASSERT_EQ(bodies.size(), 2u);
    std::vector<std::size_t> sizes{bodies[0]["files"].size(), bodies[1]["files"].size()};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_THAT(sizes, ElementsAre(5u, 125u));
    for (const Json& body : bodies) {
        EXPECT_EQ(body["query"], "the invoice");
        // A broad search sends classifyIntent false, and without a compact reading no rankingMode
        // is sent.
        EXPECT_EQ(body["classifyIntent"], false);
        EXPECT_FALSE(body.contains("rankingMode"));
        for (const Json& file : body["files"]) EXPECT_EQ(file["kind"], "file");
    }

    // Files whose last digit is 5 to 9 score 0.5 to 0.9: 13 of each digit in 130 files.
    ASSERT_EQ(result.hits.size(), 65u);
    // Hits are ordered by probability descending, with ties broken by ascending id.
    for (std::size_t i = 1; i < result.hits.size(); ++i) {
        const auto& before = result.hits[i - 1];
        const auto& after = result.hits[i];
        EXPECT_TRUE(before.probability > after.probability ||
                    (before.probability == after.probability && before.command.id() < after.command.id()))
            << before.command.title() << " then " << after.command.title();
    }
    // The character five from the end is the digit before ".pdf", the score scoreByName gave.
    for (const auto& hit : result.hits)
        EXPECT_EQ(hit.probability, (hit.command.title()[hit.command.title().size() - 5] - '0') / 10.0)
            << hit.command.title();
    // 5 tokens for the reading plus 10 for each of the two batches.
    EXPECT_EQ(result.inputTokens, 5 + 10 + 10);
    EXPECT_EQ(result.noneProbability, 0.25);

    // The first update holds one batch's hits, whichever answered first.
    std::vector<std::size_t> perBatch;
    for (const Json& body : bodies) {
        std::size_t scored = 0;
        // end()[-5] is the same digit, and adding the bool counts the files of this batch scoring
        // at least 0.5.
        for (const Json& file : body["files"]) scored += file["name"].get<std::string>().end()[-5] >= '5';
        perBatch.push_back(scored);
    }
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_THAT(perBatch, testing::Contains(updates[0].hits.size()));
    EXPECT_EQ(perBatch[0] + perBatch[1], result.hits.size());
    // After the first batch, the tokens are the reading's 5 plus 10; the second batch brings the
    // total to 25.
    EXPECT_EQ(updates[0].inputTokens, 15);
    EXPECT_EQ(updates[0].noneProbability, 0.25);
    EXPECT_EQ(updates[1].hits, result.hits);
    EXPECT_EQ(updates[1].inputTokens, 25);
}

// candidateKinds tells what the service took each candidate for; b9.pdf was sent as a file but
// came back as a folder, so it is dropped despite probability 1.0.
TEST_F(FileRankerTest, KindsTheServiceSawDifferentlyAreDropped) {
    temp.write("docs/a9.pdf", "x");
    temp.write("docs/b9.pdf", "x");
    const FileRanker files = ranker(answer({{"document", 0.9}}, 1), [](const Json& body) {
        Json probabilities = Json::object(), kinds = Json::object();
        for (std::size_t i = 0; i < body["files"].size(); ++i) {
            probabilities["c" + std::to_string(i)] = 1.0;
            kinds["c" + std::to_string(i)] = body["files"][i]["name"] == "a9.pdf" ? "file" : "folder";
        }
        return answer(probabilities, 1, {{"candidateKinds", kinds}});
    });
    EXPECT_THAT(titles(files.rank("q", {}).hits), ElementsAre("a9.pdf"));
}

// Folders are sent before files, here the temp root then docs, and files follow the order of the
// groups (xlsx before pdf); compact mode is sent only for the reading without folders.
TEST_F(FileRankerTest, WeightedGroupsAndTheirModeShapeTheRequests) {
    temp.write("docs/report1.pdf", "x");
    temp.write("docs/sheet1.xlsx", "x");
    temp.write("docs/notes1.txt", "x");
    struct Case {
        const char* name;
        Json interpretation;
        std::vector<std::string> sent;  // names in request order
        bool compact;
    };
    const Case cases[] = {
        {"GroupsWithAFolder",
         {{"restriction", "broad"}, {"extensions", {"pdf", "xlsx"}}, {"includeFolders", true},
          {"requiresRanking", true}, {"rankingMode", "compact"},
          {"groups", Json::array({{{"kind", "file"}, {"extensions", {"xlsx"}}, {"weight", 0.5}},
                                  {{"kind", "folder"}, {"extensions", Json::array()}, {"weight", 0.5}},
                                  {{"kind", "file"}, {"extensions", {"pdf"}}, {"weight", 1.0}}})}},
         {temp.path().filename().string(), "docs", "sheet1.xlsx", "report1.pdf"},
         false},
        {"CompactFilesOnly",
         {{"restriction", "broad"}, {"extensions", {"txt"}}, {"includeFolders", false}, {"requiresRanking", true},
          {"rankingMode", "compact"}},
         {"notes1.txt"},
         true},
    };
    for (const Case& c : cases) {
        // The reading has no type probabilities, so the interpretation alone decides the
        // candidates.
        const FileRanker files = ranker(answer({}, 1, {{"interpretation", c.interpretation}}));
        files.rank("quarterly numbers", {});
        const auto bodies = rankingBodies();
        ASSERT_EQ(bodies.size(), 1u) << c.name;
        std::vector<std::string> sent;
        for (const Json& file : bodies[0]["files"]) sent.push_back(file["name"]);
        // notes1.txt is missing from the first case because txt is not among its extensions.
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_EQ(bodies[0].contains("rankingMode"), c.compact) << c.name;
        if (c.compact) {
            EXPECT_EQ(bodies[0]["rankingMode"], "compact");
        }
    }
}

// With files wanted too, folders fill at most half of a 500-candidate budget: 300 folders plus the
// root give 301, cut to 250, then 250 files; folders alone keep all 301.
TEST_F(FileRankerTest, FoldersTakeAtMostHalfTheBudgetWhenFilesAreWantedToo) {
    for (int i = 0; i < 300; ++i) {
        temp.write("d" + std::to_string(i) + "/n" + std::to_string(i) + ".txt", "x");
        temp.write("d" + std::to_string(i) + "/m" + std::to_string(i) + ".md", "x");
    }
    struct Case {
        const char* name;
        Json extensions;
        std::size_t folders;
        std::size_t files;
    };
    // The search folder itself is a folder candidate too.
    const Case cases[] = {
        {"FoldersAndTwoExtensions", {"md", "txt"}, 250, 250},
        {"FoldersOnly", Json::array(), 301, 0},
    };
    for (const Case& c : cases) {
        const std::string reading = answer(
            {}, 1,
            {{"interpretation",
              {{"restriction", "broad"}, {"extensions", c.extensions}, {"includeFolders", true}, {"requiresRanking", true}}}});
        const FileRanker files = ranker(reading);
        // candidates() returns folders first, then files; the test finds the boundary at the first
        // file.
        const std::vector<FileEntry> gathered = files.candidates("notes", BackendAnswer::decode(reading));
        const auto firstFile = std::find_if(gathered.begin(), gathered.end(),
                                            [](const FileEntry& e) { return e.kind == FileEntry::Kind::file; });
        EXPECT_EQ(static_cast<std::size_t>(firstFile - gathered.begin()), c.folders) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(gathered.end() - firstFile), c.files) << c.name;
        EXPECT_TRUE(std::all_of(firstFile, gathered.end(), [](const FileEntry& e) { return e.kind == FileEntry::Kind::file; }))
            << c.name;
        // At most 500 candidates: never more than four requests.
        files.rank("notes", {});
        // (n + 124) / 125 is n / 125 rounded up: 500 candidates give 4 requests, 301 give 3.
        EXPECT_EQ(rankingBodies().size(), (c.folders + c.files + 124) / 125) << c.name;
    }
}

// Inside a git work tree too, no dot-name and nothing under a dot-folder may reach a ranking
// request.
TEST_F(FileRankerTest, NoHiddenNameOfAGitWorkTreeIsSent) {
    test::gitInit(temp.path());
    temp.write(".env", "TOKEN=1");
    temp.write(".secretnotes", "x");
    temp.write(".hiddendir/inner.txt", "x");
    temp.write(".gitignore", "build/\n");
    temp.write("notes/.draft.txt", "x");
    temp.write("notes/plan1.txt", "x");
    const FileRanker files = ranker(answer(
        {}, 1,
        {{"interpretation",
          {{"restriction", "broad"}, {"extensions", {"txt", "env", "gitignore", "secretnotes"}}, {"includeFolders", true},
           {"requiresRanking", true}}}}));
    files.rank("secret notes", {});
    std::vector<std::string> names;
    for (const Json& body : rankingBodies())
        for (const Json& file : body["files"]) {
            const std::string name = file["name"], folder = file["folder"];
            names.push_back(name);
            EXPECT_FALSE(name.starts_with('.')) << name;
            EXPECT_EQ(folder.find("/."), std::string::npos) << folder;
        }
    // Expecting plan1.txt and the notes folder keeps the check from passing on an empty request.
    EXPECT_THAT(names, testing::Contains("plan1.txt"));
    EXPECT_THAT(names, testing::Contains("notes"));
}

// A reading or a batch answer that cannot be decoded makes rank throw AnswerDecodingError, and at
// most the one update from a batch that succeeded goes out.
TEST_F(FileRankerTest, FailuresEndTheRankingWithTheClientsError) {
    for (int i = 0; i < 130; ++i) temp.write("docs/f" + std::to_string(i) + ".pdf", "x");
    struct Case {
        const char* name;
        std::string typesAnswer;
        std::function<std::string(const Json&)> rankAnswer;
    };
    // The first reading carries probabilities but no usage; the second case breaks only the 5-file
    // batch by answering it with an empty JSON array.
    const Case cases[] = {
        {"ReadingDoesNotDecode", R"({"probabilities":{}})", [](const Json& body) { return scoreByName(body, 1); }},
        {"OneBatchDoesNotDecode", answer({{"document", 0.9}}, 1),
         [](const Json& body) { return body["files"].size() == 5 ? std::string("[]") : scoreByName(body, 1); }},
    };
    for (const Case& c : cases) {
        const FileRanker files = ranker(c.typesAnswer, c.rankAnswer);
        int updates = 0;
        EXPECT_THROW(files.rank("q", {}, [&](const SemanticResult&) { ++updates; }), AnswerDecodingError) << c.name;
        EXPECT_LE(updates, 1) << c.name;
    }
}

// A token that is already stopped makes rank and rankShortlist throw CancellationError before any
// request, the reading included.
TEST_F(FileRankerTest, AStoppedCallSendsNothing) {
    temp.write("docs/a.pdf", "x");
    const FileRanker files = ranker(answer({{"document", 0.9}}, 1));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(files.rank("q", stop.get_token()), CancellationError);
    EXPECT_THROW(files.rankShortlist("q", {Command(FileEntry::folder(Url::fileURL("/x", true)), std::nullopt)}, stop.get_token()),
                 CancellationError);
    EXPECT_THAT(service->bodies("/v1/files/types"), IsEmpty());
    EXPECT_THAT(rankingBodies(), IsEmpty());
}

// A file row with the given size and a fixed time 19000 days after the clock's epoch, so row
// equality does not depend on when the test runs.
Command fileRow(const std::string& path, std::uint64_t size) {
    return Command(FileEntry(Url::fileURL(path, false), size,
                             std::chrono::system_clock::time_point(std::chrono::hours(24 * 19000)),
                             FileEntry::Kind::file),
                   std::nullopt);
}

// A short list without file or folder rows returns the query, no hits, none probability 1.0 and
// zero tokens, and asks the service nothing.
TEST_F(FileRankerTest, AShortListWithoutFilesAsksNothing) {
    const FileRanker files = ranker(answer({}, 1));
    const Command app("app.mail", "Mail", Command::Kind::app, {}, {}, {},
                      Command::Target::app(Url::fileURL("/Mail.app", true)), std::nullopt);
    const SemanticResult result = files.rankShortlist("mail", {app}, {});
    EXPECT_EQ(result, (SemanticResult{"mail", {}, 1.0, std::chrono::duration<double>(0), 0, std::nullopt}));
    EXPECT_THAT(rankingBodies(), IsEmpty());
}

// rankShortlist sends one request with classifyIntent true; rows are kept only when
// suitable_for_fff and their own score both reach 0.5 and their kind matches, ordered by score
// with list order for ties, and returned as the caller's own Commands.
TEST_F(FileRankerTest, AShortListIsAcceptedOnlyWhenTheQueryLooksForANameAndGivesBackTheCallersRows) {
    const Command big = fileRow("/srv/docs/big.pdf", 12'000);
    const Command small = fileRow("/srv/docs/small.pdf", 5);
    const Command folder(FileEntry::folder(Url::fileURL("/srv/docs/Taxes", true)), std::nullopt);
    struct Case {
        const char* name;
        Json probabilities;
        Json kinds;  // null: none sent
        std::vector<std::string> accepted;
        double none;
    };
    const Case cases[] = {
        {"IntentBelowHalf", {{"suitable_for_fff", 0.49}, {"c0", 0.9}}, nullptr, {}, 1.0},
        {"NoIntent", {{"c0", 0.9}}, nullptr, {}, 1.0},
        {"BothThresholdsInclusive", {{"suitable_for_fff", 0.5}, {"c0", 0.5}, {"c1", 0.49}}, nullptr, {"big.pdf"}, 0.0},
        {"EqualScoresKeepTheListOrder",
         {{"suitable_for_fff", 0.9}, {"c0", 0.7}, {"c1", 0.7}, {"c2", 0.8}}, nullptr,
         {"Taxes", "big.pdf", "small.pdf"}, 0.0},
        {"AKindSeenDifferently", {{"suitable_for_fff", 0.9}, {"c0", 1.0}, {"c2", 0.6}},
         {{"c0", "folder"}, {"c2", "folder"}}, {"Taxes"}, 0.0},
    };
    for (const Case& c : cases) {
        // Every request in a case gets the same answer; candidateKinds is sent only where the case
        // lists kinds.
        const FileRanker files = ranker(answer({}, 1), [&](const Json&) {
            return answer(c.probabilities, 17, c.kinds.is_null() ? Json::object() : Json{{"candidateKinds", c.kinds}});
        });
        const SemanticResult result = files.rankShortlist("big report", {big, small, folder}, {});
        EXPECT_EQ(titles(result.hits), c.accepted) << c.name;
        // In these cases the none probability is 1.0 when the intent falls short and 0.0 once the
        // intent passes.
        EXPECT_EQ(result.noneProbability, c.none) << c.name;
        EXPECT_EQ(result.inputTokens, 17) << c.name;
        for (const auto& hit : result.hits) {
            // The rows come back as the caller made them, size and day included.
            const Command& original = hit.command.title() == "big.pdf" ? big : hit.command.title() == "small.pdf" ? small : folder;
            EXPECT_EQ(hit.command, original) << c.name;
        }
        const auto bodies = rankingBodies();
        ASSERT_EQ(bodies.size(), 1u) << c.name;
        EXPECT_EQ(bodies[0]["classifyIntent"], true);
        EXPECT_FALSE(bodies[0].contains("rankingMode"));
        // The folder row is sent as its name, its parent folder and the kind "folder".
        EXPECT_EQ(bodies[0]["files"][2], (Json{{"name", "Taxes"}, {"folder", "/srv/docs"}, {"kind", "folder"}}));
    }
}

TEST(FileRankerLineTest, TheShortListDebugLine) {
    struct Case {
        std::size_t candidates;
        std::optional<double> intent;
        std::size_t accepted;
        const char* line;
    };
    const Case cases[] = {
        {2, 0.49, 0, "[kivo-file-route] shortlist candidates=2 suitable_for_fff=0.49 accepted=0 next=broad-search"},
        {3, 1.0, 2, "[kivo-file-route] shortlist candidates=3 suitable_for_fff=1.0 accepted=2 next=show-shortlist"},
        {1, 0.82, 1, "[kivo-file-route] shortlist candidates=1 suitable_for_fff=0.82 accepted=1 next=show-shortlist"},
        {4, std::nullopt, 0, "[kivo-file-route] shortlist candidates=4 suitable_for_fff=disabled accepted=0 next=broad-search"},
        {1, 0.1 + 0.2, 0, "[kivo-file-route] shortlist candidates=1 suitable_for_fff=0.30000000000000004 accepted=0 next=broad-search"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileRanker::shortlistLine(c.candidates, c.intent, c.accepted), c.line);
}

// order sorts by probability descending, then by id: 0.9 comes first, then /a/x.pdf before
// /b/x.pdf at 0.8.
TEST(FileRankerOrderTest, EqualProbabilitiesGoByID) {
    const auto hit = [](const char* path, double p) { return SemanticHit{fileRow(path, 1), p}; };
    std::vector<SemanticHit> hits{hit("/b/x.pdf", 0.8), hit("/c/y.pdf", 0.9), hit("/a/x.pdf", 0.8)};
    FileRanker::order(hits);
    std::vector<std::string> ids;
    for (const auto& h : hits) ids.push_back(h.command.id());
    EXPECT_THAT(ids, ElementsAre("file./c/y.pdf", "file./a/x.pdf", "file./b/x.pdf"));
}

} // namespace
} // namespace kivo
