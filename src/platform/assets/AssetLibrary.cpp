/*
 * Finds asset files in an ordered list of folders, turns scene and template JSON into definitions,
 * and caches results and failures by name. Scene and Template each run a SceneParser in two
 * passes: ParseObject builds the object tree, copying in the templates that instances name, then
 * Check registers ids and decodes field values into scratch components. Both passes can call back
 * into Template, so the library itself holds the state that nested loads share: parsing_,
 * inProgress_, nesting_ and tooDeep_. Errors collect in a list, and a file that adds one yields
 * null. A library can also answer from a frozen one it shares.
 */
#include "platform/assets/AssetLibrary.h"

#include "platform/audio/SoundBank.h"
#include "platform/core/ReadFile.h"
#include "platform/render/SpriteDecode.h"
#include "platform/scene/SceneDef.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <unordered_map>

namespace platform {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Asset names come from files that players may mod: keep them inside the asset folders.
bool SafeName(std::string_view name) {
    // With no slash allowed below and no leading dot, a name can only be a plain file name: "../x"
    // fails at its first character and "a/b" at the slash, while "a..b" passes as an ordinary
    // name.
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (char c : name) {
        // Spelled-out ranges do not depend on the locale and take negative char values, which
        // std::isalnum does not.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

// Far more than any scene needs (an object's children and components nest a few levels
// each), and few enough that reading, copying and checking a file's values, which recurse,
// stay well inside the stack whatever a modded file holds.
constexpr int kMaxNesting = 128;

// How deeply the text's arrays and objects nest, found before parsing so that a hostile
// file never reaches the recursive parts of the loader.
int NestingDepth(std::string_view text) {
    // Counts brackets outside string literals, so {"a": ["[["]} gives 2: the brace and the outer
    // bracket count, the two inside the string do not. The text need not be valid JSON; a closer
    // with nothing open is ignored here and left for the parser to report.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string. A
            // backslash as the last character just moves past the end and stops the loop.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Parses a JSON file; on failure `error` says where.
bool ParseJson(const fs::path& file, json& out, std::string& error) {
    // Size is limited while reading and depth before parsing, in that order. A parse failure
    // throws before the assignment, so out changes only on success. The messages carry no file
    // name; the callers put it in front.
    std::string text;
    if (!ReadWholeFile(file, text, AssetLibrary::kMaxFileBytes, error)) return false;
    if (NestingDepth(text) > kMaxNesting) {
        error = "nests deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    try {
        out = json::parse(text);
    } catch (const json::exception& e) {
        error = std::string("is not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

// Moves a copied template's ids and values to scope numbers that the receiving file has not used
// yet. Ids and values must shift by the same offset, or a value would look up its id in another
// copy's scope.
void Renumber(ObjectDef& def, int offset) {
    for (auto& id : def.ids)
        id.first += offset;
    for (auto& c : def.components)
        for (auto& v : c.values)
            v.scope += offset;
    for (auto& child : def.children)
        Renumber(child, offset);
}

} // namespace

// Reads one scene or template file into definitions and checks every value.
class SceneParser final : private Resolver {
  public:
    // Scene and Template pass their own local list here, so an empty list after a pass means that
    // the file and the templates it loaded on the way reported nothing.
    SceneParser(AssetLibrary& lib, std::string file, std::vector<LoadError>& errors)
        : lib_(lib), file_(std::move(file)), errors_(errors) {}

    // Id scopes handed out so far. Scope 0 is the file's own, and each instance takes as many
    // numbers as its template has, so two instances of the same template can hold equal ids
    // without a clash.
    int scopeCount = 1;

    void Error(const std::string& object, const std::string& field, const std::string& message) {
        // Past the nesting limit every other complaint only follows from it.
        if (lib_.tooDeep_) return;
        // Empty parts are left out: a complaint about the whole file reads "file: message", one
        // about a field "file: object: field: message".
        std::string m = file_ + ": ";
        if (!object.empty()) m += object + ": ";
        if (!field.empty()) m += field + ": ";
        errors_.push_back({m + message});
    }

    bool ParseObject(const json& j, int scope, const std::string& parentPath, ObjectDef& out);
    void Check(std::vector<ObjectDef*> roots, const std::string* sceneName);
    // Levels of objects in the tree read so far, instances included.
    int treeDepth() const { return treeDepth_; }

    // One level of the load in progress, held while it lasts; `ok` is false past the limit,
    // which the first to go past reports, naming the templates it came through.
    class Level {
      public:
        // The count lives in the library because a nested template load has a parser of its own.
        // It goes up even when the level is refused, since the destructor takes it down in either
        // case. With a limit of 128, level 128 is still ok and level 129 reports.
        Level(SceneParser& p, const std::string& where) : lib_(p.lib_) {
            ++lib_.nesting_;
            ok = !lib_.tooDeep_;
            if (ok && lib_.nesting_ > kMaxNesting) {
                p.TooDeep(where);
                ok = false;
            }
        }
        ~Level() { --lib_.nesting_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        bool ok;

      private:
        AssetLibrary& lib_;
    };
    void TooDeep(const std::string& where);

  private:
    bool ReadVec3(const json& v, Vec3& out);
    bool ReadRect(const json& v, const std::string& path, UiRect& out);
    bool ReadNameAndId(const json& j, const std::string& where, std::string& name, std::string& id);
    // Copies the template that `inst` ("@Name") names into `out`.
    bool CopyInstance(const json& inst, const std::string& where, ObjectDef& out);
    // One key of an object other than its name, id and instance.
    bool ParseKey(const std::string& key, const json& v, bool instance, int scope,
                  const std::string& path, ObjectDef& out);
    bool ParseChildren(const json& v, int scope, const std::string& path, ObjectDef& out);
    bool ParseComponents(const json& list, int scope, const std::string& path, ObjectDef& out);
    bool ParseComponent(const json& cj, int scope, const std::string& path, ObjectDef& out);
    // The object under `out` that a "set" key ("Component" or "Child/Sub/Component") names.
    ObjectDef* OverrideTarget(const std::string& key, ObjectDef& out);
    // The object of `out`'s tree at a child path ("Child/Sub"; empty: `out` itself).
    static ObjectDef* ChildAt(const std::string& childPath, ObjectDef& out);
    // An instance's "ids": scene ids for objects of its copy, by child path.
    bool NameCopies(const json& ids, int scope, const std::string& path, ObjectDef& out);
    bool OverrideFields(const json& fields, const std::string& key, int scope,
                        const std::string& path, ComponentDef& comp);
    bool ApplyOverrides(const json& set, int scope, const std::string& path, ObjectDef& out);
    void RegisterIds(const ObjectDef& def, const std::string& path);
    void CheckObject(const ObjectDef& def, const std::string& path);

    bool Resolve(int scope, std::string_view id, const TypeInfo* type, AnyRef& out,
                 std::string& error) override;
    const TemplateDef* Template(std::string_view name, std::string& error) override;
    bool HasSprite(std::string_view name) override { return lib_.HasSprite(name); }
    // A clip that exists but does not decode fails the file with the clip's own errors.
    bool HasSound(std::string_view name) override {
        if (!lib_.HasSound(name)) return false;
        // The insert succeeds only for a name new to this parser, so a clip used by ten fields
        // adds its errors to the file once.
        if (checkedSounds_.insert(std::string(name)).second) lib_.CheckSound(name, errors_);
        return true;
    }
    std::string SpriteProblem(std::string_view name) override { return lib_.SpriteProblem(name); }
    Registry& registry() override { return *lib_.registry_; }

    AssetLibrary& lib_;
    std::string file_;
    std::vector<LoadError>& errors_;
    // Objects by id, one map per scope, filled by Check. The pointers lead into the caller's tree,
    // so that tree must not grow or move while the checks run.
    std::vector<std::unordered_map<std::string, const ObjectDef*>> scopes_;
    // Owns the decoded components. The entries in items_ point at them, so they have to live until
    // the whole-scene checks are done.
    std::vector<std::unique_ptr<Component>> scratch_;
    std::vector<SceneCheckItem> items_;
    std::set<std::string> checkedSounds_;
    // Unlike the library's nesting_, which runs on through nested loads, this starts at zero for
    // each file. A template's stored depth therefore does not depend on where the template was
    // reached from.
    int objectDepth_ = 0; // of the object being read, in this file's tree
    int treeDepth_ = 0;
};

// Names the templates in progress, outermost first. With ten of them, indexes 0, 1 and 2 appear,
// then i jumps to 7 and the loop's own step makes it 8, so 8 and 9 close the chain.
void SceneParser::TooDeep(const std::string& where) {
    std::string chain;
    const auto& names = lib_.inProgress_;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A long chain shows its ends.
        if (names.size() > 6 && i == 3) {
            chain += " > ... (" + std::to_string(names.size()) + " templates)";
            i = names.size() - 3;
            continue;
        }
        chain += " > @" + names[i];
    }
    // Has to come before tooDeep_ is set, because Error drops every message once the flag is up.
    // The substr(3) cuts the " > " that leads the first name.
    Error(where, "",
          "nests deeper than " + std::to_string(kMaxNesting) +
              " levels, counting the templates it is reached through" +
              (chain.empty() ? std::string() : " (" + chain.substr(3) + ")"));
    // From here the load unwinds: each new Level is refused, and Template returns null for
    // whatever is not cached. The next outermost Scene or Template call that reads a file clears
    // the flag.
    lib_.tooDeep_ = true;
}

// Two numbers leave z at 0, so [3, 4] gives (3, 4, 0), on an instance too, where the template's z
// is not kept. The output is written only after all elements have been read.
bool SceneParser::ReadVec3(const json& v, Vec3& out) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    float f[3] = {0, 0, 0};
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!ReadFloatValue(v[i], f[i])) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

// Sets only the members whose keys are present and leaves the others as the caller filled them,
// which lets an instance change part of a rect. An unknown key fails instead of being skipped, so
// a misspelt one does not go unnoticed.
bool SceneParser::ReadRect(const json& v, const std::string& path, UiRect& out) {
    if (!v.is_object()) {
        Error(path, "rect", "expected {\"anchor\", \"pivot\", \"pos\", \"size\"}");
        return false;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        Vec2* dst = it.key() == "anchor"  ? &out.anchor
                    : it.key() == "pivot" ? &out.pivot
                    : it.key() == "pos"   ? &out.pos
                    : it.key() == "size"  ? &out.size
                                          : nullptr;
        if (dst == nullptr) {
            Error(path, "rect", "unknown key \"" + it.key() + "\"");
            return false;
        }
        const json& a = it.value();
        Vec2 xy;
        if (!a.is_array() || a.size() != 2 || !ReadFloatValue(a[0], xy.x) ||
            !ReadFloatValue(a[1], xy.y)) {
            Error(path, "rect." + it.key(), "expected [x, y]");
            return false;
        }
        *dst = xy;
    }
    return true;
}

// A missing key leaves its output untouched, so an empty name or id afterwards means that none was
// given. A name may not hold '/', because ChildAt splits child paths there and could never reach
// such an object.
bool SceneParser::ReadNameAndId(const json& j, const std::string& where, std::string& name,
                                std::string& id) {
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty() ||
            j["name"].get<std::string>().find('/') != std::string::npos) {
            Error(where, "name", "expected a non-empty name without '/'");
            return false;
        }
        name = j["name"].get<std::string>();
    }
    if (j.contains("id")) {
        if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
            Error(where, "id", "expected a non-empty string");
            return false;
        }
        id = j["id"].get<std::string>();
    }
    return true;
}

bool SceneParser::CopyInstance(const json& inst, const std::string& where, ObjectDef& out) {
    // The length test also turns away a lone "@", which names nothing.
    if (!inst.is_string() || inst.get<std::string>().size() < 2 ||
        inst.get<std::string>()[0] != '@') {
        Error(where, "instance", "expected \"@Template\"");
        return false;
    }
    const std::string tname = inst.get<std::string>().substr(1);
    // A template in parsing_ is already in the library's map, but its tree is only partly read, so
    // a copy would be incomplete. Searching the whole list also finds longer loops, such as A
    // holding B, which holds A.
    if (std::find(lib_.parsing_.begin(), lib_.parsing_.end(), tname) != lib_.parsing_.end()) {
        Error(where, "instance", "\"@" + tname + "\" contains an instance of itself");
        return false;
    }
    // Template says nothing when there is no such file. If the error count has not moved after a
    // null, the reference dangles and is reported here; otherwise the template's own errors
    // already tell the story.
    const std::size_t before = errors_.size();
    const TemplateDef* t = SafeName(tname) ? lib_.Template(tname, errors_) : nullptr;
    if (t == nullptr) {
        if (errors_.size() == before) Error(where, "instance", "no template \"@" + tname + "\"");
        return false;
    }
    // The copy's tree hangs from this object's level.
    const int depth = objectDepth_ - 1 + t->depth;
    // The template's root takes this object's own level, hence the minus one: at level 3, a
    // template of depth 4 reaches 3 - 1 + 4 = 6. A cached template is copied without being parsed
    // again, so no Level counts its objects and this test has to.
    if (depth > kMaxNesting) {
        TooDeep(where);
        return false;
    }
    treeDepth_ = std::max(treeDepth_, depth);
    // Replaces the whole definition, so it must run before ParseObject applies the instance's own
    // name, id and other keys on top of the copy.
    out = t->root;
    // The offset is the count before it grows. With 3 scopes in use and a template of two, its
    // scopes 0 and 1 become 3 and 4, and the count then goes to 5.
    Renumber(out, scopeCount);
    scopeCount += t->scopeCount;
    return true;
}

// A child that fails is left out, but its siblings are still read, so one load can report the
// errors of them all.
bool SceneParser::ParseChildren(const json& v, int scope, const std::string& path, ObjectDef& out) {
    if (!v.is_array()) {
        Error(path, "children", "expected a list of objects");
        return false;
    }
    bool ok = true;
    for (const auto& c : v) {
        ObjectDef child;
        if (ParseObject(c, scope, path, child))
            out.children.push_back(std::move(child));
        else
            ok = false;
    }
    return ok;
}

bool SceneParser::ParseKey(const std::string& key, const json& v, bool instance, int scope,
                           const std::string& path, ObjectDef& out) {
    if (key == "tag") {
        if (!v.is_string()) {
            Error(path, "tag", "expected a string");
            return false;
        }
        out.tag = v.get<std::string>();
        return true;
    }
    if (key == "active") {
        if (!v.is_boolean()) {
            Error(path, "active", "expected true or false");
            return false;
        }
        out.active = v.get<bool>();
        return true;
    }
    if (key == "position") {
        if (ReadVec3(v, out.position)) return true;
        Error(path, "position", "expected [x, y] or [x, y, z]");
        return false;
    }
    if (key == "rect") {
        // Starts from the rect copied from the template, if any, so an instance that gives only
        // "pos" keeps the anchor, pivot and size. Working on a copy leaves out.rect as it was when
        // a later key turns out bad.
        UiRect r = out.rect.value_or(UiRect{});
        if (!ReadRect(v, path, r)) return false;
        out.rect = r;
        return true;
    }
    if (key == "components") {
        if (!instance) return ParseComponents(v, scope, path, out);
        Error(path, "components", "a template instance changes components through \"set\"");
        return false;
    }
    // On an instance these are appended after the children copied from the template; they do not
    // replace them.
    if (key == "children") return ParseChildren(v, scope, path, out);
    // Without an instance, "set" was reported while reading the object's identity.
    if (key == "set") return !instance || ApplyOverrides(v, scope, path, out);
    if (key == "ids") {
        if (instance) return NameCopies(v, scope, path, out);
        Error(path, "ids", "only a template instance takes \"ids\" (give an object its \"id\")");
        return false;
    }
    Error(path, key, "unknown key");
    return false;
}

bool SceneParser::ParseObject(const json& j, int scope, const std::string& parentPath,
                              ObjectDef& out) {
    // The name is not known yet, so errors up to that point use the parent's path and a
    // placeholder.
    const std::string where = parentPath.empty() ? "object" : parentPath + "/<object>";
    // Held until the function returns, and so across all children and any template loaded for
    // them.
    const Level level(*this, where);
    if (!level.ok) return false;
    // Takes the depth back on each of the early returns below. The increment yields a reference to
    // objectDepth_ itself, which the destructor then lowers.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(++d) {}
        ~Deeper() { --depth; }
    } deeper(objectDepth_);
    treeDepth_ = std::max(treeDepth_, objectDepth_);
    if (!j.is_object()) {
        Error(where, "", "expected an object");
        return false;
    }
    std::string name, id;
    // Name, id and instance come before the other keys: the path in later messages needs the name,
    // and the remaining keys change what the instance has copied.
    if (!ReadNameAndId(j, where, name, id)) return false;
    bool ok = true;
    const bool instance = j.contains("instance");
    if (instance) {
        if (!CopyInstance(j["instance"], where, out)) return false;
        if (name.empty()) name = out.name;
    } else if (j.contains("set")) {
        Error(where, "set", "only a template instance takes \"set\"");
        ok = false;
    }
    // The object's own name comes first, then the one copied from the template, then the id. An
    // unnamed instance with id "d1" of a template whose root is called "Door" is therefore "Door",
    // not "d1".
    if (name.empty()) name = !id.empty() ? id : "Object";
    out.name = name;
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // A copied root keeps the ids its template gave it, in their shifted scope, and gains this one
    // in the scope of the file that places it.
    if (!id.empty()) out.ids.emplace_back(scope, id);

    // nlohmann::json walks an object's keys in sorted order, whatever their order in the file.
    // "children" thus comes before "ids" and "set", so these two can also reach children that the
    // instance itself adds.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "id" || key == "name" || key == "instance") continue;
        // The call stands left of && so that it still runs after an earlier key has failed and its
        // errors are reported too.
        ok = ParseKey(key, it.value(), instance, scope, path, out) && ok;
    }
    return ok;
}

bool SceneParser::ParseComponents(const json& list, int scope, const std::string& path,
                                  ObjectDef& out) {
    if (!list.is_array()) {
        Error(path, "components", "expected a list");
        return false;
    }
    bool ok = true;
    for (const auto& cj : list)
        ok = ParseComponent(cj, scope, path, out) && ok;
    return ok;
}

// Checks only that the type exists and that its fields exist and may be set. Whether the values
// fit is found out later, in CheckObject.
bool SceneParser::ParseComponent(const json& cj, int scope, const std::string& path,
                                 ObjectDef& out) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        Error(path, "components", "each component needs \"type\"");
        return false;
    }
    const std::string typeName = cj["type"].get<std::string>();
    const TypeInfo* type = lib_.registry_->Find(typeName);
    if (type == nullptr) {
        Error(path, typeName, "unknown component type");
        return false;
    }
    bool ok = true;
    ComponentDef c;
    c.type = type;
    for (auto it = cj.begin(); it != cj.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
            if (!it.value().is_boolean()) {
                Error(path, typeName + ".enabled", "expected true or false");
                ok = false;
            } else {
                c.enabled = it.value().get<bool>();
            }
            continue;
        }
        const FieldInfo* f = type->FindField(it.key());
        if (f == nullptr || !f->settable) {
            Error(path, typeName + "." + it.key(),
                  f == nullptr ? "unknown field" : "is private state, not settable");
            ok = false;
            continue;
        }
        // The JSON is kept undecoded, since it may refer to an object further down the file whose
        // id is not registered yet. The scope goes with it to say where such an id is to be looked
        // up.
        c.values.push_back({f, it.value(), scope});
    }
    out.components.push_back(std::move(c));
    return ok;
}

// The last segment is the component type and the rest is the child path: "Arm/Hand/Sprite" leads
// to Hand under Arm, and "Sprite" alone to the instance's root.
ObjectDef* SceneParser::OverrideTarget(const std::string& key, ObjectDef& out) {
    const auto slash = key.rfind('/');
    return slash == std::string::npos ? &out : ChildAt(key.substr(0, slash), out);
}

// Follows one child name per segment and gives null as soon as one is missing. Among children with
// the same name the first wins. The result points into a children vector and is good only until
// that vector changes.
ObjectDef* SceneParser::ChildAt(const std::string& childPath, ObjectDef& out) {
    ObjectDef* target = &out;
    std::stringstream segs(childPath);
    std::string seg;
    while (target != nullptr && std::getline(segs, seg, '/')) {
        ObjectDef* next = nullptr;
        for (auto& child : target->children)
            if (child.name == seg) {
                next = &child;
                break;
            }
        target = next;
    }
    return target;
}

bool SceneParser::OverrideFields(const json& fields, const std::string& key, int scope,
                                 const std::string& path, ComponentDef& comp) {
    bool ok = true;
    for (auto f = fields.begin(); f != fields.end(); ++f) {
        if (f.key() == "enabled" && f.value().is_boolean()) {
            comp.enabled = f.value().get<bool>();
            continue;
        }
        const FieldInfo* field = comp.type->FindField(f.key());
        if (field == nullptr || !field->settable) {
            Error(path, "set." + key + "." + f.key(),
                  field == nullptr ? "unknown field" : "is private state, not settable");
            ok = false;
            continue;
        }
        // An override replaces the template's value instead of adding a second one for the same
        // field. It brings the scope of the file that wrote it, so its ids are looked up there,
        // while untouched values keep looking inside the template's copy.
        auto existing = std::find_if(comp.values.begin(), comp.values.end(),
                                     [&](const FieldValueDef& v) { return v.field == field; });
        if (existing != comp.values.end())
            *existing = {field, f.value(), scope};
        else
            comp.values.push_back({field, f.value(), scope});
    }
    return ok;
}

// The new ids join the scope of the file that holds the instance, so its fields can refer to
// objects inside the copy. Ids from the template stay beside them in their own scope.
bool SceneParser::NameCopies(const json& ids, int scope, const std::string& path, ObjectDef& out) {
    if (!ids.is_object()) {
        Error(path, "ids", "expected {\"Child/Sub\": \"id\", ...}");
        return false;
    }
    bool ok = true;
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // An empty path would mean the copy's root, which takes its id from the instance's "id"
        // key, so it is refused here.
        ObjectDef* target = it.key().empty() ? nullptr : ChildAt(it.key(), out);
        if (target == nullptr) {
            Error(path, "ids." + it.key(), "the template has no such child");
            ok = false;
        } else if (!it.value().is_string() || it.value().get<std::string>().empty()) {
            Error(path, "ids." + it.key(), "expected a non-empty string");
            ok = false;
        } else {
            // Duplicates with the scene's other ids are found when the ids are registered.
            target->ids.emplace_back(scope, it.value().get<std::string>());
        }
    }
    return ok;
}

bool SceneParser::ApplyOverrides(const json& set, int scope, const std::string& path,
                                 ObjectDef& out) {
    if (!set.is_object()) {
        Error(path, "set", "expected {\"Component\": {...}, \"Child/Component\": {...}}");
        return false;
    }
    bool ok = true;
    for (auto it = set.begin(); it != set.end(); ++it) {
        const std::string& key = it.key();
        const auto slash = key.rfind('/');
        const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
        ObjectDef* target = OverrideTarget(key, out);
        if (target == nullptr) {
            Error(path, "set." + key, "the template has no such child");
            ok = false;
            continue;
        }
        // Finds the first component of that type, so a second one of the same type on the object
        // cannot be reached. Overrides only change components that are there; a type the object
        // lacks is an error, not an addition.
        auto comp = std::find_if(target->components.begin(), target->components.end(),
                                 [&](const ComponentDef& c) { return c.type->name == typeName; });
        if (comp == target->components.end()) {
            Error(path, "set." + key, "the template object has no " + typeName);
            ok = false;
            continue;
        }
        if (!it.value().is_object()) {
            Error(path, "set." + key, "expected {\"field\": value, ...}");
            ok = false;
            continue;
        }
        ok = OverrideFields(it.value(), key, scope, path, *comp) && ok;
    }
    return ok;
}

void SceneParser::RegisterIds(const ObjectDef& def, const std::string& path) {
    for (const auto& [scope, id] : def.ids) {
        // The index stays in range because Check sizes the maps by scopeCount, and copied scopes
        // are shifted by the count as it stood before it grew to cover them.
        auto& map = scopes_[static_cast<std::size_t>(scope)];
        // Ids must be unique within a scope only. On a duplicate, emplace keeps the first object,
        // and lookups go on finding that one.
        if (!map.emplace(id, &def).second) Error(path, "id", "duplicate id \"" + id + "\"");
    }
    for (const auto& child : def.children)
        RegisterIds(child, path + "/" + child.name);
}

namespace {
// Lets a type's checks report a field without knowing which object they look at: for a type
// "Mover", a complaint about "speed" is passed on under the object's path as "Mover.speed".
class ComponentCheck final : public CheckContext {
  public:
    ComponentCheck(SceneParser& p, std::string path, std::string type)
        : parser_(p), path_(std::move(path)), type_(std::move(type)) {}
    void Error(std::string_view field, std::string_view message) override {
        parser_.Error(path_, type_ + "." + std::string(field), std::string(message));
    }

  private:
    SceneParser& parser_;
    std::string path_;
    std::string type_;
};

// Gives the registry's scene checks the decoded components of the whole scene. It holds references
// to the caller's name and the parser's items, so it must not outlive the Check call that makes
// it.
class WholeSceneCheck final : public SceneCheck {
  public:
    WholeSceneCheck(SceneParser& p, const std::string& name,
                    const std::vector<SceneCheckItem>& items)
        : parser_(p), name_(name), items_(items) {}
    const std::string& sceneName() const override { return name_; }
    const std::vector<SceneCheckItem>& items() const override { return items_; }
    void Error(std::string_view objectPath, std::string_view field,
               std::string_view message) override {
        parser_.Error(std::string(objectPath), std::string(field), std::string(message));
    }

  private:
    SceneParser& parser_;
    const std::string& name_;
    const std::vector<SceneCheckItem>& items_;
};
} // namespace

void SceneParser::CheckObject(const ObjectDef& def, const std::string& path) {
    // Checking a field may load the template it names, and that one the next.
    const Level level(*this, path);
    if (!level.ok) return;
    for (const auto& c : def.components) {
        // Values are decoded into a throwaway component, so trying them out leaves the definition
        // unchanged.
        auto scratch = c.type->make();
        bool ok = true;
        for (const auto& v : c.values) {
            std::string error;
            if (!DecodeField(*v.field, v.value, v.scope, *scratch, *this, error)) {
                Error(path, c.type->name + "." + v.field->name, error);
                ok = false;
            }
        }
        // A type's own checks look at fields together, so they run only if each value decoded;
        // otherwise they could complain about fields that were never filled in.
        if (ok) {
            ComponentCheck ctx(*this, path, c.type->name);
            for (const auto& check : c.type->checks)
                check(*scratch, ctx);
        }
        // Listed even after a failed field, so whole-scene checks can meet a component that is not
        // fully decoded. The pointer taken here stays good when scratch moves on the next line,
        // because moving a unique_ptr does not move the object.
        items_.push_back({path, c.type, scratch.get()});
        scratch_.push_back(std::move(scratch));
    }
    for (const auto& child : def.children)
        CheckObject(child, path + "/" + child.name);
}

// Ids from all the roots are registered before the first field is decoded, since a field may refer
// to an object in a later root. Whole-scene checks come last, when items_ is complete, and are
// skipped for templates, which pass a null name.
void SceneParser::Check(std::vector<ObjectDef*> roots, const std::string* sceneName) {
    scopes_.assign(static_cast<std::size_t>(scopeCount), {});
    for (const ObjectDef* r : roots)
        RegisterIds(*r, r->name);
    for (const ObjectDef* r : roots)
        CheckObject(*r, r->name);
    if (sceneName != nullptr) {
        WholeSceneCheck whole(*this, *sceneName, items_);
        for (const auto& check : lib_.registry_->sceneChecks())
            check(whole);
    }
}

// Tells whether a reference would hold, without making one: there are only definitions at this
// point, so out stays an empty AnyRef even on success. A null type accepts whichever object has
// the id; otherwise that object must have a component of exactly that type.
bool SceneParser::Resolve(int scope, std::string_view id, const TypeInfo* type, AnyRef& out,
                          std::string& error) {
    out = AnyRef();
    const auto& map = scopes_[static_cast<std::size_t>(scope)];
    const auto it = map.find(std::string(id));
    if (it == map.end()) {
        error = "no object with id \"" + std::string(id) + "\" in this file";
        return false;
    }
    if (type == nullptr) return true;
    for (const auto& c : it->second->components)
        if (c.type == type) return true;
    error = "\"#" + std::string(id) + "\" has no " + type->name;
    return false;
}

const TemplateDef* SceneParser::Template(std::string_view name, std::string& error) {
    if (!SafeName(name)) {
        error = "bad template name \"" + std::string(name) + "\"";
        return nullptr;
    }
    if (std::find(lib_.inProgress_.begin(), lib_.inProgress_.end(), name) !=
        lib_.inProgress_.end()) {
        // A field may name a template still being read (a template that spawns itself),
        // but an instance may not contain itself.
        auto it = lib_.templates_.find(name);
        // Say Nest holds an instance of Bird, and a field of Bird names Nest. Bird is checked
        // while Nest's objects are still being read, and the library's own Template would call
        // that an instance of itself. The entry handed out here may therefore have an incomplete
        // tree.
        if (it != lib_.templates_.end()) return it->second.get();
    }
    // The same test as in CopyInstance, but the outcome goes into the error text, to which
    // CheckObject adds the object and field that hold the reference.
    const std::size_t before = errors_.size();
    const TemplateDef* def = lib_.Template(name, errors_);
    if (def == nullptr && errors_.size() == before)
        error = "no template \"@" + std::string(name) + "\"";
    else if (def == nullptr)
        error = "template \"@" + std::string(name) + "\" has errors";
    return def;
}

// ---- AssetLibrary -------------------------------------------------------------------------

AssetLibrary::AssetLibrary(Registry& registry) : registry_(&registry) {}
AssetLibrary::~AssetLibrary() = default;

void AssetLibrary::AddOverlay(const fs::path& dir) {
    // Find takes the first folder that has the file, so the front one wins: adding "mod" to a
    // library with "base" searches mod, then base.
    folders_.insert(folders_.begin(), dir);
    Clear();
}

void AssetLibrary::AddFolder(const fs::path& dir) {
    // Searched last, so its files count only where no earlier folder has them.
    folders_.push_back(dir);
    Clear();
}

// Frees the cached definitions, so pointers that Scene and Template returned earlier are no longer
// valid. Failures and missing files are forgotten as well, and the next request looks at the
// folders again. The shared library goes too, since its answers belong to its own folder list.
void AssetLibrary::Clear() {
    shared_.reset();
    buildLoaded_ = false;
    build_.clear();
    scenes_.clear();
    templates_.clear();
    failed_.clear();
    assetCache_.clear();
    soundChecks_.clear();
    spriteProblems_.clear();
}

void AssetLibrary::ShareFrom(std::shared_ptr<const AssetLibrary> frozen) {
    // Clear resets shared_, so the new one has to be stored after it. Taking over the folder list
    // makes this library look for files where the shared one did. The argument is dereferenced at
    // once and must not be null.
    folders_ = frozen->folders_;
    Clear();
    shared_ = std::move(frozen);
}

const SceneDef* AssetLibrary::SharedScene(std::string_view name) const {
    const auto* def = InShared(&AssetLibrary::scenes_, name);
    return def != nullptr ? def->get() : nullptr;
}

const TemplateDef* AssetLibrary::SharedTemplate(std::string_view name) const {
    if (!shared_) return nullptr;
    // A template the shared library was reading when it gave up is not whole.
    if (auto it = shared_->templates_.find(name);
        it != shared_->templates_.end() && shared_->inProgress_.empty())
        return it->second.get();
    // The shared library may itself share from another; the search goes down that chain and ends
    // at a library that shares nothing.
    return shared_->SharedTemplate(name);
}

std::optional<fs::path> AssetLibrary::Find(std::string_view relative) const {
    // Folder order decides between files of the same name. The error_code overload makes a path
    // that cannot be examined count as absent instead of throwing.
    for (const auto& dir : folders_) {
        fs::path p = dir / fs::path(std::string(relative));
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

const std::vector<std::string>& AssetLibrary::BuildScenes(std::vector<LoadError>* errors) {
    if (buildLoaded_) return build_;
    // Set before reading, so a failure is remembered as an empty list and not tried again until
    // Clear. Errors reach only the call that does the reading; to see them, pass a list before
    // anything calls BuildIndexOf, which passes none.
    buildLoaded_ = true;
    build_.clear();
    // An empty shared list is not taken over. It may stand for a failed read, and reading the file
    // here gives the caller the errors.
    if (shared_ && shared_->buildLoaded_ && !shared_->build_.empty()) {
        build_ = shared_->build_;
        return build_;
    }
    auto report = [&](const std::string& m) {
        if (errors != nullptr) errors->push_back({m});
    };
    const auto file = Find("build.json");
    if (!file) {
        report("build.json: not found in any asset folder");
        return build_;
    }
    json j;
    std::string error;
    if (!ParseJson(*file, j, error)) {
        report(file->string() + ": " + error);
        return build_;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        report(file->string() + ": expected {\"scenes\": [\"Name\", ...]}");
        return build_;
    }
    for (const auto& s : j["scenes"]) {
        if (!s.is_string() || !SafeName(s.get<std::string>())) {
            report(file->string() + ": scenes: every entry must be a scene name");
            // Dropping only the bad entry would shift the index that BuildIndexOf gives for the
            // scenes after it, so the whole list goes.
            build_.clear();
            return build_;
        }
        build_.push_back(s.get<std::string>());
    }
    return build_;
}

// The index is the position in build.json, counted from 0; a scene listed twice gets the first.
// The result is -1 for an unlisted scene and also when the list could not be read.
int AssetLibrary::BuildIndexOf(std::string_view scene) {
    const auto& scenes = BuildScenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == scene) return static_cast<int>(i);
    return -1;
}

const SceneDef* AssetLibrary::Scene(std::string_view name, std::vector<LoadError>& errors) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second.get();
    if (const SceneDef* def = SharedScene(name)) return def;
    // A scene that failed is not read again until Clear; each caller gets the stored errors in
    // full.
    if (auto it = failed_.find("scene:" + std::string(name)); it != failed_.end()) {
        errors.insert(errors.end(), it->second.begin(), it->second.end());
        return nullptr;
    }
    if (nesting_ == 0) tooDeep_ = false;
    // Kept apart from the caller's list, which may already hold errors of other files. That way an
    // empty list means this scene is good, and failed_ stores only what belongs to it.
    std::vector<LoadError> local;
    auto fail = [&]() -> const SceneDef* {
        // A load that went too deep may pass through templates read by then another time.
        if (!tooDeep_) failed_["scene:" + std::string(name)] = local;
        errors.insert(errors.end(), local.begin(), local.end());
        return nullptr;
    };
    if (!SafeName(name)) {
        local.push_back({"bad scene name \"" + std::string(name) + "\""});
        return fail();
    }
    const std::string rel = "scenes/" + std::string(name) + ".json";
    const auto file = Find(rel);
    if (!file) {
        local.push_back({rel + ": no such scene in any asset folder"});
        return fail();
    }
    json j;
    std::string error;
    if (!ParseJson(*file, j, error)) {
        local.push_back({file->string() + ": " + error});
        return fail();
    }
    auto def = std::make_unique<SceneDef>();
    def->name = std::string(name);
    def->file = file->string();
    SceneParser parser(*this, def->file, local);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        parser.Error("", "", "expected {\"objects\": [...]}");
        return fail();
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects") parser.Error("", it.key(), "unknown key");
    for (const auto& o : j["objects"]) {
        ObjectDef od;
        if (parser.ParseObject(o, 0, "", od)) def->objects.push_back(std::move(od));
    }
    // Objects that failed to parse are missing from the tree, so checking it now would add errors
    // that only follow from the first ones, such as references to their ids.
    if (!local.empty()) return fail();
    def->scopeCount = parser.scopeCount;
    // Pointers are taken only now that the vector is complete, because adding an object could move
    // the others.
    std::vector<ObjectDef*> roots;
    for (auto& o : def->objects)
        roots.push_back(&o);
    parser.Check(roots, &def->name);
    if (!local.empty()) return fail();
    // The map owns the definition through a unique_ptr, so the returned pointer stays good while
    // other scenes are added, until Clear.
    return (scenes_[std::string(name)] = std::move(def)).get();
}

const TemplateDef* AssetLibrary::Template(std::string_view name, std::vector<LoadError>& errors) {
    if (auto it = templates_.find(name); it != templates_.end()) {
        // One still being checked is whole already (its checks may name a template that
        // contains it); one whose objects are still being read is not.
        if (std::find(parsing_.begin(), parsing_.end(), name) != parsing_.end()) {
            errors.push_back(
                {"templates/" + std::string(name) + ".json: contains an instance of itself"});
            return nullptr;
        }
        return it->second.get();
    }
    if (const TemplateDef* def = SharedTemplate(name)) return def;
    if (auto it = failed_.find("template:" + std::string(name)); it != failed_.end()) {
        // Many objects can name the same broken template, so later uses get one line, where Scene
        // repeats its full list.
        errors.push_back({"templates/" + std::string(name) + ".json: has errors (reported above)"});
        return nullptr;
    }
    if (!SafeName(name)) {
        errors.push_back({"bad template name \"" + std::string(name) + "\""});
        return nullptr;
    }
    // Only an outermost load may clear a flag left by an earlier one. At a deeper level the flag
    // belongs to the load in progress and has to stop it.
    if (nesting_ == 0) tooDeep_ = false;
    if (tooDeep_) return nullptr; // the load that asks is giving up
    const auto file = Find("templates/" + std::string(name) + ".json");
    if (!file) return nullptr; // the caller says which reference dangles
    std::vector<LoadError> local;
    json j;
    std::string error;
    auto fail = [&]() -> const TemplateDef* {
        // Takes back what was registered below, or the next call would find the failed definition
        // in templates_ and return it as good. When the JSON did not parse, nothing was registered
        // yet and both erasures do nothing.
        templates_.erase(std::string(name));
        inProgress_.erase(std::remove(inProgress_.begin(), inProgress_.end(), std::string(name)),
                          inProgress_.end());
        // Too deep is where it was reached from, not the template's own fault.
        if (!tooDeep_) failed_["template:" + std::string(name)] = local;
        errors.insert(errors.end(), local.begin(), local.end());
        return nullptr;
    };
    if (!ParseJson(*file, j, error)) {
        local.push_back({file->string() + ": " + error});
        return fail();
    }
    auto owned = std::make_unique<TemplateDef>();
    TemplateDef* def = owned.get();
    def->name = std::string(name);
    def->file = file->string();
    // Entered before its objects are read, so that a load coming back to this name finds the entry
    // instead of starting over without end.
    templates_[std::string(name)] = std::move(owned);
    inProgress_.push_back(std::string(name));
    SceneParser parser(*this, def->file, local);
    if (!j.is_object() || j.contains("objects")) {
        parser.Error("", "", "a template holds one root object");
        return fail();
    }
    // Covers the reading of objects only, while inProgress_ lasts through the checks as well. If a
    // field of Nest names Egg, and Egg holds an instance of Nest, Egg can load while Nest is being
    // checked, because Nest's tree is complete by then.
    parsing_.push_back(std::string(name));
    parser.ParseObject(j, 0, "", def->root);
    parsing_.pop_back();
    // Depth, root name and scope count must all be in place before Check, since a template loaded
    // during the checks may copy this one, and CopyInstance reads them.
    def->depth = parser.treeDepth();
    // The list also holds errors from templates loaded on the way, so a template that contains a
    // broken one fails with it.
    if (!local.empty()) return fail();
    // Copies of a template are named after it unless its root names itself.
    if (!j.contains("name")) def->root.name = def->name;
    def->scopeCount = parser.scopeCount;
    parser.Check({&def->root}, nullptr);
    if (!local.empty()) return fail();
    inProgress_.erase(std::remove(inProgress_.begin(), inProgress_.end(), std::string(name)),
                      inProgress_.end());
    return def;
}

std::optional<fs::path> AssetLibrary::SpriteFile(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    return Find("sprites/" + std::string(name) + ".json");
}

std::optional<fs::path> AssetLibrary::SoundFile(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    // All folders are searched for "sounds/" before "music/" is tried, so a sound in the last
    // folder still wins over music of the same name in the first.
    for (const char* folder : {"sounds/", "music/"})
        if (auto p = Find(folder + std::string(name) + ".json")) return p;
    return std::nullopt;
}

bool AssetLibrary::CheckSound(std::string_view name, std::vector<LoadError>& errors) const {
    auto it = soundChecks_.find(name);
    if (it == soundChecks_.end())
        if (const auto* shared = InShared(&AssetLibrary::soundChecks_, name)) {
            errors.insert(errors.end(), shared->begin(), shared->end());
            return shared->empty();
        }
    if (it == soundChecks_.end()) {
        std::vector<LoadError> found;
        if (const auto file = SoundFile(name)) {
            SoundFileContents contents;
            // The folder the clip was found in tells the reader whether it is music.
            ReadSoundFile(*file, file->parent_path().filename() == "music", contents, found);
        } else {
            found.push_back({"no sound named \"" + std::string(name) + "\""});
        }
        // An empty list is stored too and means the clip is good, so it is read once until Clear.
        // Later callers get the same errors added to their own list.
        it = soundChecks_.emplace(std::string(name), std::move(found)).first;
    }
    errors.insert(errors.end(), it->second.begin(), it->second.end());
    return it->second.empty();
}

bool AssetLibrary::ReadJson(const fs::path& file, json& out, std::string& error) {
    // Gives callers outside this file the size and nesting limits that scenes and templates are
    // read with.
    return ParseJson(file, out, error);
}

// Null means the shared library has no answer for the key, while a pointer to false means it
// looked and found no file. Callers have to test the pointer before the value.
const bool* AssetLibrary::SharedAsset(std::string_view key) const {
    return InShared(&AssetLibrary::assetCache_, key);
}

bool AssetLibrary::HasSprite(std::string_view name) const {
    // Sprites and sounds share one cache, and the prefixes "s:" and "a:" keep a sprite and a sound
    // of the same name apart. Absence is cached as well, so a file added later is not seen until
    // Clear.
    const std::string key = "s:" + std::string(name);
    if (auto it = assetCache_.find(key); it != assetCache_.end()) return it->second;
    if (const bool* known = SharedAsset(key)) return *known;
    return assetCache_[key] = SpriteFile(name).has_value();
}

// Gives the names SpriteProblem has worked out in this library since the last Clear, those without
// a file included. Names answered from the shared library are not recorded here and so do not
// appear.
std::set<std::string> AssetLibrary::NamedSprites() const {
    std::set<std::string> names;
    for (const auto& [name, problem] : spriteProblems_)
        names.insert(name);
    return names;
}

bool AssetLibrary::HasSound(std::string_view name) const {
    const std::string key = "a:" + std::string(name);
    if (auto it = assetCache_.find(key); it != assetCache_.end()) return it->second;
    if (const bool* known = SharedAsset(key)) return *known;
    // Says only that a file exists; whether the clip can be read is for CheckSound to find out.
    return assetCache_[key] = SoundFile(name).has_value();
}

std::string AssetLibrary::SpriteProblem(std::string_view name) const {
    if (auto it = spriteProblems_.find(name); it != spriteProblems_.end()) return it->second;
    if (const std::string* shared = InShared(&AssetLibrary::spriteProblems_, name)) return *shared;
    const auto file = SpriteFile(name);
    std::string problem = file ? CheckSpriteFile(*this, file->string())
                               : "no sprite named \"" + std::string(name) + "\"";
    // The message for a missing sprite is kept as well, so each name is looked up once until
    // Clear.
    spriteProblems_.emplace(std::string(name), problem);
    return problem;
}

} // namespace platform
