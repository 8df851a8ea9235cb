// A fresh folder under the system's temporary folder, removed with everything in it at the end
// (read-only entries too), and the two file helpers tests use on it.
//
//   TestSupport::TempDir dir;
//   TestSupport::WriteFile(dir / "room.json", "{}");
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

class TempDir {
public:
    // The folder's name starts with `prefix`; a folder that cannot be made throws.
    explicit TempDir(std::string_view prefix = "zz_test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole file, or an empty string when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file's content with `bytes`.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace TestSupport
