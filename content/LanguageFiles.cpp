/*
 * Reads each language's JSON file into memory on first use and adds the texts to a world's
 * resources under "Language/" and the language's name. Later worlds get the same text objects
 * without touching the disk.
 */
#include "content/LanguageFiles.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/AssetPaths.h"
#include "platform/core/Resource.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "profile/Localize.h"

namespace {

struct LanguageText {
    std::string name;
    std::filesystem::path file;
    std::shared_ptr<Engine::TextAsset> text;  // null when the file cannot be read
};

// The files are read once per process and their texts shared by every world, which only reads them.
const std::vector<LanguageText>& LanguageTexts() {
    static const std::vector<LanguageText> texts = [] {
        std::vector<LanguageText> read;
        // Walks the enum upward from Chinese until IsLocalize refuses a value, so languages must
        // be numbered without gaps; one after a gap would not be read.
        for (int value = static_cast<int>(Localize::Chinese); IsLocalize(value); ++value) {
            LanguageText& language = read.emplace_back();
            language.name = LocalizeName(static_cast<Localize>(value));
            language.file = LanguageFolder() / (language.name + ".json");
            std::ifstream in(language.file, std::ios::binary);
            // The entry stays with a null text, so every world logs the warning, and a file added
            // later is not picked up by this process.
            if (!in) continue;
            std::ostringstream text;
            text << in.rdbuf();
            language.text = std::make_shared<Engine::TextAsset>(text.str());
        }
        return read;
    }();
    return texts;
}

}  // namespace

std::filesystem::path LanguageFolder() { return AssetsDirectory() / "language"; }

void RegisterLanguageFiles(Engine::World& world) {
    for (const LanguageText& language : LanguageTexts()) {
        if (!language.text) {
            world.log().Warning("language file " + language.file.string() + " cannot be read");
            continue;
        }
        world.resources().Add("Language/" + language.name, language.text);
    }
}
