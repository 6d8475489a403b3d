// TEMPORARY local stub, never committed
#include "platform/SettingsStore.h"
namespace platform {
SettingsStore::SettingsStore() {}
SettingsStore::SettingsStore(Warn w) : warn_(std::move(w)) {}
void SettingsStore::Open(const std::filesystem::path&) {}
// Looks among the ints only: a key last set as a float gives the fallback f, with no conversion.
std::int32_t SettingsStore::GetInt(std::string_view k, std::int32_t f) const {
    auto it = ints_.find(k);
    return it == ints_.end() ? f : it->second;
}
float SettingsStore::GetFloat(std::string_view k, float f) const {
    auto it = floats_.find(k);
    return it == floats_.end() ? f : it->second;
}
bool SettingsStore::HasKey(std::string_view k) const {
    return ints_.count(k) || floats_.count(k);
}
void SettingsStore::SetInt(std::string_view k, std::int32_t v) {
    // A key holds one type at a time. After SetInt("a", 1) and then SetFloat("a", 2.5f),
    // GetInt("a", 7) gives 7 and GetFloat gives 2.5.
    floats_.erase(std::string(k));
    ints_[std::string(k)] = v;
}
void SettingsStore::SetFloat(std::string_view k, float v) {
    ints_.erase(std::string(k));
    floats_[std::string(k)] = v;
}
void SettingsStore::DeleteKey(std::string_view k) {
    // The key may be in either map, so both are tried; erasing an absent key does nothing.
    ints_.erase(std::string(k));
    floats_.erase(std::string(k));
}
void SettingsStore::DeleteAll() {
    ints_.clear();
    floats_.clear();
}
void SettingsStore::Save() {}
void SettingsStore::Tick(double) {}
} // namespace platform
