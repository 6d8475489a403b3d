#include "os/web/WebStoreFiles.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

namespace {

// Each returns a malloc'ed UTF-8 string (or null), which the caller frees.

// The item's text; null when there is none; "\x01<why>" when storage is not available.
// JavaScript from here on: clang-format would split its operators.
// clang-format off
EM_JS(char*, fl_storage_get, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        return allocateUTF8(value);
    } catch (e) {
        return allocateUTF8(String.fromCharCode(1) + String(e && e.message ? e.message : e));
    }
});

// Null on success, else why it failed (the quota, storage switched off).
EM_JS(char*, fl_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.message ? e.message : e));
    }
});

EM_JS(char*, fl_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.message ? e.message : e));
    }
});
// clang-format on

// Takes ownership of what the JavaScript side allocated.
std::pair<bool, std::string> Take(char* text) {
    if (text == nullptr) return {false, std::string()};
    std::string out(text);
    std::free(text);
    return {true, std::move(out)};
}

} // namespace

namespace platform {

WebStoreFiles::WebStoreFiles(std::string prefix) : prefix_(std::move(prefix)) {}

std::string WebStoreFiles::Describe(const std::string& name) const {
    return "localStorage[\"" + prefix_ + name + "\"]";
}

StoreRead WebStoreFiles::Read(const std::string& name, std::size_t maxBytes) {
    StoreRead read;
    auto [present, text] = Take(fl_storage_get((prefix_ + name).c_str()));
    if (!present) {
        read.status = StoreRead::Status::Missing;
        return read;
    }
    if (!text.empty() && text[0] == '\x01') {
        read.status = StoreRead::Status::Failed;
        read.error = text.substr(1);
        return read;
    }
    if (text.size() > maxBytes) {
        read.status = StoreRead::Status::Failed;
        read.error = "File too large";
        return read;
    }
    read.status = StoreRead::Status::Ok;
    read.text = std::move(text);
    return read;
}

std::string WebStoreFiles::Replace(const std::string& name, const std::string& text,
                                   const std::string& backupName, const std::string& backupText) {
    if (!backupName.empty()) {
        // A backup that cannot be kept does not stop the write itself, as on disk.
        (void)Take(fl_storage_set((prefix_ + backupName).c_str(), backupText.c_str()));
    }
    auto [failed, why] = Take(fl_storage_set((prefix_ + name).c_str(), text.c_str()));
    return failed ? (why.empty() ? std::string("Storage refused the write") : why) : std::string();
}

std::string WebStoreFiles::MoveAside(const std::string& name, const std::string& aside,
                                     std::string& error) {
    auto [present, text] = Take(fl_storage_get((prefix_ + name).c_str()));
    if (!present || (!text.empty() && text[0] == '\x01')) {
        error = present ? text.substr(1) : std::string("No such file");
        return std::string();
    }
    std::string target = aside;
    for (int n = 2;; ++n) {
        auto [taken, ignored] = Take(fl_storage_get((prefix_ + target).c_str()));
        (void)ignored;
        if (!taken) break;
        target = aside + "-" + std::to_string(n);
    }
    // Copied first, removed after: a tab closed in between keeps both, never neither.
    if (auto [failed, why] = Take(fl_storage_set((prefix_ + target).c_str(), text.c_str()));
        failed) {
        error = why;
        return std::string();
    }
    if (auto [failed, why] = Take(fl_storage_remove((prefix_ + name).c_str())); failed) {
        error = why;
        return std::string();
    }
    return target;
}

} // namespace platform
