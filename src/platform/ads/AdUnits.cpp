/*
 * Builds the set of ad unit identifiers from a JSON file and lays environment variables over it.
 * One table ties each JSON key to its variable and its struct member, so parsing and overriding
 * walk the same entries. The engine keeps the result in a long-lived cache, filled on first use or
 * set directly. Problems are gathered as warnings and never stop the load.
 */
#include "platform/ads/AdUnits.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/ReadFile.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

struct AdUnitCache {
    bool loaded = false;
    AdUnitIds ids;
};

struct Entry {
    const char* key;
    const char* env;
    // Pointer to member, so one loop can fill whichever string of the struct the entry names.
    std::string AdUnitIds::*member;
};

constexpr Entry kEntries[] = {
    {"banner", kBannerUnitEnv, &AdUnitIds::banner},
    {"interstitial", kInterstitialUnitEnv, &AdUnitIds::interstitial},
    {"rewarded", kRewardedUnitEnv, &AdUnitIds::rewarded},
};

} // namespace

AdUnitIds ParseAdUnitIds(const std::string& json, std::vector<std::string>& warnings) {
    AdUnitIds ids;
    // The false turns exceptions off: malformed text gives a discarded value, tested on the next
    // line.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        warnings.push_back("config/ads.json: not a JSON object");
        return ids;
    }
    for (const auto& e : kEntries) {
        // Each key is judged alone, so a missing or mistyped one costs a warning and the others
        // are still read.
        const auto it = doc.find(e.key);
        if (it == doc.end())
            warnings.push_back(std::string("config/ads.json: no \"") + e.key + "\" identifier");
        else if (!it->is_string())
            warnings.push_back(std::string("config/ads.json: \"") + e.key + "\" is not a string");
        else
            ids.*e.member = it->get<std::string>();
    }
    return ids;
}

void ApplyAdUnitOverrides(AdUnitIds& ids, const Environment& env) {
    for (const auto& e : kEntries)
        if (auto v = env.Get(e.env)) ids.*e.member = std::move(*v);
}

AdUnitIds LoadAdUnitIds(const AssetLibrary& assets, const Environment& env,
                        std::vector<std::string>& warnings) {
    AdUnitIds ids;
    if (const auto file = assets.Find("config/ads.json")) {
        std::string text, error;
        if (!ReadWholeFile(*file, text, AssetLibrary::kMaxFileBytes, error))
            warnings.push_back(file->string() + ": " + error);
        else
            ids = ParseAdUnitIds(text, warnings);
    } else {
        warnings.push_back("config/ads.json: not found in the asset folders");
    }
    // Runs whether or not the file was read, so the variables alone can supply the identifiers.
    ApplyAdUnitOverrides(ids, env);
    return ids;
}

const AdUnitIds& AdUnits(Engine& engine) {
    auto& cache = engine.LongLived<AdUnitCache>();
    if (!cache.loaded) {
        std::vector<std::string> warnings;
        cache.ids = LoadAdUnitIds(engine.assets(), engine.environment(), warnings);
        for (const auto& w : warnings)
            engine.Warn(w);
        // Set even when the load gave warnings, so they are reported once and the file is not
        // tried again on later calls.
        cache.loaded = true;
    }
    return cache.ids;
}

void SetAdUnits(Engine& engine, AdUnitIds ids) {
    auto& cache = engine.LongLived<AdUnitCache>();
    cache.ids = std::move(ids);
    // Marks the cache as filled, or the next AdUnits call would load the file over these
    // identifiers.
    cache.loaded = true;
}

} // namespace platform
