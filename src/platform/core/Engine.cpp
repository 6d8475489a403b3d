#include "platform/core/Engine.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cstdio>

namespace platform {

Engine::Engine(Registry& registry)
    : registry_(&registry), assets_(std::make_unique<AssetLibrary>(registry)),
      slots_(std::make_unique<ObjectSlots>()), warnings_(std::make_shared<StderrWarnings>()),
      environment_(std::make_shared<MapEnvironment>()),
      store_([this](const std::string& w) { Warn(w); }),
      ads_([this](const std::string& e) { Record(e); }), ui_(std::make_unique<UiInput>()) {}

void Engine::SetFrameObserver(FrameObserver* observer) {
    observer_ = observer;
    if (observer == nullptr) {
        ads_.SetDeliveryWatch(nullptr);
        return;
    }
    ads_.SetDeliveryWatch([this](AdKind kind, AdEventType type, const std::string& message) {
        if (observer_ != nullptr) observer_->AdDelivered(*this, kind, type, message);
    });
}

Engine::~Engine() {
    ClearScene();
}

const TypeInfo* Engine::RequireType(const std::type_info& cpp) const {
    const TypeInfo* t = registry_->Find(cpp);
    if (t == nullptr) {
        // A programming error of the game's set-up: nothing can run without the type.
        warnings_->Warn(std::string("component type ") + cpp.name() + " is not registered");
        std::abort();
    }
    return t;
}

// ---- Scenes ------------------------------------------------------------------------------

bool Engine::LoadSceneNow(std::string_view name, std::vector<LoadError>* errors) {
    return ApplySceneLoad(std::string(name), errors);
}

bool Engine::LoadSceneNow(int buildIndex, std::vector<LoadError>* errors) {
    std::vector<LoadError> local;
    auto& errs = errors != nullptr ? *errors : local;
    const auto& scenes = assets_->BuildScenes(&errs);
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= scenes.size()) {
        errs.push_back({"build.json: no scene at build index " + std::to_string(buildIndex)});
        if (errors == nullptr)
            for (const auto& e : local)
                Warn(e.message);
        return false;
    }
    return ApplySceneLoad(scenes[static_cast<std::size_t>(buildIndex)], errors);
}

void Engine::LoadScene(std::string_view name) {
    loadRequested_ = true;
    loadName_ = std::string(name);
    loadIndex_ = -1;
}

void Engine::LoadScene(int buildIndex) {
    loadRequested_ = true;
    loadName_.clear();
    loadIndex_ = buildIndex;
}

void Engine::ReloadScene() {
    if (sceneBuildIndex_ >= 0)
        LoadScene(sceneBuildIndex_);
    else
        LoadScene(sceneName_);
}

bool Engine::ApplySceneLoad(const std::string& name, std::vector<LoadError>* errors) {
    std::vector<LoadError> local;
    auto& errs = errors != nullptr ? *errors : local;
    const std::size_t before = errs.size();
    const SceneDef* def = assets_->Scene(name, errs);
    if (def == nullptr || errs.size() != before) {
        if (errors == nullptr)
            for (const auto& e : local)
                Warn(e.message);
        return false;
    }
    ClearScene();
    // This load is the newest request; the new scene's creation steps may make another.
    loadRequested_ = false;
    store_.Save(); // every scene change writes what the last scene changed
    sceneName_ = name;
    sceneBuildIndex_ = assets_->BuildIndexOf(name);
    levelTime_ = 0.0;
    deltaTime_ = 0.0f;
    Record("scene " + name);
    if (observer_ != nullptr) observer_->SceneBuilding(*this, name);
    SceneBuilder builder(*this);
    builder.BuildScene(*def);
    KeepRoom();
    return true;
}

void Engine::KeepRoom() {
    // The lists a frame fills keep room for the scene twice over (and a busy level's
    // worth at least): a frame that spawns nothing then allocates nothing, however many
    // movers the level comes to hold at once. Clearing a scene keeps the room.
    constexpr std::size_t kAtLeast = 512;
    const std::size_t room = std::max(kAtLeast, 2 * objects_.size());
    objects_.reserve(room);
    steppers_.reserve(room);
    pendingStart_.reserve(room);
    slots_->entries.reserve(room);
    slots_->freeList.reserve(room);
    delayedRemovals_.reserve(kAtLeast);
    delayed_.reserve(kAtLeast);
    dueNow_.reserve(kAtLeast);
    contacts_.Reserve(room);
}

void Engine::ClearScene() {
    for (auto& obj : objects_) {
        auto& e = slots_->entries[obj->ref_.index_];
        e.object = nullptr;
        ++e.generation;
        slots_->freeList.push_back(obj->ref_.index_);
    }
    // Children first would not matter: every object goes at once.
    for (auto& obj : objects_)
        obj->children_.clear();
    objects_.clear();
    pendingStart_.clear();
    steppers_.clear();
    steppersUnordered_ = false;
    delayed_.clear();
    dueNow_.clear();
    dueNext_ = 0;
    delayedRemovals_.clear();
    contacts_.Clear();
    ui_->Clear();
    anyRemoval_ = false;
    ads_.DropSceneAds();
}

// ---- Objects -----------------------------------------------------------------------------

void Engine::Register(std::unique_ptr<GameObject> object) {
    std::uint32_t index;
    if (!slots_->freeList.empty()) {
        index = slots_->freeList.back();
        slots_->freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_->entries.size());
        slots_->entries.push_back({});
    }
    auto& e = slots_->entries[index];
    e.object = object.get();
    object->ref_ = ObjectRef(slots_.get(), index, e.generation);
    objects_.push_back(std::move(object));
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, NextId());
    obj->name_ = std::move(name);
    GameObject& ref = *obj;
    Register(std::move(obj));
    if (parent != nullptr) ref.SetParent(parent, false);
    return ref;
}

Component& Engine::AddComponent(GameObject& object, const TypeInfo& type) {
    auto c = type.make();
    c->owner_ = &object;
    c->type_ = &type;
    Component& ref = *c;
    const auto index = static_cast<std::uint32_t>(object.components_.size());
    if (!type.noFrameStep) {
        if (!steppers_.empty() &&
            (object.id_ < steppers_.back().object->id_ ||
             (object.id_ == steppers_.back().object->id_ && index < steppers_.back().index)))
            steppersUnordered_ = true;
        steppers_.push_back({&ref, &object, type.frameBatch, index});
    }
    if (auto* collider = dynamic_cast<Collider*>(&ref)) contacts_.Add(*collider);
    object.components_.push_back(std::move(c));
    if (object.created_) {
        // A component added to a live object gets its creation step at once.
        ref.created_ = true;
        ref.OnCreate();
        pendingStart_.push_back(&ref);
    }
    return ref;
}

void Engine::RunCreate(GameObject& object) {
    if (object.created_) return;
    object.created_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->created_) continue;
        c->created_ = true;
        pendingStart_.push_back(c);
        c->OnCreate();
    }
}

void Engine::OnActivated(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    RunCreate(object);
    // Copy: creation steps may change the hierarchy.
    const std::vector<GameObject*> kids = object.children_;
    for (GameObject* child : kids)
        if (child->activeSelf()) OnActivated(*child);
}

void Engine::Activate(GameObject& object) {
    OnActivated(object);
}

ObjectRef Engine::FindWithTag(std::string_view tag) const {
    for (const auto& obj : objects_)
        if (obj->tag_ == tag && obj->activeInHierarchy()) return obj->ref_;
    return {};
}

GameObject* Engine::FindByPath(std::string_view path) const {
    for (const auto& obj : objects_) {
        // Cheap test on the last segment before building the whole path.
        const auto slash = path.rfind('/');
        const std::string_view last =
            slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (obj->name_ != last) continue;
        if (obj->path() == path) return obj.get();
    }
    return nullptr;
}

ObjectRef Engine::Spawn(const TemplateRef& tmpl, const Vec3& position) {
    if (tmpl.def == nullptr) return {};
    // One builder for every spawn, so its lists keep their room from one to the next.
    // A spawn from a creation step inside another reuses it safely: a build is done
    // with its lists before it runs creation steps.
    if (!spawner_) spawner_ = std::make_unique<SceneBuilder>(*this);
    GameObject* root = spawner_->BuildTemplate(*tmpl.def, position);
    return root != nullptr ? root->ref_ : ObjectRef();
}

void Engine::MarkForRemoval(GameObject& object) {
    object.removing_ = true;
    anyRemoval_ = true;
    for (GameObject* child : object.children_)
        MarkForRemoval(*child);
}

void Engine::Destroy(GameObject& object, float delay) {
    if (delay <= 0.0f) {
        MarkForRemoval(object);
        return;
    }
    delayedRemovals_.push_back({object.ref_, levelTime_ + static_cast<double>(delay)});
}

// ---- Delayed calls -----------------------------------------------------------------------

void Engine::Invoke(Component& target, std::string_view operation, float delay) {
    if (target.type().FindOp(operation) == nullptr) {
        Warn(target.type().name + " has no operation " + std::string(operation) + " to call later");
        return;
    }
    delayed_.push_back({target.self(), std::string(operation),
                        levelTime_ + static_cast<double>(std::max(delay, 0.0f)), delayedSeq_++});
}

void Engine::CancelInvoke(Component& target, std::string_view operation) {
    const auto matches = [&](const Delayed& d) {
        return d.target.get() == &target && (operation.empty() || d.operation == operation);
    };
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), matches), delayed_.end());
    for (std::size_t i = dueNext_; i < dueNow_.size(); ++i)
        if (matches(dueNow_[i])) dueNow_[i].target.reset();
}

double Engine::InvokeTimeLeft(const Component& target, std::string_view operation) const {
    bool found = false;
    double due = 0.0;
    const auto consider = [&](const Delayed& d) {
        if (d.target.get() == &target && d.operation == operation && (!found || d.due < due)) {
            found = true;
            due = d.due;
        }
    };
    for (const auto& d : delayed_)
        consider(d);
    for (std::size_t i = dueNext_; i < dueNow_.size(); ++i)
        consider(dueNow_[i]);
    return found ? std::max(0.0, due - levelTime_) : -1.0;
}

bool Engine::IsInvoking(const Component& target, std::string_view operation) const {
    const auto matches = [&](const Delayed& d) {
        return d.target.get() == &target && (operation.empty() || d.operation == operation);
    };
    for (const auto& d : delayed_)
        if (matches(d)) return true;
    for (std::size_t i = dueNext_; i < dueNow_.size(); ++i)
        if (matches(dueNow_[i])) return true;
    return false;
}

// ---- Services ----------------------------------------------------------------------------

void Engine::OpenUrl(const std::string& url) {
    Record("open-url " + url);
    if (!opener_) return;
    std::string error;
    if (!opener_->Open(url, error)) Warn("cannot open " + url + ": " + error);
}

void Engine::SetEnvironment(std::shared_ptr<const Environment> environment) {
    environment_ = environment ? std::move(environment) : std::make_shared<MapEnvironment>();
}

void Engine::SetWarnings(std::shared_ptr<WarningSink> sink) {
    warnings_ = sink ? std::move(sink) : std::make_shared<StderrWarnings>();
}

void Engine::Quit() {
    Record("quit");
    quit_ = true;
}

void Engine::RequestHost(const std::string& what) {
    Record("host " + what);
    hostRequests_.push_back(what);
}

void Engine::Log(const std::string& line) {
    log_.push_back(line);
    if (logSink_)
        logSink_(line);
    else
        warnings_->Log(line);
}

void Engine::Record(std::string event) {
    if (recording_) events_.push_back(std::move(event));
}

void Engine::QueueClick(ObjectRef button) {
    ui_->QueueClick(button);
}

void Engine::QueueSliderValue(ObjectRef slider, float value) {
    ui_->QueueSliderValue(slider, value);
}

// ---- The frame ---------------------------------------------------------------------------

void Engine::Frame(double realDt) {
    if (!(realDt > 0.0)) realDt = 0.0; // also catches NaN
    network_.BeginFrame();             // before the observer: a replay records what the frame sees
    if (observer_ != nullptr) observer_->FrameStarting(*this, realDt);
    const double dt = static_cast<double>(timeScale_) * std::min(realDt, kMaxFrameTime);
    levelTime_ += dt;
    deltaTime_ = static_cast<float>(dt);
    ++frameCount_;
    store_.Tick(); // on the host's clock: scripted frames must not save every second
    ads_.Tick(realDt);

    RunStarts();
    RunInput();
    ads_.Deliver();
    if (deltaTime_ > 0.0f) RunContacts();
    RunFrameSteps();
    RunDelayed();
    EndOfFrame();
    network_.EndFrame();
}

void Engine::RunStarts() {
    while (!pendingStart_.empty()) {
        // Creation order: by object id, then component order on the object. The list is
        // nearly in that order already (components join it as they are created), so a
        // stable insertion sort is linear here and needs no buffer.
        for (std::size_t k = 1; k < pendingStart_.size(); ++k) {
            Component* moving = pendingStart_[k];
            std::size_t j = k;
            for (; j > 0 && moving->owner_->id_ < pendingStart_[j - 1]->owner_->id_; --j)
                pendingStart_[j] = pendingStart_[j - 1];
            pendingStart_[j] = moving;
        }
        ready_.clear();
        std::size_t waiting = 0;
        for (Component* c : pendingStart_) {
            if (c->started_) continue;
            if (c->enabled_ && c->owner_->activeInHierarchy())
                ready_.push_back(c);
            else
                pendingStart_[waiting++] = c;
        }
        pendingStart_.resize(waiting);
        if (ready_.empty()) return;
        // Start steps may create components: they join pendingStart_, not this batch.
        for (Component* c : ready_) {
            if (c->started_) continue;
            c->started_ = true;
            c->OnStart();
        }
    }
}

void Engine::RunInput() {
    touches_ = std::move(pendingTouches_);
    pendingTouches_.clear();
    ui_->Dispatch(*this, touches_);
    if (observer_ != nullptr) observer_->InputSeen(*this, touches_);
}

void Engine::RunContacts() {
    for (const ContactPair& pair : contacts_.Step()) {
        GameObject* a = pair.first;
        GameObject* b = pair.second;
        // A contact step earlier in this phase may have switched one of the pair off.
        if (!a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        const std::string tagB = b->tag_;
        const std::string tagA = a->tag_;
        for (std::size_t i = 0; i < a->components_.size(); ++i)
            a->components_[i]->OnContact(tagB);
        for (std::size_t i = 0; i < b->components_.size(); ++i)
            b->components_[i]->OnContact(tagA);
    }
}

void Engine::RunFrameSteps() {
    if (steppersUnordered_) {
        // A component came to an object older than the newest one (tools and tests add
        // components to live objects): back to creation order, then place on the object.
        std::stable_sort(steppers_.begin(), steppers_.end(),
                         [](const FrameStepEntry& a, const FrameStepEntry& b) {
                             const std::uint64_t ia = a.object->id_, ib = b.object->id_;
                             return ia != ib ? ia < ib : a.index < b.index;
                         });
        steppersUnordered_ = false;
    }
    // Objects spawned by these steps join the list behind `count`: they step next frame.
    const std::size_t count = steppers_.size();
    const GameObject* current = nullptr;
    bool passBy = false;
    bool anyFrameless = false;
    for (std::size_t i = 0; i < count;) {
        // The list may grow (and move) under a frame step: read the entry before it runs.
        const FrameStepEntry& s = steppers_[i];
        if (s.batch != nullptr) {
            // The run of entries that share this batch step goes to it whole; each entry
            // there is tested as its turn comes, as here.
            const FrameBatchStep step = s.batch;
            std::size_t end = i + 1;
            while (end < count && steppers_[end].batch == step)
                ++end;
            step(FrameBatch(*this, steppers_, i, end));
            i = end;
            current = nullptr;
            continue;
        }
        ++i;
        Component* const c = s.component;
        if (s.object != current) {
            current = s.object;
            passBy = !current->activeInHierarchy();
        }
        // One test of the three flags, without a branch for each.
        if (passBy | !c->started_ | !c->enabled_ | c->frameless_) continue;
        c->OnFrame();
        if (c->frameless_) {
            // The base's frame step: neither this component nor its kind steps again.
            c->type_->noFrameStep = true;
            anyFrameless = true;
        }
        if (!current->activeInHierarchy()) passBy = true;
    }
    if (anyFrameless)
        steppers_.erase(
            std::remove_if(steppers_.begin(), steppers_.end(),
                           [](const FrameStepEntry& s) { return s.component->frameless_; }),
            steppers_.end());
}

void Engine::RunDelayed() {
    if (delayed_.empty()) return;
    // The calls due now leave the list; those made while they run wait for the next
    // frame. CancelInvoke still reaches the ones of this batch that have not run yet.
    std::size_t later = 0;
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        if (delayed_[i].due <= levelTime_)
            dueNow_.push_back(std::move(delayed_[i]));
        else if (later++ != i)
            delayed_[later - 1] = std::move(delayed_[i]);
    }
    delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(later), delayed_.end());
    std::sort(dueNow_.begin(), dueNow_.end(), [](const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (dueNext_ = 0; dueNext_ < dueNow_.size();) {
        const Delayed d = std::move(dueNow_[dueNext_++]);
        Component* c = d.target.get();
        if (c == nullptr) continue;
        if (const OpInfo* op = c->type().FindOp(d.operation)) op->call(*c, OpArg::None());
    }
    dueNow_.clear();
    dueNext_ = 0;
}

void Engine::EndOfFrame() {
    if (!delayedRemovals_.empty()) {
        std::size_t later = 0;
        for (const auto& r : delayedRemovals_) {
            if (r.due <= levelTime_) {
                if (GameObject* obj = r.object.get()) MarkForRemoval(*obj);
            } else {
                delayedRemovals_[later++] = r;
            }
        }
        delayedRemovals_.resize(later);
    }
    if (anyRemoval_) {
        anyRemoval_ = false;
        // Children go with their parent as the hierarchy stands now, also those it was
        // given after its removal was asked for.
        for (auto& obj : objects_)
            if (obj->removing_ && (obj->parent_ == nullptr || !obj->parent_->removing_))
                MarkForRemoval(*obj);
        for (auto& obj : objects_) {
            if (!obj->removing_) continue;
            if (obj->parent_ != nullptr && !obj->parent_->removing_) {
                auto& sib = obj->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), obj.get()), sib.end());
            }
            auto& e = slots_->entries[obj->ref_.index_];
            e.object = nullptr;
            ++e.generation;
            slots_->freeList.push_back(obj->ref_.index_);
        }
        contacts_.DropRemoved();
        steppers_.erase(std::remove_if(steppers_.begin(), steppers_.end(),
                                       [](const FrameStepEntry& s) { return s.object->removing_; }),
                        steppers_.end());
        pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                           [](Component* c) { return c->owner_->removing_; }),
                            pendingStart_.end());
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(),
                           [](const std::unique_ptr<GameObject>& o) { return o->removing_; }),
            objects_.end());
    }
    if (quit_) store_.Save();
    if (loadRequested_) {
        loadRequested_ = false;
        std::vector<LoadError> errors;
        const bool loaded =
            loadIndex_ >= 0 ? LoadSceneNow(loadIndex_, &errors) : LoadSceneNow(loadName_, &errors);
        if (!loaded && errors.empty())
            errors.push_back({"scene " +
                              (loadIndex_ >= 0 ? std::to_string(loadIndex_) : loadName_) +
                              ": could not be loaded"});
        for (auto& e : errors) {
            Warn(e.message);
            failedLoads_.push_back(std::move(e));
        }
    }
}

} // namespace platform
