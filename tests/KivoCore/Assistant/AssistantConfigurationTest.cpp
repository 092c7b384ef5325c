// Where the assistant's settings come from: the address key, and the key and token files that
// must be the user's own and private; a refusal names the file and never shows its content.
#include "KivoCore/Assistant/AssistantConfiguration.h"
#include "KivoCore/Assistant/BackendError.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/ScriptedHttpClient.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kivo {
namespace {

// 32 bytes of 0x01, in base64.
const std::string keyText = "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=";
const std::string address = "https://ovix.example";

class AssistantConfigurationTest : public testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& content, mode_t mode = 0600) {
        const auto file = folder.write(name, content);
        ::chmod(file.c_str(), mode);
        return file;
    }
    std::shared_ptr<BackendClient> make() {
        return AssistantConfiguration::makeClient(address, folder.path(), http, clock);
    }
    // The message of the refusal; fails the test when the settings were taken.
    std::string refusal() {
        try {
            make();
        } catch (const AssistantConfigurationError& error) {
            return error.message();
        }
        ADD_FAILURE() << "the settings were taken";
        return {};
    }

    test::TempFolder folder;
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    ManualClock clock;
};

TEST_F(AssistantConfigurationTest, PrivateKeyAndTokenMakeAClientThatSendsTheToken) {
    write("assistant-key", keyText + "\n");
    write("assistant-token", "  tok-123\n");
    auto client = make();
    http->enqueueBody(R"({"probabilities":{},"usage":{"input_tokens":0,"output_tokens":0}})");
    client->commands("a", OvixQuestions::Scope::commands(), {}, true, {});
    EXPECT_EQ(http->requests().at(0).headers.value("Authorization"), "Bearer tok-123");
}

TEST_F(AssistantConfigurationTest, WithoutATokenFileRequestsCarryNone) {
    write("assistant-key", keyText);
    auto client = make();
    client->warmUp({});  // no token: nothing to warm
    EXPECT_TRUE(http->requests().empty());
}

struct ModeCase {
    const char* name;
    const char* file;
    mode_t mode;
};

class UnsafeSecretFileTest : public AssistantConfigurationTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(UnsafeSecretFileTest, IsRefusedByName) {
    const auto& row = GetParam();
    write("assistant-key", keyText, std::string(row.file) == "assistant-key" ? row.mode : 0600);
    write("assistant-token", "tok-123", std::string(row.file) == "assistant-token" ? row.mode : 0600);
    const std::string message = refusal();
    EXPECT_NE(message.find((folder / row.file).string()), std::string::npos) << message;
    EXPECT_NE(message.find("chmod 600"), std::string::npos) << message;
    EXPECT_EQ(message.find("tok-123"), std::string::npos);
    EXPECT_EQ(message.find(keyText), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, UnsafeSecretFileTest,
                         testing::Values(ModeCase{"KeyGroupReadable", "assistant-key", 0640},
                                         ModeCase{"KeyWorldReadable", "assistant-key", 0604},
                                         ModeCase{"TokenGroupReadable", "assistant-token", 0640},
                                         ModeCase{"TokenGroupWritable", "assistant-token", 0620},
                                         ModeCase{"TokenWorldReadable", "assistant-token", 0644}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssistantConfigurationTest, ReadOnlyForTheOwnerIsAccepted) {
    write("assistant-key", keyText, 0400);
    EXPECT_NO_THROW(make());
}

TEST_F(AssistantConfigurationTest, MissingMalformedOrLinkedKeyIsRefusedByName) {
    const std::string keyFile = (folder / "assistant-key").string();
    EXPECT_NE(refusal().find(keyFile + " is missing"), std::string::npos);

    for (const std::string& bad : std::vector<std::string>{"AQEB", "not base64 at all!", keyText + keyText, ""}) {
        write("assistant-key", bad);
        const std::string message = refusal();
        EXPECT_NE(message.find(keyFile), std::string::npos) << bad;
        if (!bad.empty()) {
            EXPECT_EQ(message.find(bad), std::string::npos);
        }
    }

    std::filesystem::remove(folder / "assistant-key");
    const auto real = write("elsewhere", keyText);
    std::filesystem::create_symlink(real, folder / "assistant-key");
    EXPECT_NE(refusal().find(keyFile + " is a symbolic link"), std::string::npos);
}

TEST_F(AssistantConfigurationTest, AddressComesFromTheBundleKeyUnlessBlankOrUnexpanded) {
    write("assistant-key", keyText);
    const auto load = [&](std::optional<std::string> value) {
        DefaultsValue::Dictionary info;
        if (value) info.emplace("KivoBackendURL", DefaultsValue(*value));
        const MemoryBundle bundle(info);
        return AssistantConfiguration::load(bundle, folder.path(), http, clock);
    };
    for (const auto& absent : {std::optional<std::string>(), std::optional<std::string>(""),
                               std::optional<std::string>("$(KIVO_BACKEND_URL)")}) {
        const auto outcome = load(absent);
        EXPECT_FALSE(outcome.client);
        EXPECT_EQ(outcome.problem, "");
    }
    EXPECT_TRUE(load(address).client);
    const auto refused = load("https://ovix.example/api");
    EXPECT_FALSE(refused.client);
    EXPECT_EQ(refused.problem, "The Kivo service address has not been configured.");
}

} // namespace
} // namespace kivo
