/*
 * Runs the game's life cycle: it owns the scene objects, wakes, starts, updates and destroys their
 * components, and swaps scenes. Step drives one frame in a fixed order: clocks and input, pending
 * Starts, fixed steps, updates, drawing, then queued destruction and a requested scene load.
 * Components pass through flags (awake, enabled, start pending, started) that keep a hook from
 * running twice, whichever path reaches it. Destruction only nulls slots in the shared object and
 * component lists, so index loops in progress stay valid; CompactLists closes the gaps once no
 * such loop runs.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/content/AssetCache.h"
#include "engine/content/ContentFiles.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/RoutineScheduler.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/Routine.h"
#include "platform/Time.h"

namespace {
// Set at the start of the constructor and cleared at the very end of the destructor, so service
// factories and teardown hooks can still reach the engine through Current().
Engine* current = nullptr;

// These values are static and outlive an Engine, so each new one must put them back or it would
// inherit the clocks, time scale and quit request of the one before.
void ResetClocks() {
    Time::deltaTime = 0;
    Time::unscaledDeltaTime = 0;
    Time::fixedDeltaTime = 0.02f;
    Time::time = 0;
    Time::unscaledTime = 0;
    Time::fixedTime = 0;
    Time::realtimeSinceStartup = 0;
    Time::timeScale = 1;
    Time::frameCount = 0;
    Time::inFixedTimeStep = false;
    Application::targetFrameRate = 90;
    Application::frameRateCap = 0;
    Application::isFocused = true;
    Application::quitRequested = false;
}

// Visits a parent before its children. The child list is copied after `f` ran on the parent, so
// children that `f` adds there are visited too, while later changes cannot disturb the loop.
void ForSubtree(GameObject& go, auto&& f) {
    f(go);
    auto children = go.transform().children();   // a hook may reparent or add children
    for (auto* c : children) ForSubtree(c->gameObject(), f);
}
} // namespace

// "none" wins over other entries: {"none", "audio"} creates nothing, while an empty set creates
// everything registered.
bool EngineSettings::WantsService(const std::string& name) const {
    if (services.empty()) return true;
    if (services.count("none")) return false;
    return services.count(name) > 0;
}

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)) {
    assert(!current && "one Engine at a time");
    current = this;
    ResetClocks();
    InputState::Reset();
    Application::isHeadless = settings_.headless;
    Random::InitState(settings_.seed);
    // The content root must be set before the build scenes and layer names are read, as both go
    // through ContentFiles.
    ContentFiles::SetRoot(settings_.contentDir);
    routines_ = std::make_unique<RoutineScheduler>();
    loader_ = std::make_unique<SceneLoader>(*this);
    ReadBuildScenes();

    ReadLayerNames();
    auto entries = ServiceRegistry::Entries();
    // Services are called in this order in every phase of the frame; the stable sort leaves those
    // with equal `order` as they were registered.
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& e : entries) {
        if (!settings_.WantsService(e.name)) continue;
        // A factory may return null to say it has nothing to offer under these settings; no empty
        // entry is stored.
        if (auto s = e.factory(*this, settings_)) services_.push_back(std::move(s));
    }
}

// Services shut down while the scene still exists, then the trees are destroyed with their hooks,
// kept ones included, and only then do routines and services go.
Engine::~Engine() {
    Shutdown();
    // Tear down the scene with its hooks, so components release what they hold.
    // By index: OnDestroy hooks may still create objects, which grows the list.
    for (size_t i = 0; i < objects_.size(); ++i) {
        // A slot may be null already, since destroying an earlier tree empties the slots of its
        // children as well. Objects with a parent are skipped because their root takes them along.
        GameObject* go = objects_[i].get();
        if (go && !go->transform().parent() && !go->IsDestroyed()) DestroyNow(*go);
    }
    CompactLists();
    routines_->Clear();
    services_.clear();
    objects_.clear();
    current = nullptr;
}

Engine& Engine::Current() {
    assert(current && "no Engine");
    return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

// Appended last whatever the `order` of the others. Must not be called from inside a service's own
// frame call: the loops there iterate over services_, and growing it would invalidate them.
void Engine::AddService(std::unique_ptr<EngineService> service) { services_.push_back(std::move(service)); }

// Runs once. The program may call it on quitting, and the destructor's call then does nothing.
void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    for (auto& s : services_) s->Shutdown();
}

void Engine::SetBackground(bool inBackground) {
    Application::isFocused = !inBackground;
    if (background_ == inBackground) return;   // focus loss and the system's call may both say so
    background_ = inBackground;
    // Services hear of the change before the components do. Only components that have started and
    // are active get the pause hook; one still waiting for its Start is not told.
    for (auto& s : services_) s->Background(inBackground);
    ForEachLive([inBackground](Component* c) { c->OnApplicationPause(inBackground); });
}

void Engine::ReleaseMemory() {
    size_t assets = AssetCacheBase::TrimAll();
    for (auto& s : services_) s->LowMemory();
    Debug::Log("engine: memory given back (" + std::to_string(assets) + " cached assets dropped)");
}

void Engine::StepInBackground() {
    inFrame_ = true;
    Time::deltaTime = 0;
    Time::unscaledDeltaTime = 0;
    for (auto& s : services_) s->PollInput();
    inFrame_ = false;
}

// ---------------------------------------------------------------------------------------------
// The frame.

template <class F>
void Engine::ForEachLive(F&& f) {
    // The count is taken up front, so components added by a hook wait for the next pass. Access is
    // by index because such an addition may reallocate the list, and entries destroyed meanwhile
    // are null.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) f(c);
    }
}

void Engine::Step(float dt) {
    // A frame that begins in the background stands still, the return to the foreground included:
    // its length is the time spent away, which the game must not live through.
    if (background_) return StepInBackground();
    inFrame_ = true;
    // With the default limit of 1/3 s, a frame that took 2 s advances the clocks by 1/3 s; a
    // negative length counts as zero.
    dt = std::clamp(dt, 0.0f, settings_.maximumDeltaTime);
    // The sums are kept in doubles and copied to the float clocks, so small frame lengths are not
    // lost to rounding in a long session.
    unscaledTime_ += dt;
    Time::unscaledDeltaTime = dt;
    Time::unscaledTime = static_cast<float>(unscaledTime_);
    Time::realtimeSinceStartup = unscaledTime_;
    // A time scale below zero counts as zero: the game clock can stop but never run backwards,
    // while the unscaled clock goes on.
    float scaled = dt * std::max(0.0f, Time::timeScale);
    time_ += scaled;

    Time::deltaTime = scaled;
    Time::time = static_cast<float>(time_);
    for (auto& s : services_) s->PollInput();
    InputState::BeginFrame();

    // Starts come before the fixed steps and updates, so a component enabled during the last frame
    // has had its Start before its first FixedUpdate or Update.
    RunStarts();
    RunFixedSteps(scaled);

    // The fixed steps overwrote both values with their own, so the frame's are put back for Update
    // and what follows.
    Time::deltaTime = scaled;
    Time::time = static_cast<float>(time_);
    ForEachLive([](Component* c) { c->Update(); });
    routines_->AfterUpdate();
    for (auto& s : services_) s->AfterUpdate();
    ForEachLive([](Component* c) { c->LateUpdate(); });
    for (auto& s : services_) s->LateFrame();
    for (auto& s : services_) s->Render();

    routines_->AtEndOfFrame();
    // Destruction waits until drawing and the end-of-frame routines are done, so an object
    // destroyed through the queue remains usable for the rest of its frame.
    ProcessDestroyQueue();
    if (requestedScene_ >= 0 || !requestedSceneName_.empty()) {
        // The request is copied and cleared before loading, so one made by the new scene's Awake
        // or OnEnable is kept and served at the end of the next frame.
        int index = requestedScene_;
        std::string name = requestedSceneName_;
        requestedScene_ = -1;
        requestedSceneName_.clear();
        DoSceneLoad(index, name);
    }
    for (auto& s : services_) s->EndFrame();
    CompactLists();
    ++Time::frameCount;
    inFrame_ = false;
}

// Counts clamped time, not the `dt` passed in: with the default limit, Run(1, 0.5f) takes three
// frames of 1/3 s rather than two.
void Engine::Run(float seconds, float dt) {
    double end = unscaledTime_ + seconds;
    while (unscaledTime_ + 1e-9 < end && !Application::quitRequested) Step(dt);
}

void Engine::RunStarts() {
    if (startQueue_.empty()) return;
    // Handles that no longer resolve belong to components that died before their Start and are
    // dropped here.
    starting_.clear();
    for (Handle h : startQueue_)
        if (auto* c = static_cast<Component*>(Object::Resolve(h))) starting_.push_back(c);
    // Emptied before any Start runs: components enabled by a Start hook queue up again and get
    // their own Start next frame.
    startQueue_.clear();
    // Starts follow creation order, not the order of enabling: if component 7 was enabled before
    // component 3, 3 still starts first.
    std::stable_sort(starting_.begin(), starting_.end(),
                     [](Component* a, Component* b) { return a->creationIndex_ < b->creationIndex_; });
    // Nothing is freed before the end of the frame, so the pointers stay good while Starts run.
    for (auto* c : starting_) {
        // An earlier Start in this same pass may have destroyed or switched off this component, so
        // its state is checked again right before its turn.
        if (c->IsDestroyed() || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            c->startPending_ = false;   // queued again when it is next enabled
            continue;
        }
        // Set before the call, so a Start that disables and re-enables its own component does not
        // queue a second Start.
        c->started_ = true;
        c->startPending_ = false;
        c->Start();
    }
    starting_.clear();
}

// Lets the fixed clock catch up with the game clock, which Step has already advanced. With a step
// of 0.02 and the game clock at 0.05, steps run at 0.02 and 0.04, and the remaining 0.01 carries
// over to the next frame.
void Engine::RunFixedSteps(float) {
    double step = Time::fixedDeltaTime;
    if (step <= 0) return;
    int steps = 0;
    while (fixedTime_ + step <= time_ + kTimeTolerance) {
        // A frame of 1/3 s at a step of 0.02 owes 16 steps; with the default limit 8 run, and the
        // fixed clock then jumps to the game clock so the debt does not carry over.
        if (steps == settings_.maxFixedStepsPerFrame) {
            fixedTime_ = time_;   // too far behind: drop the rest rather than spiral
            break;
        }
        ++steps;
        fixedTime_ += step;
        // While this is set, gameTime() answers with the fixed clock, so waits and delayed
        // destruction asked for in a fixed step are measured from that step.
        Time::inFixedTimeStep = true;
        Time::time = static_cast<float>(fixedTime_);
        Time::fixedTime = Time::time;
        Time::deltaTime = static_cast<float>(step);
        ForEachLive([](Component* c) { c->FixedUpdate(); });
        routines_->AfterFixedUpdate();
        for (auto& s : services_) s->FixedStep(static_cast<float>(step));
        for (auto& s : services_) s->AfterFixedStep();
        Time::inFixedTimeStep = false;
        // Read again because a hook may have changed the step length; zero or less ends the
        // catch-up.
        step = Time::fixedDeltaTime;
        if (step <= 0) break;
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and components.

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    // objects_ holds the only owning pointer; the returned one is good until DestroyNow empties
    // the slot found through listIndex_.
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* go = owned.get();
    go->scene_ = activeScene_.buildIndex;
    go->listIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) go->transform().SetParent(parent, false);   // takes the parent's scene
    go->UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
    return go;
}

void Engine::RunEnable(Component* c) {
    if (c->IsDestroyed()) return;
    // Set before the hook, so that an OnEnable which disables its own component is answered by
    // OnDisable. Start is queued only once: a pending or past Start keeps later enables from
    // adding another.
    c->enabledInvoked_ = true;
    c->OnEnable();
    if (!c->started_ && !c->startPending_) {
        c->startPending_ = true;
        startQueue_.push_back(c->GetHandle());
    }
}

// On an object still under construction or inactive, only the listing happens here; Awake and
// OnEnable are left to Activate.
void Engine::RegisterComponent(Component* c) {
    c->creationIndex_ = nextCreationIndex_++;
    c->listIndex_ = components_.size();
    components_.push_back(c);
    GameObject& go = c->gameObject();
    if (go.constructing_ || !go.activeInHierarchy()) return;
    c->awakeCalled_ = true;
    c->Awake();
    // Awake may have switched the component off, or off and on again, so the state is read afresh
    // and OnEnable is skipped if it already ran.
    if (c->enabled_ && go.activeInHierarchy() && !c->enabledInvoked_) RunEnable(c);
}

void Engine::Activate(GameObject& root) {
    // A full pass of its own: once the first Awake runs, no object of the tree counts as under
    // construction, so a component that a hook adds to an active one wakes at once.
    ForSubtree(root, [](GameObject& go) { go.constructing_ = false; });
    // Safe to repeat on a tree that was active before: awakeCalled_ keeps Awake to once in a
    // lifetime, and only OnEnable runs again. Awake runs for disabled components too, OnEnable
    // does not.
    ForSubtree(root, [this](GameObject& go) {
        if (!go.activeInHierarchy() || go.IsDestroyed()) return;
        // Index loop: Awake may add components to this very object.
        for (size_t i = 1; i < go.components_.size(); ++i) {
            if (!go.activeInHierarchy()) break;   // an Awake switched the object off: the rest sleep on
            Component* c = go.components_[i].get();
            if (!c->awakeCalled_) {
                c->awakeCalled_ = true;
                c->Awake();
            }
            if (c->enabled_ && go.activeInHierarchy() && !c->enabledInvoked_) RunEnable(c);
        }
    });
}

void Engine::ComponentEnabledChanged(Component& c, bool enabled) {
    GameObject& go = c.gameObject();
    // Nothing is lost by returning here: Activate reads enabled_ itself when the object is
    // finished or becomes active.
    if (go.constructing_ || !go.activeInHierarchy() || c.IsDestroyed()) return;
    if (enabled && !c.enabledInvoked_) {
        // Happens when another component's hook enables this one before Activate has reached it;
        // Awake must still come before OnEnable.
        if (!c.awakeCalled_) {
            c.awakeCalled_ = true;
            c.Awake();
        }
        RunEnable(&c);
    } else if (!enabled && c.enabledInvoked_) {
        c.enabledInvoked_ = false;
        c.OnDisable();
    }
}

void Engine::ObjectActiveChanged(GameObject& root, bool nowActive) {
    bool parentActive = root.transform().parent() ? root.transform().parent()->gameObject().activeInHierarchy() : true;
    if (nowActive) {
        // The flags must be updated first, since Activate skips objects that are not active in the
        // hierarchy.
        root.UpdateActiveInHierarchy(parentActive);
        Activate(root);
        return;
    }
    DisableSubtree(root, parentActive);
}

// Marks the subtree inactive under a parent in state `parentActive`, then runs OnDisable for
// every component that was enabled and stops their routines.
void Engine::DisableSubtree(GameObject& root, bool parentActive) {
    // Collected before the flags change, as afterwards nothing would tell which objects had been
    // active. The OnDisable hooks then see the whole subtree as inactive.
    std::vector<GameObject*> wasActive;
    ForSubtree(root, [&](GameObject& go) {
        if (go.activeInHierarchy()) wasActive.push_back(&go);
    });
    root.UpdateActiveInHierarchy(parentActive);
    for (auto* go : wasActive) {
        for (size_t i = 1; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->enabledInvoked_) {
                c->enabledInvoked_ = false;
                c->OnDisable();
            }
            routines_->StopAll(c->GetHandle());
        }
    }
}

void Engine::RequestDestroy(Object* target, float delay) {
    if (!target) return;
    // Stored as a handle and a moment on the scaled clock: a delay of 2 asked for at 10 falls due
    // at 12 and does not run down while the time scale is 0. A delay of zero or less falls due at
    // the end of the current frame.
    destroyQueue_.push_back({target->GetHandle(), gameTime() + std::max(0.0f, delay)});
}

void Engine::KeepAcrossLoads(GameObject& go) {
    // Marks the entire tree from its root, because a scene load decides by the root's flag whether
    // a tree stays.
    GameObject& root = go.transform().root()->gameObject();
    ForSubtree(root, [](GameObject& g) { g.kept_ = true; });
}

// Null slots are objects destroyed since the last compaction.
std::vector<GameObject*> Engine::RootObjects(bool includeKept) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go && !go->IsDestroyed() && !go->transform().parent() && (includeKept || !go->kept_))
            out.push_back(go.get());
    return out;
}

void Engine::ProcessDestroyQueue() {
    // Hooks run here may ask for more destruction: loop until nothing due is left.
    std::vector<Handle> due;
    for (;;) {
        due.clear();
        // Entries not yet due slide to the front in their order, and the tail is cut off. The due
        // ones move to a separate list, since hooks run below may append to the queue.
        size_t kept = 0;
        for (auto& p : destroyQueue_) {
            if (p.at > time_ + kTimeTolerance) destroyQueue_[kept++] = p;
            else due.push_back(p.target);
        }
        destroyQueue_.resize(kept);
        if (due.empty()) break;
        for (Handle h : due) {
            Object* o = Object::Resolve(h);
            // Covers an object asked for twice, or one that went with its parent earlier in this
            // loop.
            if (!o || o->destroyRequested_) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
        }
    }
}

// Works in stages over the whole subtree: disable, mark, OnDestroy, detach, free. No memory is
// released until all hooks have run, so a hook may still look at other objects of the dying tree.
void Engine::DestroyNow(GameObject& root) {
    if (root.destroyRequested_) return;
    // The hooks below see the dying objects as inactive.
    if (root.activeInHierarchy()) DisableSubtree(root, false);
    std::vector<GameObject*> subtree;
    ForSubtree(root, [&](GameObject& go) {
        // Marked throughout before the first OnDestroy, so a hook sees its relatives as destroyed
        // too.
        go.destroyRequested_ = true;
        subtree.push_back(&go);
    });
    for (auto* go : subtree)
        for (size_t i = 1; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            c->destroyRequested_ = true;
            // A component that never woke gets no OnDestroy, as it had no chance to acquire
            // anything in Awake.
            if (c->awakeCalled_) c->OnDestroy();
            routines_->StopAll(c->GetHandle());
            routines_->CancelInvokes(c->GetHandle(), {});
        }
    // Takes the root out of a surviving parent's child list, which would otherwise point to freed
    // memory.
    root.transform().SetParent(nullptr, false);
    // Delete children before parents so no transform outlives its parent's list.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        // Starts at slot 0, unlike the hook loops above: every component must leave the engine's
        // list before its memory goes. The identity check keeps a stale index from emptying
        // another component's slot.
        for (auto& c : go->components_)
            if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c.get())
                components_[c->listIndex_] = nullptr;
        // The children were freed in earlier rounds, so these pointers are dead and must not be
        // followed when the object is deleted.
        go->transform_->children_.clear();
        go->transform_->parent_ = nullptr;
        size_t idx = go->listIndex_;
        objects_[idx].reset();
    }
    needsCompaction_ = true;
}

void Engine::DestroyComponentNow(Component& c) {
    if (dynamic_cast<Transform*>(&c)) {
        Debug::LogError("Destroy: a Transform cannot be destroyed; destroy its object instead");
        return;
    }
    GameObject& go = c.gameObject();
    c.destroyRequested_ = true;
    if (c.enabledInvoked_) {
        c.enabledInvoked_ = false;
        c.OnDisable();
    }
    if (c.awakeCalled_) c.OnDestroy();
    routines_->StopAll(c.GetHandle());
    routines_->CancelInvokes(c.GetHandle(), {});
    // The list entry is cleared first because the erase below frees the component; `c` must not be
    // touched after it.
    if (c.listIndex_ < components_.size() && components_[c.listIndex_] == &c) components_[c.listIndex_] = nullptr;
    std::erase_if(go.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    needsCompaction_ = true;
}

// Must not run inside ForEachLive, which counts on the list not shrinking. Creation order is kept,
// and each listIndex_ is renumbered: with the middle one of three gone, the third moves from 2 to
// 1, and a later destruction finds its slot by that number.
void Engine::CompactLists() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->listIndex_ = i;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g; });
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->listIndex_ = i;
}

// ---------------------------------------------------------------------------------------------
// Scenes.

void Engine::ReadLayerNames() {
    // The position is the layer number. The file may rename layer 0, and a missing or faulty file
    // still leaves "Default" in place.
    std::vector<std::string> names(32);
    names[0] = "Default";
    Json j;
    std::string error;
    if (ContentFiles::Exists("data/layers.json")) {
        if (!ContentFiles::ReadJson("data/layers.json", j, error)) Debug::LogError(error);
        else if (!j.contains("layers") || !j["layers"].is_object())
            Debug::LogError("data/layers.json: field \"layers\": expected an object of layer name to number");
        else
            for (auto& [name, v] : j["layers"].items()) {
                // A bad entry is logged and skipped, and the rest still count. The type is tested
                // first so that the conversion to int is only tried on integers.
                if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31)
                    Debug::LogError("data/layers.json: field \"layers." + name + "\": a layer number is 0 to 31, got " + v.dump());
                else names[static_cast<size_t>(v.get<int>())] = name;
            }
    }
    LayerMask::SetNames(std::move(names));
}

void Engine::ReadBuildScenes() {
    Json j;
    std::string error;
    buildScenes_.clear();
    if (!ContentFiles::Exists("scenes/build.json")) return;
    if (!ContentFiles::ReadJson("scenes/build.json", j, error)) {
        Debug::LogError(error);
        return;
    }
    if (!j.contains("scenes") || !j["scenes"].is_array()) {
        Debug::LogError("scenes/build.json: field \"scenes\": expected a list of scene names");
        return;
    }
    // A name's position in buildScenes_ is its build index. Entries that are not strings take no
    // position: ["a", 5, "b"] gives "b" index 1.
    for (auto& s : j["scenes"])
        if (s.is_string()) buildScenes_.push_back(s.get<std::string>());
        else Debug::LogError("scenes/build.json: field \"scenes\": every entry must be a scene name, got " + s.dump());
}

// When a name is listed twice, the first position is returned.
int Engine::SceneIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildScenes_.size(); ++i)
        if (buildScenes_[i] == name) return static_cast<int>(i);
    return -1;
}

// The first request of a frame wins: whoever asked first is the one whose scene comes next.
void Engine::RequestSceneLoad(int buildIndex) {
    if (requestedScene_ >= 0 || !requestedSceneName_.empty()) return;
    // An index of -1 together with an empty name means no request; Step resets both before it
    // loads.
    requestedScene_ = buildIndex;
}

void Engine::RequestSceneLoad(const std::string& name) {
    if (requestedScene_ >= 0 || !requestedSceneName_.empty()) return;
    requestedSceneName_ = name;
}

bool Engine::LoadSceneNow(int buildIndex) { return DoSceneLoad(buildIndex, {}); }
bool Engine::LoadSceneNow(const std::string& name) { return DoSceneLoad(-1, name); }

bool Engine::DoSceneLoad(int buildIndex, const std::string& nameIn) {
    std::string name = nameIn;
    if (name.empty()) {
        if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
            lastLoadError_ = "LoadScene: no scene with build index " + std::to_string(buildIndex) + " (scenes/build.json lists " +
                             std::to_string(buildScenes_.size()) + ")";
            Debug::LogError(lastLoadError_);
            return false;
        }
        name = buildScenes_[static_cast<size_t>(buildIndex)];
    } else {
        // A scene need not be in the build list to be loaded by name; its index is then -1.
        buildIndex = SceneIndexOf(name);
    }
    // Build the new scene first, hooks held back: a broken file leaves the running scene as it is.
    std::vector<GameObject*> roots;
    std::string error;
    if (!loader_->BuildScene(name, buildIndex, roots, error)) {
        lastLoadError_ = error;
        Debug::LogError("scene \"" + name + "\" not started: " + error);
        return false;
    }
    lastLoadError_.clear();
    // From here on the load can no longer be refused, so services are told while the old objects
    // are still there.
    for (auto& s : services_) s->BeforeSceneUnload();
    // The new scene's roots are already among the engine's objects and must be left out by hand;
    // kept trees are not in this list at all.
    for (auto* go : RootObjects(false))
        if (std::find(roots.begin(), roots.end(), go) == roots.end()) DestroyNow(*go);
    // Delayed destruction of the old scene's objects is moot now; kept objects keep theirs.
    std::erase_if(destroyQueue_, [](const PendingDestroy& p) { return !Object::Resolve(p.target); });
    CompactLists();
    // Set before the hooks run, so that objects created in the new scene's Awake get its index and
    // a hook that asks for the active scene sees the new one.
    activeScene_ = {buildIndex, name};
    Debug::Log("scene loaded: " + name + (buildIndex >= 0 ? " (index " + std::to_string(buildIndex) + ")" : ""));
    loader_->Activate(roots);
    // Told after the tree is awake and enabled; the Starts follow at the next frame's RunStarts.
    for (auto& s : services_) s->SceneLoaded(activeScene_);
    SceneManager::sceneLoaded.Invoke(activeScene_);
    return true;
}
