// zuzid-art: writes the game's generated pictures (ui/*.png) and sounds (sounds/*.wav) under the
// assets folder (by default the source tree's, or the one given), where the game loads them from.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "UiIcons.h"
#include "content/AssetPaths.h"
#include "content/SoundClips.h"
#include "content/WavFile.h"
#include "platform/audio/AudioClip.h"

namespace {

// Makes the file's folder; false (and a line) when the file cannot be written.
template <class Write>
bool WriteFile(const std::filesystem::path& file, Write write) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!write(file)) {
        std::cerr << "cannot write " << file.string() << "\n";
        return false;
    }
    std::cout << file.string() << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path assets = argc > 1 ? std::filesystem::path(argv[1]) : AssetsDirectory();
    bool ok = true;
    for (const UiIcon& icon : UiIcons::All())
        ok &= WriteFile(assets / icon.file, [&](const auto& file) { return icon.picture.WritePng(file); });
    for (const SoundClips::Desc& desc : SoundClips::All()) {
        const auto clip = SoundClips::Make(desc);
        const WavSound sound{clip->frequency(), clip->channels(), clip->SamplesInUnits()};
        ok &= WriteFile(assets / SoundClips::Folder / SoundClips::FileName(desc),
                        [&](const auto& file) { return WavFile::Write(file, sound); });
    }
    return ok ? 0 : 1;
}
