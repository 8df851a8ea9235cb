// The interface's pictures under assets/ui/: each one the game names is painted and committed, and each
// committed file is what zuzid-art paints today (run it again after changing a picture).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <stb_image.h>

#include "UiIcons.h"
#include "content/AssetPaths.h"
#include "match/MapMarks.h"
#include "platform/core/World.h"
#include "platform/ui/Sprite.h"
#include "ui/MatchWindowLayout.h"

namespace {

TEST(UiIconsTest, EveryPictureTheGameNamesIsPaintedAndCommitted) {
    std::set<std::string> painted;
    for (const UiIcon& icon : UiIcons::All()) painted.insert(icon.file);
    Engine::World world;
    Engine::World::Scope scope(world);
    MatchWindowLayout::RegisterSprites(world);
    std::vector<std::string> files(std::begin(MapMarks::All), std::end(MapMarks::All));
    for (const std::string& path : world.resources().PathsUnder("UITexture/"))
        files.push_back(world.resources().Load<Engine::Sprite>(path)->file());
    ASSERT_GT(files.size(), std::size(MapMarks::All));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(painted.count(file)) << "not painted by zuzid-art";
        EXPECT_TRUE(std::filesystem::is_regular_file(AssetsDirectory() / file)) << "not committed";
    }
}

TEST(UiIconsTest, TheCommittedFilesAreWhatIsPaintedNow) {
    for (const UiIcon& icon : UiIcons::All()) {
        SCOPED_TRACE(icon.file);
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load((AssetsDirectory() / icon.file).string().c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << "does not load; run zuzid-art";
        const std::vector<std::uint8_t> committed(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
        stbi_image_free(pixels);
        EXPECT_EQ(w, icon.picture.size());
        EXPECT_EQ(h, icon.picture.size());
        EXPECT_TRUE(committed == icon.picture.Bytes()) << "differs from what zuzid-art paints; run it again";
    }
}

// Not blank, not a filled square: some of the picture is see-through and some of it opaque.
TEST(UiIconsTest, EachPictureHasAShapeOnAClearGround) {
    for (const UiIcon& icon : UiIcons::All()) {
        SCOPED_TRACE(icon.file);
        const std::vector<std::uint8_t> bytes = icon.picture.Bytes();
        int clear = 0, opaque = 0;
        for (std::size_t i = 3; i < bytes.size(); i += 4) {
            clear += bytes[i] == 0;
            opaque += bytes[i] > 200;
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(opaque, icon.picture.size() * icon.picture.size() / 10);
    }
}

}  // namespace
