// The scene and template loader over a small asset folder of several files, so that
// structures across files (templates in templates, templates named in fields) are
// reachable. The input is the folder: sections that each start with a line
// "=== PATH" (scenes/NAME.json, templates/NAME.json, sprites/..., sounds/..., music/...,
// palettes/..., fonts/..., build.json); the first scene is loaded and built.
#include "frontend/common/GameSession.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Only paths of the asset folder's own layout: nothing climbs out of the scratch folder.
bool AssetPath(const std::string& path) {
    static const char* const kFolders[] = {"scenes/", "templates/", "sprites/", "sounds/",
                                           "music/",  "palettes/",  "fonts/"};
    if (path == "build.json") return true;
    for (const char* folder : kFolders) {
        const std::string prefix = folder;
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string name = path.substr(prefix.size());
        if (name.size() < 6 || name.size() > 60 || name.front() == '.' ||
            name.compare(name.size() - 5, 5, ".json") != 0)
            return false;
        for (const char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
                return false;
        return true;
    }
    return false;
}

const fs::path& Scratch() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "fivelanes-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fs::path& dir = Scratch();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);

    std::string firstScene;
    std::size_t at = input.rfind("=== ", 0) == 0 ? 0 : input.find("\n=== ");
    int files = 0;
    while (at != std::string::npos && files < 16) {
        if (input[at] == '\n') ++at;
        const std::size_t lineEnd = input.find('\n', at);
        const std::string path = input.substr(
            at + 4, lineEnd == std::string::npos ? std::string::npos : lineEnd - at - 4);
        const std::size_t next =
            lineEnd == std::string::npos ? std::string::npos : input.find("\n=== ", lineEnd);
        if (!AssetPath(path)) {
            at = next;
            continue;
        }
        const std::string body =
            lineEnd == std::string::npos
                ? std::string()
                : input.substr(lineEnd + 1,
                               next == std::string::npos ? std::string::npos : next - lineEnd - 1);
        fs::create_directories((dir / path).parent_path(), ec);
        std::ofstream(dir / path, std::ios::binary) << body;
        ++files;
        if (firstScene.empty() && path.rfind("scenes/", 0) == 0)
            firstScene = path.substr(7, path.size() - 7 - 5);
        at = next;
    }
    if (firstScene.empty()) return 0;

    frontend::BootOptions options;
    options.assets.push_back(dir);
    frontend::GameSession session(options);
    session.engine().SetLogSink([](const std::string&) {});
    std::vector<platform::LoadError> errors;
    if (session.engine().LoadSceneNow(firstScene, &errors)) session.engine().Frame(1.0 / 60.0);
    return 0;
}
