// The front end's own settings over any file: desktop.json on the desktop, the page's
// item beside the store in the browser (the same reader and writer). Whatever the reader
// takes, the writer must write within what the reader accepts, and the file written must
// read back to the same settings with no warning; a file that was not read whole must be
// kept aside, byte for byte, before it is saved over.
#include "frontend/common/FrontendSettings.h"
#include "platform/store/MemoryStoreFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    platform::MemoryStoreFiles files;
    files.files["desktop.json"] = input;
    int warnings = 0;
    const frontend::Warn count = [&warnings](const std::string&) { ++warnings; };

    const frontend::FrontendSettings first =
        frontend::LoadFrontendSettings(files, "desktop.json", count);
    const bool readWhole = warnings == 0;
    if (!frontend::SaveFrontendSettings(files, "desktop.json", first, count))
        Fail("the save failed", input);

    // Kept aside, whole, when it was not read whole; nothing else beside it.
    std::size_t asideCopies = 0;
    for (const auto& [name, text] : files.files) {
        if (name == "desktop.json") continue;
        ++asideCopies;
        if (text != input) Fail("the copy kept aside differs from the file", name);
    }
    if (!readWhole && asideCopies != 1) Fail("a file read with warnings was not kept aside", input);

    const std::string written = files.files["desktop.json"];
    if (written != frontend::FrontendSettingsJson(first))
        Fail("the file is not what was saved", written);
    platform::MemoryStoreFiles again;
    again.files["desktop.json"] = written;
    const frontend::FrontendSettings back = frontend::LoadFrontendSettings(
        again, "desktop.json", [&](const std::string& w) { Fail(w.c_str(), written); });
    if (frontend::FrontendSettingsJson(back) != written) Fail("save and reload differ", written);
    return 0;
}
