// The eleven language files the game ships: each is read, is one object of strings, and holds
// exactly the keys of the English file, each with a text that keeps the English text's "{0}", "{1}"
// places for the numbers the game puts in.
#include "content/LanguageFiles.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "profile/LanguageSetting.h"
#include "profile/Localize.h"

namespace {

// The "{n}" places of a text, in order of n.
std::set<std::string> Places(const std::string& text) {
    std::set<std::string> places;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1))
        if (const std::size_t close = text.find('}', open); close != std::string::npos)
            places.insert(text.substr(open, close - open + 1));
    return places;
}

std::map<std::string, std::string> Pairs(Engine::World& world, Localize language) {
    const auto file = world.resources().Load<Engine::TextAsset>("Language/" + std::string(LocalizeName(language)));
    if (!file) return {};
    bool readable = false;
    auto pairs = LanguageSetting::Parse(file->text, &readable);
    EXPECT_TRUE(readable) << LocalizeName(language);
    return pairs;
}

TEST(LanguageFilesTest, EveryLanguageHasEveryKey) {
    Engine::World world;
    world.log().SetEnabled(false);
    RegisterLanguageFiles(world);
    const auto english = Pairs(world, Localize::English);
    ASSERT_FALSE(english.empty());
    std::set<std::string> keys;
    for (const auto& [key, text] : english) keys.insert(key);

    for (int value = 0; IsLocalize(value); ++value) {
        const auto language = static_cast<Localize>(value);
        SCOPED_TRACE(std::string(LocalizeName(language)));
        const auto pairs = Pairs(world, language);
        std::set<std::string> found;
        for (const auto& [key, text] : pairs) {
            found.insert(key);
            EXPECT_FALSE(text.empty()) << key;
            if (english.count(key)) {
                EXPECT_EQ(Places(text), Places(english.at(key))) << key << ": " << text;
            }
        }
        EXPECT_EQ(found, keys);
        if (language != Localize::English) {
            EXPECT_NE(pairs, english);  // translated, not copied
        }
    }
}

}  // namespace
