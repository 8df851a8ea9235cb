#include "content/LanguageFiles.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "content/AssetPaths.h"
#include "platform/core/Resource.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "profile/Localize.h"

std::filesystem::path LanguageFolder() { return AssetsDirectory() / "language"; }

void RegisterLanguageFiles(Engine::World& world) {
    for (int value = static_cast<int>(Localize::Chinese); IsLocalize(value); ++value) {
        const std::string name(LocalizeName(static_cast<Localize>(value)));
        const std::filesystem::path file = LanguageFolder() / (name + ".json");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            world.log().Warning("language file " + file.string() + " cannot be read");
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        world.resources().Add("Language/" + name, std::make_shared<Engine::TextAsset>(text.str()));
    }
}
