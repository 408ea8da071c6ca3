// Where the programs find their assets: the install prefix's data folder, the executable's own
// folder, or the source tree they were built from.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/image.h"

namespace {

namespace fs = std::filesystem;
namespace vp = vellomar::platform;

class ResourceRootTest : public ::testing::Test {
  protected:
    // A folder per test: ctest runs the cases of this program side by side.
    fs::path dir;
    void SetUp() override {
        dir = fs::path(VELLOMAR_BINARY_DIR) / "test_output" / "resource_root" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    static std::string folder(const fs::path& p) { return p.string() + "/"; }
};

TEST_F(ResourceRootTest, AnInstalledTreeUsesItsDataFolder) {
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "share" / "vellomar" / "assets" / "fonts");
    EXPECT_EQ(fs::path(vp::find_resource_root(folder(dir / "bin"))),
              fs::weakly_canonical(dir / "share" / "vellomar"));
}

TEST_F(ResourceRootTest, AGameFolderCarriedWholeUsesItsOwnAssets) {
    fs::create_directories(dir / "game" / "assets");
    EXPECT_EQ(fs::path(vp::find_resource_root(folder(dir / "game"))),
              fs::weakly_canonical(dir / "game"));
}

TEST_F(ResourceRootTest, TheBuildTreeFallsBackToTheSources) {
    fs::create_directories(dir / "apps");
    EXPECT_EQ(vp::find_resource_root(folder(dir / "apps")), VELLOMAR_SOURCE_DIR);
    EXPECT_EQ(vp::find_resource_root(""), VELLOMAR_SOURCE_DIR);
    // The programs and tests here run in the build tree: their fonts come from the sources.
    EXPECT_EQ(vp::resource_root(), VELLOMAR_SOURCE_DIR);
    EXPECT_TRUE(vp::resolve_resource("assets/fonts/NunitoSans", {".woff2"}).has_value());
}

}  // namespace
