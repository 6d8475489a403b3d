#pragma once
// Asset folders and the scene and template files read from them, parsed and checked once.

#include "platform/core/LoadError.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Registry;
struct SceneDef;
struct TemplateDef;

// Asset folders, in lookup order (overlays from --assets first, the built-in folder
// last), and the parsed, checked scene and template files, cached by name.
class AssetLibrary {
  public:
    explicit AssetLibrary(Registry& registry);
    ~AssetLibrary();

    void AddOverlay(const std::filesystem::path& dir); // in front of every folder so far
    void AddFolder(const std::filesystem::path& dir);  // behind every folder so far
    const std::vector<std::filesystem::path>& folders() const { return folders_; }

    // The first folder's file at this relative path.
    std::optional<std::filesystem::path> Find(std::string_view relative) const;

    // Scenes of assets/build.json, in build order.
    const std::vector<std::string>& BuildScenes(std::vector<LoadError>* errors = nullptr);
    int BuildIndexOf(std::string_view scene);

    // Parsed and checked once; nullptr (and errors) when the file has problems.
    const SceneDef* Scene(std::string_view name, std::vector<LoadError>& errors);
    const TemplateDef* Template(std::string_view name, std::vector<LoadError>& errors);

    bool HasSprite(std::string_view name) const;
    // Empty when the sprite exists and decodes, else what is wrong ("FILE: place: what"),
    // as a scene load reports it. Decoded once per name until Clear().
    std::string SpriteProblem(std::string_view name) const;
    // The sprites the scenes and templates read so far name, each checked once.
    std::set<std::string> NamedSprites() const;
    // How many: it only grows, so a front end can tell cheaply when a scene named more.
    std::size_t NamedSpriteCount() const { return spriteProblems_.size(); }
    bool HasSound(std::string_view name) const;
    std::optional<std::filesystem::path> SpriteFile(std::string_view name) const;
    // A clip's file: assets/sounds/NAME.json, else assets/music/NAME.json (a song).
    std::optional<std::filesystem::path> SoundFile(std::string_view name) const;
    // Whether the clip's file decodes; appends its problems (file and place) when not.
    // Decoded once until Clear.
    bool CheckSound(std::string_view name, std::vector<LoadError>& errors) const;

    // The most bytes an asset file may hold: a hundred times the largest the game ships
    // (a scene of 40 KB), so an overlay's file cannot make the game read gigabytes.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    // Reads a JSON file of an asset folder; false with `error` saying what is wrong.
    static bool ReadJson(const std::filesystem::path& file, nlohmann::json& out,
                         std::string& error);

    // Drops every cached file (after the folders change), and the shared library.
    void Clear();

    // Looks files up in `frozen` before reading them: its folders become this library's,
    // and what it parsed and checked is used as it is. `frozen` must be made on the same
    // registry and never change again; any number of libraries on other threads may
    // share it at once, since they only read it. Changing the folders drops it.
    void ShareFrom(std::shared_ptr<const AssetLibrary> frozen);

  private:
    friend class SceneParser;
    // What the shared library holds for the name, found without touching its caches.
    // The entry under `key` in `map` of the first library down the shared chain that
    // has one.
    template <typename Map>
    const typename Map::mapped_type* InShared(Map AssetLibrary::*map, std::string_view key) const {
        for (const AssetLibrary* lib = shared_.get(); lib != nullptr; lib = lib->shared_.get())
            if (auto it = (lib->*map).find(key); it != (lib->*map).end()) return &it->second;
        return nullptr;
    }
    const SceneDef* SharedScene(std::string_view name) const;
    const TemplateDef* SharedTemplate(std::string_view name) const;
    const bool* SharedAsset(std::string_view key) const;
    Registry* registry_;
    std::shared_ptr<const AssetLibrary> shared_;
    std::vector<std::filesystem::path> folders_;
    bool buildLoaded_ = false;
    std::vector<std::string> build_;
    std::map<std::string, std::unique_ptr<SceneDef>, std::less<>> scenes_;
    std::map<std::string, std::unique_ptr<TemplateDef>, std::less<>> templates_;
    std::map<std::string, std::vector<LoadError>, std::less<>> failed_;
    std::vector<std::string> inProgress_; // being read or checked
    std::vector<std::string> parsing_;    // whose objects are being read: not yet whole
    // Levels of the load in progress, across the files it reaches (objects being read or
    // checked, templates being loaded): a load past the limit stops with one error.
    int nesting_ = 0;
    bool tooDeep_ = false;
    mutable std::map<std::string, bool, std::less<>> assetCache_;
    mutable std::map<std::string, std::vector<LoadError>, std::less<>> soundChecks_;
    mutable std::map<std::string, std::string, std::less<>> spriteProblems_;
};

} // namespace platform
