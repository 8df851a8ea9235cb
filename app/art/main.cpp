// zuzid-art: writes the game's generated pictures under the assets folder (by default the source
// tree's, or the one given), where the game loads them from.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "UiIcons.h"
#include "content/AssetPaths.h"

int main(int argc, char** argv) {
    const std::filesystem::path assets = argc > 1 ? std::filesystem::path(argv[1]) : AssetsDirectory();
    int failed = 0;
    for (const UiIcon& icon : UiIcons::All()) {
        const std::filesystem::path file = assets / icon.file;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!icon.picture.WritePng(file)) {
            std::cerr << "cannot write " << file.string() << "\n";
            ++failed;
            continue;
        }
        std::cout << file.string() << "\n";
    }
    return failed == 0 ? 0 : 1;
}
