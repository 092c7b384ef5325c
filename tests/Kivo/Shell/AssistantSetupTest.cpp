// The application's assistant client from the user's settings: none and silent without an
// address, refused settings logged by file name only, and no secret in the log or the
// environment children start with.
#include "Kivo/Shell/AssistantSetup.h"
#include "Platform/ChildEnvironment.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/ScriptedHttpClient.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kivo {
namespace {

const std::string keyText = "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=";
const std::string token = "tok-5e7d";

class AssistantSetupTest : public testing::Test {
protected:
    void writeSecret(const std::string& name, const std::string& content, mode_t mode) {
        ::chmod(folder.write(name, content).c_str(), mode);
    }
    std::shared_ptr<const AssistantClient> load(std::optional<std::string> address) {
        DefaultsValue::Dictionary info;
        if (address) info.emplace("KivoBackendURL", DefaultsValue(*address));
        return AssistantSetup::load(MemoryBundle(info), folder.path(), http, clock, log);
    }
    std::vector<std::string> logText() const {
        std::vector<std::string> lines;
        for (const auto& line : sink->lines()) lines.push_back(line.text);
        return lines;
    }

    test::TempFolder folder;
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    ManualClock clock;
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    Logger log{sink, "dev.mervato.kivo", "ovix"};
};

TEST_F(AssistantSetupTest, NoAddressMeansNoClientAndNothingLogged) {
    writeSecret("assistant-key", keyText, 0600);
    EXPECT_EQ(load(std::nullopt), nullptr);
    EXPECT_TRUE(sink->lines().empty());
}

TEST_F(AssistantSetupTest, PrivateSettingsMakeAClientWithoutLeavingSecretsBehind) {
    writeSecret("assistant-key", keyText, 0600);
    writeSecret("assistant-token", token, 0600);
    const auto client = load("https://ovix.example");
    ASSERT_NE(client, nullptr);
    EXPECT_NE(client->makeRanker(OvixQuestions::Scope::commands(), {}), nullptr);
    EXPECT_TRUE(sink->lines().empty());
    for (const auto& [name, value] : ChildEnvironment::inherited()) {
        EXPECT_EQ(value.find(token), std::string::npos) << name;
        EXPECT_EQ(value.find(keyText), std::string::npos) << name;
    }
}

TEST_F(AssistantSetupTest, ReadableTokenIsRefusedInTheLogByNameAndWithoutItsValue) {
    writeSecret("assistant-key", keyText, 0600);
    writeSecret("assistant-token", token, 0644);
    EXPECT_EQ(load("https://ovix.example"), nullptr);
    const auto lines = logText();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find((folder / "assistant-token").string()), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find(token), std::string::npos);
    EXPECT_EQ(lines[0].find(keyText), std::string::npos);
}

} // namespace
} // namespace kivo
