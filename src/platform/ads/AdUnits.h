#pragma once
// The ad unit identifiers: the asset folders' configuration, then the environment.

#include <string>
#include <vector>

namespace platform {

class AssetLibrary;
class Engine;
class Environment;

// The three ad unit identifiers the ads service issued. They are configuration, never
// code: `config/ads.json` of the asset folders ({"banner": ..., "interstitial": ...,
// "rewarded": ...}), each overridable by an environment variable:
//   FIVELANES_AD_UNIT_BANNER, FIVELANES_AD_UNIT_INTERSTITIAL, FIVELANES_AD_UNIT_REWARDED.
struct AdUnitIds {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
};

inline constexpr const char* kBannerUnitEnv = "FIVELANES_AD_UNIT_BANNER";
inline constexpr const char* kInterstitialUnitEnv = "FIVELANES_AD_UNIT_INTERSTITIAL";
inline constexpr const char* kRewardedUnitEnv = "FIVELANES_AD_UNIT_REWARDED";

// Parses the JSON text of the configuration file; problems go to `warnings` and leave
// the identifier empty.
AdUnitIds ParseAdUnitIds(const std::string& json, std::vector<std::string>& warnings);
// Applies the environment overrides (a set but empty variable counts as set).
void ApplyAdUnitOverrides(AdUnitIds& ids, const Environment& env);
// The configuration file of the asset folders (the first folder that has one wins),
// then the environment.
AdUnitIds LoadAdUnitIds(const AssetLibrary& assets, const Environment& env,
                        std::vector<std::string>& warnings);

// The engine's identifiers, read once on first use from its assets and its host's
// environment (warnings to its warning sink).
const AdUnitIds& AdUnits(Engine& engine);
// Replaces them (tests, tools).
void SetAdUnits(Engine& engine, AdUnitIds ids);

} // namespace platform
