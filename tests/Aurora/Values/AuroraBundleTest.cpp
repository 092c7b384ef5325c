#include "Aurora/AuroraBundle.h"
#include "Aurora/AuroraGlowEffect.h"
#include "Aurora/AuroraTextEffect.h"
#include "Platform/Memory/ManualClock.h"

#include <QColor>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kivo;

namespace {

namespace fs = std::filesystem;

class AuroraBundleTest : public ::testing::Test {
protected:
    fs::path folder(const std::string& name) {
        const fs::path path = fs::path(root.path().toStdString()) / name;
        fs::create_directories(path);
        return path;
    }
    // A bundle folder holding the two compiled shaders (their content does not matter here).
    fs::path bundleIn(const std::string& name) {
        const fs::path bundle = folder(name) / "Aurora_Aurora.bundle";
        fs::create_directories(bundle);
        for (const char* shader : {"auroraGlow.frag.qsb", "auroraShimmer.frag.qsb"}) std::ofstream(bundle / shader) << "qsb";
        return bundle;
    }
    AuroraBundle bundle(std::vector<fs::path> candidates, QString compiledIn = {}) {
        return AuroraBundle(std::move(candidates), std::move(compiledIn),
                            [this](std::string_view message) { reports.emplace_back(message); });
    }

    QTemporaryDir root;
    std::vector<std::string> reports;
};

} // namespace

TEST_F(AuroraBundleTest, TakesTheFirstCandidateThatHoldsTheBundle) {
    const fs::path install = folder("share/kivo");
    const fs::path module = folder("module");
    const fs::path binary = bundleIn("bin");
    const AuroraBundle onlyLast = bundle({install, module, binary.parent_path()});
    EXPECT_EQ(onlyLast.shaderUrl("auroraGlow"), QUrl::fromLocalFile(QString::fromStdString(
                                                     (binary / "auroraGlow.frag.qsb").string())));

    const fs::path first = bundleIn("module");
    const AuroraBundle both = bundle({fs::path("/nonexistent/folder"), first.parent_path(), binary.parent_path()});
    EXPECT_EQ(both.folder(), QString::fromStdString(first.string()));
    EXPECT_TRUE(reports.empty());
}

TEST_F(AuroraBundleTest, AFileOfTheBundlesNameIsNoBundle) {
    const fs::path decoy = folder("decoy");
    std::ofstream(decoy / "Aurora_Aurora.bundle") << "not a folder";
    const fs::path real = bundleIn("real");
    EXPECT_EQ(bundle({decoy, real.parent_path()}).folder(), QString::fromStdString(real.string()));
}

TEST_F(AuroraBundleTest, FallsBackToTheCompiledInCopy) {
    const AuroraBundle compiled = bundle({folder("empty")}, QStringLiteral(":/Aurora_Aurora.bundle"));
    EXPECT_EQ(compiled.shaderUrl("auroraGlow"), QUrl(QStringLiteral("qrc:/Aurora_Aurora.bundle/auroraGlow.frag.qsb")));
    EXPECT_EQ(compiled.shaderUrl("auroraShimmer"),
              QUrl(QStringLiteral("qrc:/Aurora_Aurora.bundle/auroraShimmer.frag.qsb")));
    EXPECT_TRUE(compiled.shaderUrl("auroraSparkle").isEmpty()) << "a function the bundle lacks";
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(AuroraBundle::main().shaderUrl("auroraGlow").isEmpty()) << "the program's own bundle";
}

TEST_F(AuroraBundleTest, WithoutAnyBundleItReportsOnceAndTheEffectsDrawNothingOrFlat) {
    const AuroraBundle missing = bundle({folder("a"), folder("b")}, QStringLiteral(":/no/such/bundle"));
    EXPECT_TRUE(missing.shaderUrl("auroraGlow").isEmpty());
    EXPECT_TRUE(missing.shaderUrl("auroraShimmer").isEmpty());

    ManualClock clock;
    AuroraGlowEffect glow(clock, AuroraGlow(AuroraStyle::standard), missing);
    AuroraTextEffect text(clock, AuroraText("Hi").palette(AuroraPalette::forest()), missing);
    EXPECT_FALSE(glow.drawable());
    EXPECT_FALSE(text.drawable());
    const AuroraPalette::Color first = AuroraPalette::forest().anchors[0];
    EXPECT_EQ(text.flatColor(), QColor::fromRgbF(first.red, first.green, first.blue));
    EXPECT_EQ(reports, (std::vector<std::string>{"unable to find bundle named Aurora_Aurora"}));
}
