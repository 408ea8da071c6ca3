// Every texture the adventure front-end and its drawing kits load by path is in the assets.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_crystal_art.h"
#include "platform/image.h"

namespace vellomar {
namespace {

TEST(AdventureAssets, EveryLoadedTextureExistsAndReads) {
    std::set<std::string> paths = {
        std::string(AdventureArt::GATE_STONE_PATH),
        std::string(AdventureArt::PANEL_PAINT_PATH),
        std::string(AdventureCrystalArt::BUD_PATH),
        std::string(AdventureCrystalArt::SEAL_PATH),
        std::string(AdventureCrystalArt::SOCKET_STONE_PATH),
        // The hero body, which the front-end asks for without an extension.
        AdventureArt::BODY_TEXTURE_PATH,
        AdventureArt::WALL_TEXTURE_PATH,
        AdventureArt::FLOOR_TEXTURE_PATH,
        AdventureArt::BACKGROUND_TEXTURE_PATH,
    };
    for (const WorldRow& world : AdventureCampaign::WORLDS) paths.insert(world.background);
    EXPECT_EQ(paths.size(), 10u);  // the kit and the board share the wall and floor
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(platform::resource_exists(path));
        platform::TextureRef t = platform::Texture::load(path);
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->width(), 0);
    }
    // Backdrops are landscape pictures of about 1920 x 1080, cover-scaled by the painter.
    for (const WorldRow& world : AdventureCampaign::WORLDS) {
        platform::TextureRef t = platform::Texture::load(world.background);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), 1920);
        EXPECT_EQ(t->height(), 1080);
    }
}

}  // namespace
}  // namespace vellomar
