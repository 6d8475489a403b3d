// The store's loader over any settings.json (and backup), then a save and a reload that
// must give back exactly the values the first load read.
#include "platform/store/MemoryStoreFiles.h"
#include "platform/store/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using platform::MemoryStoreFiles;
using platform::SettingsStore;

bool SameValues(const SettingsStore& a, const SettingsStore& b) {
    if (a.ints() != b.ints() || a.floats().size() != b.floats().size()) return false;
    auto x = a.floats().begin();
    for (auto y = b.floats().begin(); y != b.floats().end(); ++x, ++y)
        if (x->first != y->first || std::memcmp(&x->second, &y->second, sizeof(float)) != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The main file, then after a NUL byte the backup.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    auto files = std::make_unique<MemoryStoreFiles>();
    files->files["settings.json"] = input.substr(0, cut);
    if (cut != std::string::npos) files->files["settings.json.bak"] = input.substr(cut + 1);
    MemoryStoreFiles& held = *files;

    SettingsStore first([](const std::string&) {});
    first.Open(std::move(files));
    // Force a write of what was read.
    first.SetInt("\x01fuzz", 1);
    first.DeleteKey("\x01fuzz");
    first.Save();
    if (first.dirty()) return 0; // refused (too large): nothing to read back

    auto again = std::make_unique<MemoryStoreFiles>();
    again->files["settings.json"] = held.files.at("settings.json");
    SettingsStore second([](const std::string& w) {
        std::fprintf(stderr, "the store's own file gave a warning: %s\n", w.c_str());
        std::abort();
    });
    second.Open(std::move(again));
    if (!SameValues(first, second)) {
        std::fprintf(stderr, "save and reload differ; the file written was:\n%s\n",
                     held.files.at("settings.json").c_str());
        std::abort();
    }
    return 0;
}
