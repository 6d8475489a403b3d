#pragma once
// The component registry: types, their fields and operations, handler lists, file checks.

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/FrameBatch.h"
#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/core/OpArg.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace platform {

struct TypeInfo;
struct OpInfo;

// One entry of a click, slider or other handler list: "Component.Operation" on a target.
struct Handler {
    ObjectRef target;
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    OpArg arg;
    std::string call; // "Component.Operation", as written
};
using HandlerList = std::vector<Handler>;

// Runs every handler of a list; `value`, when given, replaces each handler's own argument
// (a slider hands its new value on). A handler whose target is gone is skipped.
void InvokeHandlers(const HandlerList& list, const OpArg* value = nullptr);

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Sprite,
    Clip,
    Mixer,
    Template,
    Object,
    Component,
    Handlers,
    Custom,
};

// A read-only value for dumps of private state that no built-in kind fits.
using DumpValue = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string>;

struct ListOps {
    std::size_t (*size)(const void*);
    void (*resize)(void*, std::size_t);
    void* (*at)(void*, std::size_t);
    const void* (*atConst)(const void*, std::size_t);
};

template <class T> struct FieldTraits;
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<std::int32_t> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
};
template <> struct FieldTraits<Vec2> { static constexpr FieldKind kind = FieldKind::Vec2; };
template <> struct FieldTraits<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct FieldTraits<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldTraits<Sprite> { static constexpr FieldKind kind = FieldKind::Sprite; };
template <> struct FieldTraits<AudioClip> { static constexpr FieldKind kind = FieldKind::Clip; };
template <> struct FieldTraits<MixerRef> { static constexpr FieldKind kind = FieldKind::Mixer; };
template <> struct FieldTraits<TemplateRef> {
    static constexpr FieldKind kind = FieldKind::Template;
};
template <> struct FieldTraits<ObjectRef> { static constexpr FieldKind kind = FieldKind::Object; };
template <> struct FieldTraits<HandlerList> {
    static constexpr FieldKind kind = FieldKind::Handlers;
};
template <class T> struct FieldTraits<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static const std::type_info* target() { return &typeid(T); }
};

template <class T> struct IsList : std::false_type {};
template <class E> struct IsList<std::vector<E>> : std::true_type {};
template <> struct IsList<HandlerList> : std::false_type {};

template <class V> const ListOps* ListOpsFor() {
    static const ListOps ops{
        [](const void* v) { return static_cast<const V*>(v)->size(); },
        [](void* v, std::size_t n) { static_cast<V*>(v)->resize(n); },
        [](void* v, std::size_t i) -> void* { return &(*static_cast<V*>(v))[i]; },
        [](const void* v, std::size_t i) -> const void* { return &(*static_cast<const V*>(v))[i]; },
    };
    return &ops;
}

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool list = false;
    bool settable = false; // public: settable from scene files; private state is dump-only
    const std::type_info* refType = nullptr; // target component type of a Component field
    const ListOps* listOps = nullptr;
    std::function<void*(Component&)> locate;
    std::function<DumpValue(const Component&)> custom;

    const void* Locate(const Component& c) const { return locate(const_cast<Component&>(c)); }
};

struct OpInfo {
    std::string name;
    std::function<void(Component&, const OpArg&)> call;
};

// Reports problems with one component of a file, while the file loads.
class CheckContext {
  public:
    virtual ~CheckContext() = default;
    virtual void Error(std::string_view field, std::string_view message) = 0;
};

struct SceneCheckItem {
    std::string objectPath;
    const TypeInfo* type = nullptr;
    const Component* component = nullptr;
};

// A whole scene's components (template instances included), for rules that span objects.
class SceneCheck {
  public:
    virtual ~SceneCheck() = default;
    virtual const std::string& sceneName() const = 0;
    virtual const std::vector<SceneCheckItem>& items() const = 0;
    virtual void Error(std::string_view objectPath, std::string_view field,
                       std::string_view message) = 0;

    template <class T> std::vector<std::pair<std::string, const T*>> Find() const {
        std::vector<std::pair<std::string, const T*>> out;
        for (const auto& item : items())
            if (const auto* t = dynamic_cast<const T*>(item.component))
                out.emplace_back(item.objectPath, t);
        return out;
    }
};

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<std::function<void(const Component&, CheckContext&)>> checks;
    // Learned the first time one of its components runs the base's empty frame step: the
    // type has no frame step, and the engine passes its components by from then on.
    // Atomic because engines on several threads may share one registry (the balance tool).
    mutable std::atomic<bool> noFrameStep{false};
    // Set when the kind steps its components in batches (platform/core/FrameBatch.h):
    // the engine then hands it every run of them that stands together in the stepping
    // order, and never calls their OnFrame.
    FrameBatchStep frameBatch = nullptr;

    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
};

namespace detail {
template <class A> OpArg::Kind ExpectedKind();
double ArgNumber(const OpArg& a);
// Numbers beyond the parameter's range saturate (a cast would be undefined behaviour).
std::int32_t ArgInt(const OpArg& a);
float ArgFloat(const OpArg& a);
// "true" and "false" as words, else any number but 0.
bool ArgBool(const OpArg& a);
std::string ArgText(const OpArg& a);
template <class A> std::decay_t<A> ConvertArg(const OpArg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::int32_t>)
        return ArgInt(a);
    else if constexpr (std::is_same_v<D, float>)
        return ArgFloat(a);
    else if constexpr (std::is_same_v<D, bool>)
        return ArgBool(a);
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgText(a);
    else if constexpr (std::is_same_v<D, AdEvent>)
        return AdEvent{0, ArgText(a)};
    else
        static_assert(sizeof(D) == 0, "unsupported operation argument type");
}
} // namespace detail

template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    // A public field: set from scene files, shown in dumps. The member may be declared in
    // a base class of T (twins such as a level variant share their fields that way).
    template <class M, class B> TypeBuilder& field(const char* name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>, "the field must be a member of the type");
        return Add(name, static_cast<M T::*>(member), true);
    }
    // Private run state: shown in dumps, never set from files.
    template <class M, class B> TypeBuilder& state(const char* name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>, "the state must be a member of the type");
        return Add(name, static_cast<M T::*>(member), false);
    }
    // Element `index` (below N) of an array member, as a field or a state of its own name:
    // a row of like members, one per level say, declared once and counted by one constant.
    template <class M, std::size_t N, class B>
    TypeBuilder& field(const char* name, std::array<M, N> B::*member, std::size_t index) {
        static_assert(std::is_base_of_v<B, T>, "the field must be a member of the type");
        return AddElement(name, static_cast<std::array<M, N> T::*>(member), index, true);
    }
    template <class M, std::size_t N, class B>
    TypeBuilder& state(const char* name, std::array<M, N> B::*member, std::size_t index) {
        static_assert(std::is_base_of_v<B, T>, "the state must be a member of the type");
        return AddElement(name, static_cast<std::array<M, N> T::*>(member), index, false);
    }
    // Private state computed for the dump.
    TypeBuilder& state(const char* name, std::function<DumpValue(const T&)> fn) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldKind::Custom;
        f.custom = [fn](const Component& c) { return fn(static_cast<const T&>(c)); };
        info_->fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& op(const char* name, void (T::*fn)()) {
        info_->ops.push_back(
            {name, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A> TypeBuilder& op(const char* name, void (T::*fn)(A)) {
        info_->ops.push_back({name, [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(detail::ConvertArg<A>(a));
                              }});
        return *this;
    }

    // The kind's frame steps run in batches, through `step` (platform/core/FrameBatch.h).
    TypeBuilder& frameBatch(FrameBatchStep step) {
        info_->frameBatch = step;
        return *this;
    }

    // A rule checked on the component as a file sets it, before anything of the file runs.
    TypeBuilder& check(std::function<void(const T&, CheckContext&)> fn) {
        info_->checks.push_back(
            [fn](const Component& c, CheckContext& ctx) { fn(static_cast<const T&>(c), ctx); });
        return *this;
    }

  private:
    template <class M> TypeBuilder& Add(const char* name, M T::*member, bool settable) {
        return AddLocated<M>(
            name, [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); },
            settable);
    }
    template <class M, std::size_t N>
    TypeBuilder& AddElement(const char* name, std::array<M, N> T::*member, std::size_t index,
                            bool settable) {
        return AddLocated<M>(
            name,
            [member, index](Component& c) -> void* { return &(static_cast<T&>(c).*member)[index]; },
            settable);
    }
    // A field of type M wherever `locate` finds it in a component.
    template <class M>
    TypeBuilder& AddLocated(const char* name, std::function<void*(Component&)> locate,
                            bool settable) {
        FieldInfo f;
        f.name = name;
        f.settable = settable;
        f.locate = std::move(locate);
        if constexpr (IsList<M>::value) {
            using E = typename M::value_type;
            f.list = true;
            f.kind = FieldTraits<E>::kind;
            f.listOps = ListOpsFor<M>();
            if constexpr (FieldTraits<E>::kind == FieldKind::Component)
                f.refType = FieldTraits<E>::target();
        } else {
            f.kind = FieldTraits<M>::kind;
            if constexpr (FieldTraits<M>::kind == FieldKind::Component)
                f.refType = FieldTraits<M>::target();
        }
        info_->fields.push_back(std::move(f));
        return *this;
    }
    TypeInfo* info_;
};

// Every component type the engine can load, dump and call, by its name.
class Registry {
  public:
    template <class T> TypeBuilder<T> Add(const char* name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = &typeid(T);
        info->make = [] { return std::make_unique<T>(); };
        TypeInfo& ref = *info;
        types_.push_back(std::move(info));
        return TypeBuilder<T>(ref);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& cpp) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    void AddSceneCheck(std::function<void(SceneCheck&)> fn) {
        sceneChecks_.push_back(std::move(fn));
    }
    const std::vector<std::function<void(SceneCheck&)>>& sceneChecks() const {
        return sceneChecks_;
    }

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<std::function<void(SceneCheck&)>> sceneChecks_;
};

// "Component.Operation" split at its first '.'; false unless both names are non-empty.
bool SplitCall(std::string_view call, std::string& typeName, std::string& opName);

// The component type and operation that "Component.Operation" names, as scene handlers
// and the scenario `call` write it. False, with `error` saying which part is wrong, when
// the text is malformed or names no registered type or operation.
bool ResolveCall(const Registry& registry, std::string_view call, const TypeInfo*& type,
                 const OpInfo*& op, std::string& error);

} // namespace platform
