/*
 * Runs the game world: it builds object trees from JSON scenes and prefabs, calls component
 * callbacks and steps everything one frame at a time. Loading has two stages: build() makes the
 * objects and sets their fields, then finishBuild() registers components and calls awake() once
 * the whole tree exists. objects_ owns the objects, while the name index and the component lists
 * hold raw pointers, so destroying marks things dead at once and leaves the freeing to collect().
 * A scene asked for during a frame waits in pendingScene_ until that frame ends.
 */
#include "voltikon/platform/Engine.h"
#include "ContentPrefetch.h"
#include "Builtins.h"
#include "JsonUtil.h"
#include <chrono>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace voltikon {

// ---------------------------------------------------------------- Random (xorshift128+, seeded by
// splitmix64)

void Random::setSeed(std::uint64_t seed) {
    // Steps the seed by a fixed odd constant and scrambles the result, so even neighbouring seeds
    // such as 1 and 2 give unrelated state words.
    auto mix = [&seed]() {
        std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    s_[0] = mix();
    s_[1] = mix();
    // An all-zero state would make the generator return zero for ever.
    if (!s_[0] && !s_[1]) s_[1] = 1;
}

// The old second word moves to the front and the new second word is mixed from both. The result is
// the upper half of their sum, because the lowest bits of this generator are its weakest.
std::uint32_t Random::nextU32() {
    std::uint64_t a = s_[0];
    const std::uint64_t b = s_[1];
    s_[0] = b;
    a ^= a << 23;
    s_[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
    return static_cast<std::uint32_t>((s_[1] + b) >> 32);
}

// Reversed bounds work too: with lo 5 and hi 2, the draw runs from 5 down to 2, and the clamp
// sorts the bounds itself.
float Random::range(float lo, float hi) {
    // 24 random bits over [0, 2^24 - 1] so both bounds can come up.
    float u = static_cast<float>(nextU32() >> 8) / 16777215.0f;
    // Rounding must not carry a draw past either bound.
    return std::clamp(lo + (hi - lo) * u, std::min(lo, hi), std::max(lo, hi));
}

// hi is excluded. The draw is scaled by multiply and shift instead of a remainder: for range(0,
// 10) a draw of 0x80000000 gives (2^31 * 10) >> 32 = 5. An empty range returns lo without using up
// a draw.
int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return lo + static_cast<int>((static_cast<std::uint64_t>(nextU32()) * span) >> 32);
}

// The call is counted and recorded even when no urlOpener is set.
void Os::openUrl(const std::string& url) {
    ++openedUrlCount;
    lastOpenedUrl.assign(url);
    if (urlOpener) urlOpener(url);
}

void Os::vibrate(std::span<const int> pattern) {
    // A longer pattern is cut to kMaxVibration entries, and the vibrator gets the same cut span
    // that was recorded.
    lastVibrationSize = std::min(pattern.size(), kMaxVibration);
    std::copy_n(pattern.begin(), lastVibrationSize, lastVibration.begin());
    ++vibrationCount;
    if (vibrator) vibrator(pattern.first(lastVibrationSize));
}

// Adds the time spent in the callback to settleSeconds; without a callback nothing is added.
void Os::filesSettled() {
    if (!settleFiles) return;
    const auto start = std::chrono::steady_clock::now();
    settleFiles();
    settleSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Os::fileSettled(const std::filesystem::path& file) {
    // Without a per-file callback everything is settled instead. filesSettled() does its own
    // timing, so the time is not counted twice.
    if (!settleFile) return filesSettled();
    const auto start = std::chrono::steady_clock::now();
    settleFile(file);
    settleSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gives texts such as "a.json: object 'Root/Arm': message"; the object part is left out while
// objectPath is empty.
std::string LoadContext::error(const std::string& msg) const {
    std::string s = file;
    if (!objectPath.empty()) s += ": object '" + objectPath + "'";
    return s + ": " + msg;
}

// ---------------------------------------------------------------- Engine

Engine::Engine(EngineConfig cfg)
    : cfg_(cfg), resources_(cfg.contentDir), random_(cfg.seed), fixedDelta_(cfg.fixedDeltaTime) {
    registerBuiltinComponents();
    screen_.setSize(cfg.screenWidth, cfg.screenHeight);
    behaviours_.reserve(1024);
    startQueue_.reserve(256);
    touches_.reserve(16);
}

Engine::~Engine() {
    // Tear down without calling back into half-destroyed subsystems.
    for (auto& o : objects_)
        for (auto& c : o->components_)
            c->live_ = false;
    // Clearing here, in the destructor body, frees the objects while the engine's other members
    // still exist.
    objects_.clear();
}

// Time is computed from a frame count instead of being summed up, so rounding errors do not pile
// up over a long run. clockBase_ holds what the count cannot express: injected steps and frames
// run with an earlier step size.
void Engine::updateClock() {
    exactTime_ = clockBase_ + double(fixedFrames_) * double(fixedDelta_);
    time_ = static_cast<float>(exactTime_);
}

void Engine::setFixedDeltaTime(float dt) {
    // The frames run so far keep the step they ran with.
    clockBase_ += double(fixedFrames_) * double(fixedDelta_);
    // The count restarts because its time now sits in clockBase_: 100 frames at 0.02 leave 2.0
    // there, and 50 more at 0.01 bring the clock to 2.5.
    fixedFrames_ = 0;
    fixedDelta_ = dt;
}

// Moves the clock and the frame number without running updates, animations or hooks. deltaTime_
// keeps its last value.
void Engine::skipFrames(std::uint64_t frames) {
    if (inFrame_) throw std::logic_error("skipFrames inside a frame");
    fixedFrames_ += frames;
    frameCount_ += frames;
    updateClock();
}

// Replaces any steps still unused. frame() takes one per frame and goes back to fixedDelta_ after
// the last.
void Engine::injectSteps(std::vector<float> steps) {
    injected_ = std::move(steps);
    injectedPos_ = 0;
}

// Looked up by name on each call and not cached, so the result follows scene changes.
Camera* Engine::mainCamera() const {
    if (auto* o = find("Main Camera")) return o->getComponent<Camera>();
    return nullptr;
}

// ---- lookups

GameObject* Engine::find(std::string_view path) const {
    // The first path segment is looked up in nameIndex_ and the rest is left to findChild(): for
    // "A/B/C" each object named "A" is asked for "B/C", and the first hit wins. A leading slash
    // admits objects without a parent only.
    bool rootOnly = false;
    if (!path.empty() && path.front() == '/') {
        rootOnly = true;
        path.remove_prefix(1);
    }
    auto slash = path.find('/');
    // With no slash, the length is npos and substr() yields the whole path.
    auto it = nameIndex_.find(path.substr(0, slash));
    if (it == nameIndex_.end()) return nullptr;
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto* o : it->second) {
        if (o->destroyed_ || (rootOnly && o->parent_)) continue;
        // A trailing slash leaves an empty rest, so "A/" finds the same object as "A".
        if (rest.empty()) return o;
        if (auto* c = o->findChild(rest)) return c;
    }
    return nullptr;
}

// For callers that cannot go on without the object: a miss becomes a ContentError naming the path
// and the active scene.
GameObject& Engine::require(std::string_view path) const {
    if (auto* o = find(path)) return *o;
    throw ContentError("missing object '" + std::string(path) + "' in scene '" + activeScene_ + "'");
}

std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> r;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_) r.push_back(o.get());
    return r;
}

// ---- creation

GameObject& Engine::createObject(const std::string& name, GameObject* parent) {
    // Made on its own, not as part of a scene or prefab: its components take part as they are added.
    GameObject& obj = newObject(name, parent);
    obj.built_ = true;
    return obj;
}

// Shared by createObject() and build(). objects_ takes ownership; the parent's children_ and
// nameIndex_ keep raw pointers, which have to be gone before collect() frees the object.
GameObject& Engine::newObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject* raw = obj.get();
    raw->serial_ = nextSerial_++;
    raw->parent_ = parent;
    if (parent) parent->children_.push_back(raw);
    objects_.push_back(std::move(obj));
    nameIndex_[name].push_back(raw);
    return *raw;
}

namespace {

// Selects the list a component joins in registerLive(); kOther joins none. A new kind also needs a
// cast in classify(), a count in reserveMembership() and a compact() call in collect().
enum ComponentKind : std::uint8_t { kOther, kCollider, kAnimation, kRenderer, kLight, kCanvas, kTextMesh };

} // namespace

void Engine::classify(Component& c) {
    // Found by casts once per class (a few hundred instructions), then looked up by the class's record.
    struct Kinds {
        // kind holds a single value, while widget is a set of bits, since one class can be, say,
        // both a button and a graphic.
        std::uint8_t kind, widget;
        bool behaviour;
    };
    // One cache per thread, so lookups need no lock.
    thread_local std::unordered_map<const ComponentInfo*, Kinds> known;
    Component* p = &c;
    auto it = c.info_ ? known.find(c.info_) : known.end();
    if (it == known.end()) {
        // The first cast that succeeds decides, so a class matching several kinds gets the
        // earliest.
        const Kinds k{dynamic_cast<BoxCollider*>(p)    ? kCollider
                      : dynamic_cast<Animation*>(p)    ? kAnimation
                      : dynamic_cast<MeshRenderer*>(p) ? kRenderer
                      : dynamic_cast<Light*>(p)        ? kLight
                      : dynamic_cast<Canvas*>(p)       ? kCanvas
                      : dynamic_cast<TextMesh*>(p)     ? kTextMesh
                                                       : kOther,
                      std::uint8_t((dynamic_cast<Button*>(p) ? kWidgetButton : 0) |
                                   (dynamic_cast<Slider*>(p) ? kWidgetSlider : 0) |
                                   (dynamic_cast<Graphic*>(p) ? kWidgetGraphic : 0)),
                      dynamic_cast<Behaviour*>(p) != nullptr};
        // Without a class record there is no key to cache under, so such a component goes through
        // the casts each time.
        if (!c.info_) {
            c.kind_ = k.kind;
            c.widget_ = k.widget;
            c.behaviour_ = dynamic_cast<Behaviour*>(p);
            return;
        }
        it = known.emplace(c.info_, k).first;
    }
    c.kind_ = it->second.kind;
    c.widget_ = it->second.widget;
    // The static cast is enough here, because the cached flag came from a dynamic cast on an
    // object of the same class.
    c.behaviour_ = it->second.behaviour ? static_cast<Behaviour*>(p) : nullptr;
}

// On an object still being built, this only classifies the component and lists its behaviour;
// finishBuild() does the rest once all fields are set. On a built object, enabling and awake()
// happen right here.
void Engine::registerComponent(Component& c) {
    classify(c);
    if (auto* b = c.behaviour_) behaviours_.push_back(b);
    GameObject& o = c.gameObject();
    if (o.built_) {
        registerLive(c, c.enabled_ && o.activeInHierarchy());
        // awake() depends on the object being active, not on the component being enabled, so a
        // disabled behaviour on an active object is woken too.
        if (auto* b = c.behaviour_; b && o.activeInHierarchy()) {
            // Set before the call, so that activation triggered from within awake() does not wake
            // it a second time.
            b->awoken_ = true;
            startsPending_ = true;
            b->awake();
        }
    }
}

// A leaving item turns into null so that loops running over the list keep their positions; readers
// must skip nulls. Switching B off and on in [A, B, C] gives [A, null, C, B], and later [A, C, B],
// so a returning item moves to the end.
template <class T> static void setMembership(std::vector<T*>& list, T* item, bool in) {
    if (in)
        list.push_back(item);
    else {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) *it = nullptr; // compacted at the end of the frame
    }
}

// Keeps live_, the lists and the enable callbacks in step. Repeated calls with the same state
// return early, so onEnable() and onDisable() alternate.
void Engine::registerLive(Component& c, bool live) {
    if (c.live_ == live) return;
    // Changed before the callbacks below, so a nested call from one of them sees the new state.
    c.live_ = live;
    // 0xff marks a component that has not been classified yet.
    if (c.kind_ == 0xff) classify(c);
    switch (c.kind_) {
    case kCollider:
        setMembership(colliders_, static_cast<BoxCollider*>(&c), live);
        break;
    case kAnimation:
        setMembership(animations_, static_cast<Animation*>(&c), live);
        break;
    case kRenderer:
        setMembership(renderers_, static_cast<MeshRenderer*>(&c), live);
        break;
    case kLight:
        setMembership(lights_, static_cast<Light*>(&c), live);
        break;
    case kCanvas:
        setMembership(canvases_, static_cast<Canvas*>(&c), live);
        break;
    case kTextMesh:
        setMembership(textMeshes_, static_cast<TextMesh*>(&c), live);
        break;
    default:
        break;
    }
    // Widgets are listed in addition to their kind, so one component can sit in two lists.
    if (c.widget_) setMembership(widgets_, &c, live);
    // Leaving a list left a null slot behind, which collect() has to remove.
    if (!live) needCollect_ = true;
    if (live && c.behaviour_) startsPending_ = true;
    if (live)
        c.onEnable();
    else
        c.onDisable();
}

// Brings an object and its subtree in line with its current active state. Objects still being
// built are skipped, since finishBuild() will do this for them.
void Engine::objectActivated(GameObject& obj) {
    if (!obj.built_) return;
    bool active = obj.activeInHierarchy();
    for (auto& c : obj.components_) {
        if (c->destroyed_) continue;
        registerLive(*c, active && c->enabled_);
    }
    // Waking is a second pass, so that awake() finds the object's other enabled components already
    // registered.
    if (active)
        for (auto& c : obj.components_)
            if (auto* b = c->behaviour_; b && !b->awoken_ && !b->destroyed_ && !obj.destroyed_) {
                b->awoken_ = true;
                startsPending_ = true;
                b->awake();
            }
    // Walked by index, because callbacks may add children and move the vector's storage. A child
    // that is itself switched off stays inactive, as its own state is worked out in the nested
    // call.
    for (std::size_t i = 0; i < obj.children_.size(); ++i) {
        GameObject* ch = obj.children_[i];
        if (!ch->destroyed_) objectActivated(*ch);
    }
}

// ---- destruction

void Engine::unindex(GameObject& obj) {
    // The lookup uses the current name_, so the index key and name_ have to change together.
    auto it = nameIndex_.find(obj.name_);
    if (it == nameIndex_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
    // Dropping empty entries keeps the index from growing with names no longer in use.
    if (v.empty()) nameIndex_.erase(it);
}

// Marks the whole subtree dead and takes it out of the lookups, but frees nothing: pointers held
// by a running loop stay readable until collect().
void Engine::destroyNow(GameObject* obj) {
    if (obj->destroyed_) return;
    // Set first, so an onDisable() callback that destroys the same object again returns at once.
    obj->destroyed_ = true;
    obj->life_->alive = false;
    unindex(*obj);
    for (auto& c : obj->components_) {
        // Runs before the component is marked destroyed, so onDisable() still sees it as not
        // destroyed.
        registerLive(*c, false);
        c->destroyed_ = true;
        c->life_->alive = false;
    }
    for (auto* ch : obj->children_)
        destroyNow(ch);
    needCollect_ = true;
}

void Engine::destroy(GameObject& obj) {
    destroyNow(&obj);
    // Only the top of the subtree is unlinked. A surviving parent would otherwise keep a pointer
    // that collect() frees, while the links inside the subtree disappear together.
    if (obj.parent_ && !obj.parent_->destroyed_) {
        auto& v = obj.parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
        obj.parent_ = nullptr;
    }
}

// The component stays in its object's components_ until collect(), so loops over that vector are
// not disturbed.
void Engine::destroy(Component& c) {
    if (c.destroyed_) return;
    registerLive(c, false);
    c.destroyed_ = true;
    c.life_->alive = false;
    needCollect_ = true;
}

// Goes backwards because build() records a parent before its children, so children are taken down
// first.
void Engine::discard(const std::vector<GameObject*>& created) {
    // A load that failed part way leaves none of its objects behind for later lookups.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        if (!(*it)->destroyed_) destroy(**it);
}

// Raw pointers are dropped before their owners: the test on behaviours_ reads each entry, so it
// must run before anything is freed. Calling this while one of the lists is being walked would
// shift or free entries under the loop.
void Engine::collect() {
    if (!needCollect_) return;
    needCollect_ = false;
    auto dead = [](auto* p) { return p == nullptr || p->destroyed(); };
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), dead), behaviours_.end());
    startQueue_.clear();
    auto compact = [](auto& list) { list.erase(std::remove(list.begin(), list.end(), nullptr), list.end()); };
    compact(colliders_);
    compact(animations_);
    compact(renderers_);
    compact(lights_);
    compact(canvases_);
    compact(textMeshes_);
    compact(widgets_);
    for (auto& o : objects_) {
        if (o->destroyed_) continue;
        auto& cs = o->components_;
        // Handles components destroyed singly on living objects; those of dead objects are freed
        // with the object below.
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->destroyed_; }), cs.end());
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }),
                   objects_.end());
}

// ---- scenes

void Engine::loadScene(const std::string& name) {
    // Checked at the call, so the caller gets the error and not the frame that later does the
    // load.
    if (!resources_.sceneExists(name))
        throw ContentError("scene '" + name + "' does not exist (looked for " +
                           (resources_.contentDir() / "scenes" / (name + ".json")).string() + ")");
    // A second request before the load replaces the first.
    pendingScene_ = name;
}

void Engine::loadSceneImmediate(const std::string& name) {
    // Inside a frame the behaviour lists are being walked; replacing the scene then waits for the frame's
    // end.
    if (inFrame_)
        loadScene(name);
    else
        doLoadScene(name);
}

// Replaces the current scene in a fixed order: hooks are told, the description is fetched, old
// roots are destroyed and freed, then the new objects are built and woken.
void Engine::doLoadScene(const std::string& name) {
    // The destructor makes the closing call, so hooks that saw the start (false) also get the end
    // (true) when the load throws.
    struct Announce {
        Engine& e;
        explicit Announce(Engine& en) : e(en) {
            for (auto& h : e.loadHooks_)
                h(e, false);
        }
        ~Announce() {
            for (auto& h : e.loadHooks_)
                h(e, true);
        }
    } announce(*this);
    // Fetched before anything is destroyed, so a failure here leaves the old scene standing.
    const nlohmann::json& desc = resources_.scene(name);
    // Only roots are tested, since children go with their root. survive_ therefore has no effect
    // on a child whose root is destroyed.
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && !o->survive_) destroyNow(o.get());
    collect();
    activeScene_ = name;
    LoadContext ctx{*this, (resources_.contentDir() / "scenes" / (name + ".json")).string(), ""};
    if (!desc.is_object() || !desc.contains("objects") || !desc["objects"].is_array())
        throw ContentError(ctx.error("a scene needs an \"objects\" array"));
    // One list for all trees of the scene, so finishBuild() runs once and awake() can find any
    // object of the scene, whatever the file order.
    std::vector<GameObject*> created;
    try {
        for (auto& od : desc["objects"])
            build(od, nullptr, ctx, created);
        finishBuild(created);
    } catch (const ContentError& e) {
        discard(created);
        std::string m = e.what();
        // The file name is added only when the message lacks it; an error from inside a prefab
        // names the prefab's file and gains the scene's here.
        if (m.find(ctx.file) == std::string::npos) throw ContentError(ctx.file + ": " + m);
        throw;
    } catch (...) {
        discard(created);
        throw;
    }
}

// Wrapped as a small description, so it takes the same path as a prefab named in a scene.
GameObject& Engine::instantiate(const std::string& prefab, GameObject* parent) {
    nlohmann::json d = {{"prefab", prefab}};
    return instantiateJson(d, parent, "instantiate");
}

// On return the objects are registered, and awake() has run if the parent chain is active. If
// anything throws, including awake(), the objects made so far are destroyed and the error passes
// on.
GameObject& Engine::instantiateJson(const nlohmann::json& desc, GameObject* parent,
                                    const std::string& where) {
    LoadContext ctx{*this, where, ""};
    std::vector<GameObject*> created;
    try {
        GameObject& root = build(desc, parent, ctx, created);
        finishBuild(created);
        return root;
    } catch (...) {
        discard(created);
        throw;
    }
}

// Each pass covers all new objects before the next begins: loaded, built, registered, woken.
// Merging passes would let a callback meet neighbours that are only half set up.
void Engine::finishBuild(std::vector<GameObject*>& created) {
    for (auto* o : created)
        for (auto& c : o->components_)
            c->onLoaded();
    // Set for all objects before the first onEnable(), since registerComponent() and
    // objectActivated() hold back on unbuilt ones.
    for (auto* o : created)
        o->built_ = true;
    for (auto* o : created) {
        // A callback of an earlier object may have destroyed this one.
        if (o->destroyed_) continue;
        bool active = o->activeInHierarchy();
        for (auto& c : o->components_)
            registerLive(*c, active && c->enabled_);
    }
    for (auto* o : created) {
        if (o->destroyed_ || !o->activeInHierarchy()) continue;
        // Walked by index, because awake() may add components. Those are woken as they are added
        // and then skipped here through awoken_.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            auto* b = o->components_[i]->behaviour_;
            if (!b || b->awoken_ || b->destroyed_ || o->destroyed_) continue;
            b->awoken_ = true;
            startsPending_ = true;
            b->awake();
        }
    }
    // Comes last, so components added by awake() are counted too.
    reserveMembership();
}

void Engine::reserveMembership() {
    // Room for every component of a kind to be switched off and on again within one frame: a switched-off
    // entry keeps its slot until the frame's end, so the switch back on appends, and must not grow a list.
    std::size_t colliders = 0, animations = 0, renderers = 0, lights = 0, canvases = 0, texts = 0,
                widgets = 0;
    // Inactive objects count as well, since they can be switched on later.
    for (auto& o : objects_) {
        if (o->destroyed_) continue;
        for (auto& c : o->components_) {
            switch (c->kind_) {
            case kCollider:
                ++colliders;
                break;
            case kAnimation:
                ++animations;
                break;
            case kRenderer:
                ++renderers;
                break;
            case kLight:
                ++lights;
                break;
            case kCanvas:
                ++canvases;
                break;
            case kTextMesh:
                ++texts;
                break;
            default:
                break;
            }
            widgets += c->widget_ != 0;
        }
    }
    // With 10 colliders all switched off and on in one frame, the list holds 10 nulls and 10 new
    // entries, hence 20 slots.
    colliders_.reserve(2 * colliders);
    animations_.reserve(2 * animations);
    renderers_.reserve(2 * renderers);
    lights_.reserve(2 * lights);
    canvases_.reserve(2 * canvases);
    textMeshes_.reserve(2 * texts);
    widgets_.reserve(2 * widgets);
}

namespace {

// The keys an object may have, found in one walk over its members instead of a lookup each.
struct ObjectKeys {
    const nlohmann::json* name = nullptr;
    const nlohmann::json* active = nullptr;
    const nlohmann::json* position = nullptr;
    const nlohmann::json* rotation = nullptr;
    const nlohmann::json* scale = nullptr;
    const nlohmann::json* components = nullptr;
    const nlohmann::json* children = nullptr;
    const nlohmann::json* prefab = nullptr;
    const nlohmann::json* overrides = nullptr;
    const nlohmann::json* comment = nullptr; // never read
    const std::string* unknown = nullptr;    // the first key that is none of these

    // The slot of a key, or nullptr for an unknown one.
    const nlohmann::json** slot(std::string_view k) {
        using Slot = const nlohmann::json* ObjectKeys::*;
        // Pointers to members let one table tie each key to its field; a new key needs a field and
        // a row here.
        static constexpr std::pair<std::string_view, Slot> kSlots[] = {
            {"name", &ObjectKeys::name},           {"active", &ObjectKeys::active},
            {"position", &ObjectKeys::position},   {"rotation", &ObjectKeys::rotation},
            {"scale", &ObjectKeys::scale},         {"components", &ObjectKeys::components},
            {"children", &ObjectKeys::children},   {"prefab", &ObjectKeys::prefab},
            {"overrides", &ObjectKeys::overrides}, {"comment", &ObjectKeys::comment}};
        for (const auto& [key, member] : kSlots)
            if (k == key) return &(this->*member);
        return nullptr;
    }
};

// The result points into d and must not outlive it. Anything but a JSON object yields an empty
// result and no error, so build() checks that beforehand.
ObjectKeys objectKeys(const nlohmann::json& d) {
    ObjectKeys k;
    if (!d.is_object()) return k;
    for (auto it = d.begin(); it != d.end(); ++it) {
        if (auto** s = k.slot(it.key()))
            *s = &*it;
        else if (!k.unknown)
            k.unknown = &it.key();
    }
    return k;
}

} // namespace

// Absent keys leave the object as it is, which lets an including object or an override change just
// the position of a prefab and keep its rotation and scale.
static void applyTransform(GameObject& obj, const ObjectKeys& k, LoadContext& ctx) {
    if (k.position) obj.setLocalPosition(json::vec3(*k.position, ctx, "position"));
    if (k.rotation) obj.setLocalEulerAngles(json::angles(*k.rotation, ctx, "rotation"));
    if (k.scale) {
        auto& s = *k.scale;
        // A single number scales evenly: 2 is applied as Vec3(2).
        obj.setLocalScale(s.is_number() ? Vec3(s.get<float>()) : json::vec3(s, ctx, "scale"));
    }
    if (k.active) obj.setActive(json::boolean(*k.active, ctx, "active"));
}

// Keys are tried in order: the general ones, then the class's recorded fields, then the
// component's own loadProperty(). A key nobody takes is an error, so a misspelt field stops the
// load.
static void applyComponentDesc(Component& comp, const nlohmann::json& cd, LoadContext& ctx) {
    const ComponentInfo& info = comp.info();
    for (auto it = cd.begin(); it != cd.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "comment") continue;
        if (key == "enabled") {
            comp.setEnabled(json::boolean(*it, ctx, "enabled"));
            continue;
        }
        if (auto* f = info.field(key)) {
            if (f->state)
                throw ContentError(ctx.error(info.name + "." + key +
                                             ": is computed by the behaviour itself; a scene cannot set it"));
            try {
                // Conversion errors carry no location, so they are rethrown with the class, the
                // field and the offending value.
                f->set(comp, json::toValue(*it, f->kind));
            } catch (const std::invalid_argument& e) {
                throw ContentError(
                    ctx.error(info.name + "." + key + ": bad value " + it->dump() + " (" + e.what() + ")"));
            }
            continue;
        }
        bool ok = false;
        try {
            ok = comp.loadProperty(key, *it, ctx);
        } catch (const ContentError& e) {
            // A missing clip, sound or picture names only itself; add where it was asked for.
            if (std::string_view(e.what()).rfind(ctx.file, 0) == 0) throw;
            throw ContentError(ctx.error(info.name + "." + key + ": " + e.what()));
        } catch (const std::exception& e) {
            throw ContentError(
                ctx.error(info.name + "." + key + ": bad value " + it->dump() + " (" + e.what() + ")"));
        }
        if (!ok) throw ContentError(ctx.error(info.name + ": unknown field '" + key + "'"));
    }
}

static Component& addComponentDesc(GameObject& obj, const nlohmann::json& cd, LoadContext& ctx) {
    // A description that is not an object also yields end(), so one test covers both that and a
    // missing type.
    const auto t = cd.is_object() ? cd.find("type") : cd.end();
    if (t == cd.end() || !t->is_string()) throw ContentError(ctx.error("a component needs a \"type\""));
    const std::string& type = t->get_ref<const std::string&>();
    const ComponentInfo* info = Registry::instance().find(type);
    if (!info) throw ContentError(ctx.error("unknown component class '" + type + "'"));
    // While the object is unbuilt, registerComponent() holds back onEnable() and awake(), so the
    // fields below are set before either runs.
    Component& comp = obj.addComponent(*info);
    applyComponentDesc(comp, cd, ctx);
    return comp;
}

// Lists the prefabs being built, outermost first. closing adds the name that would close a loop,
// as in a -> b -> a.
std::string Engine::prefabChainText(const std::string& closing) const {
    if (prefabChain_.empty()) return "";
    std::string s = " (prefabs ";
    auto file = [&](const std::string& p) {
        return (resources_.contentDir() / "prefabs" / (p + ".json")).string();
    };
    for (std::size_t i = 0; i < prefabChain_.size(); ++i)
        s += (i ? " -> " : "") + file(prefabChain_[i]);
    if (!closing.empty()) s += " -> " + file(closing);
    return s + ")";
}

// Builds one object with its subtree, parents before children, and adds each new object to
// created. Nothing is registered or woken here; the caller must run finishBuild(), or discard() on
// failure.
GameObject& Engine::build(const nlohmann::json& d, GameObject* parent, LoadContext& ctx,
                          std::vector<GameObject*>& created, const nlohmann::json* nameOverride) {
    if (!d.is_object()) throw ContentError(ctx.error("an object must be a JSON object"));
    // The destructor counts down on exceptions too, so a failed load does not use up depth for the
    // next. An object that includes a prefab takes two levels, its own and that of the prefab's
    // root.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } depthGuard(buildDepth_);
    if (buildDepth_ > kMaxObjectDepth)
        throw ContentError(ctx.error("objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                                     " levels" + prefabChainText()));
    std::string savedPath = ctx.objectPath;
    // pathOf tells which object objectPath describes. When that is the parent, its path is reused
    // instead of being put together again from the hierarchy.
    const GameObject* savedPathOf = ctx.pathOf;
    std::string builtPath;
    const std::string& parentPath =
        !parent || ctx.pathOf == parent ? savedPath : (builtPath = parent->path());
    auto nowAt = [&](const GameObject& o) {
        ctx.objectPath = parent ? parentPath + "/" + o.name() : o.name();
        ctx.pathOf = &o;
    };
    const ObjectKeys keys = objectKeys(d);
    // The name an including object gives a prefab's root wins over the root's own. Errors about this object
    // name it, even before it exists.
    const nlohmann::json* nameDesc = nameOverride ? nameOverride : keys.name;
    // The name shown in errors falls back in steps: given name, prefab name, then "Object". So
    // {"prefab": "Tree"} appears as "Tree" until its root exists.
    std::string shownName = nameDesc && nameDesc->is_string() ? nameDesc->get<std::string>() : "";
    if (shownName.empty() && keys.prefab && keys.prefab->is_string())
        shownName = keys.prefab->get<std::string>();
    if (shownName.empty()) shownName = "Object";
    ctx.objectPath = parent ? parentPath + "/" + shownName : shownName;
    ctx.pathOf = nullptr;
    if (keys.unknown) throw ContentError(ctx.error("unknown object key '" + *keys.unknown + "'"));

    GameObject* obj = nullptr;
    if (keys.prefab) {
        std::string prefab = json::string(*keys.prefab, ctx, "prefab");
        // The chain holds only prefabs being built right now. Using a prefab twice side by side is
        // fine; a including b including a is refused, as it would never end.
        if (std::find(prefabChain_.begin(), prefabChain_.end(), prefab) != prefabChain_.end())
            throw ContentError(
                ctx.error("prefab '" + prefab + "' includes itself" + prefabChainText(prefab)));
        struct ChainGuard {
            std::vector<std::string>& chain;
            ChainGuard(std::vector<std::string>& c, const std::string& p) : chain(c) { chain.push_back(p); }
            ~ChainGuard() { chain.pop_back(); }
        } chainGuard(prefabChain_, prefab);
        const nlohmann::json* found = nullptr;
        try {
            found = &resources_.prefab(prefab);
        } catch (const ContentError& e) {
            throw ContentError(ctx.error(e.what()));
        }
        const nlohmann::json& pd = *found;
        // Errors inside the prefab should name the prefab's file, so it gets a context of its own.
        LoadContext pctx{*this, resources_.prefabFile(prefab), ""};
        if (!pd.is_object() || !pd.contains("root"))
            throw ContentError(pctx.error("a prefab needs a \"root\" object"));
        // Built from the shared document, not a copy: a copy of a prefab's tree cost more than building it.
        obj = &build(pd["root"], parent, pctx, created, nameDesc);
        // Set after the nested build, so when the root of prefab A itself includes B, the shared
        // object ends up labelled A.
        obj->prefab_ = prefab;
        nowAt(*obj);
        // Applied after the prefab's own values, so the including object's values win.
        applyTransform(*obj, keys, ctx);
        if (keys.overrides) {
            for (auto it = keys.overrides->begin(); it != keys.overrides->end(); ++it) {
                // An empty key addresses the prefab's root; other keys are child paths.
                GameObject* target = it.key().empty() ? obj : obj->findChild(it.key());
                if (!target) throw ContentError(ctx.error("override for missing child '" + it.key() + "'"));
                LoadContext octx{*this, ctx.file, target->path()};
                const ObjectKeys ok = objectKeys(it.value());
                applyTransform(*target, ok, octx);
                if (ok.components) {
                    // Here components are keyed by class name, not listed: {"Light": {...}}
                    // changes the existing Light, or adds one if there is none.
                    for (auto ct = ok.components->begin(); ct != ok.components->end(); ++ct) {
                        Component* comp = target->getComponent(ct.key());
                        if (!comp)
                            comp = &addComponentDesc(*target, nlohmann::json{{"type", ct.key()}}, octx);
                        applyComponentDesc(*comp, ct.value(), octx);
                    }
                }
            }
        }
    } else {
        std::string name = nameDesc ? json::string(*nameDesc, ctx, "name") : std::string("Object");
        // created is shared by the whole load, so this limits the total. Nested prefabs multiply
        // fast: two children per level over 20 levels already make over a million objects.
        if (created.size() >= kMaxBuiltObjects)
            throw ContentError(ctx.error("expands to more than " + std::to_string(kMaxBuiltObjects) +
                                         " objects" + prefabChainText()));
        obj = &newObject(name, parent);
        // Recorded before any field is read, so an error in the next lines still lets discard()
        // remove the object.
        created.push_back(obj);
        if (obj->name() == shownName)
            ctx.pathOf = obj; // the path already names it
        else
            nowAt(*obj);
        applyTransform(*obj, keys, ctx);
    }
    // For a prefab, these components and children are added on top of what its root already has.
    if (keys.components) {
        if (!keys.components->is_array()) throw ContentError(ctx.error("\"components\" must be an array"));
        for (auto& cd : *keys.components)
            addComponentDesc(*obj, cd, ctx);
    }
    if (keys.children) {
        if (!keys.children->is_array()) throw ContentError(ctx.error("\"children\" must be an array"));
        for (auto& ch : *keys.children)
            build(ch, obj, ctx, created);
    }
    // Restored for the next sibling, whose path starts from the same parent.
    ctx.objectPath = savedPath;
    ctx.pathOf = savedPathOf;
    return *obj;
}

// ---- physics

std::optional<RaycastHit> Engine::raycast(const Ray& ray) const {
    // Keeps the nearest hit; at equal distances the collider earlier in the list stays.
    std::optional<RaycastHit> best;
    for (auto* c : colliders_) {
        // A collider switched off since the last collect() leaves a null slot.
        if (!c) continue;
        if (auto d = c->intersect(ray)) {
            if (!best || *d < best->distance) {
                best = RaycastHit{c, &c->gameObject(), *d, ray.origin + ray.direction * *d};
            }
        }
    }
    return best;
}

// ---- frames

void Engine::frame() {
    if (!pendingScene_.empty()) {
        // A load asked for between frames happens before the frame runs.
        std::string s;
        // Emptied before the load, so a failing scene is not tried again on the next frame and a
        // request made during the load is kept.
        s.swap(pendingScene_);
        doLoadScene(s);
    }
    inFrame_ = true;
    float dt = fixedDelta_;
    // An injected step goes into clockBase_ and does not count as a fixed frame: 10 frames at 0.02
    // and one injected 0.1 give 0.3.
    if (injectedPos_ < injected_.size()) {
        dt = injected_[injectedPos_++];
        clockBase_ += double(dt);
    } else {
        ++fixedFrames_;
    }
    deltaTime_ = dt;
    updateClock();
    ++frameCount_;

    feed_.beginFrame(touches_, backDown_);
    for (const Touch& t : touches_)
        if (t.phase == TouchPhase::Began) {
            // A ring of the latest touch starts; once full, the oldest is overwritten.
            landings_[nextLanding_] = Landing{t.position, time_};
            nextLanding_ = (nextLanding_ + 1) % kLandings;
        }

    // Start-up calls, in file order, for behaviours that have not had their first frame.
    const std::size_t n = behaviours_.size();
    if (startsPending_) {
        // Cleared before the walk, so a behaviour added or enabled by start() raises it again for
        // the next frame.
        startsPending_ = false;
        for (std::size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            // A woken but disabled behaviour is passed over; registerLive() raises startsPending_
            // again when it is enabled.
            if (b && !b->started_ && b->awoken_ && b->live_ && !b->destroyed_) {
                b->started_ = true;
                b->start();
            }
        }
    }

    // Runs after start() and before update(), so widgets are handled before behaviours update in
    // the same frame.
    widgetInput_.process(*this, touches_);

    // n was taken before the start calls, so behaviours added during this frame wait for the next
    // one, in either direction.
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = reverse_ ? n - 1 - k : k;
        Behaviour* b = behaviours_[i];
        // Tested again for each entry, because an earlier update may have disabled or destroyed
        // this one.
        if (b && b->started_ && b->live_ && !b->destroyed_) b->update();
    }

    for (std::size_t i = 0; i < animations_.size(); ++i)
        if (auto* a = animations_[i]) a->advance(dt);

    mixer_.advance(dt);

    for (auto& h : hooks_)
        h(*this);
    // inFrame_ is still set here, so a scene requested with loadSceneImmediate() while another
    // loads waits for the next frame.
    endOfFrame();
    inFrame_ = false;
}

// Collects names and asks for them two frames later. Calls in frame 10 share the target 12; a call
// in frame 11 aims at 13, which starts a new list.
void Engine::prefetchScene(const std::string& name) {
    resources_.prefetch().prepare();
    // Names given in a new frame start a new list.
    if (!prefetchPending_ || prefetchAt_ != frameCount_ + 2) prefetchCount_ = 0;
    // Names beyond the array's size are dropped.
    if (prefetchCount_ < int(prefetchScenes_.size())) prefetchScenes_[std::size_t(prefetchCount_++)] = name;
    prefetchAt_ = frameCount_ + 2;
    prefetchPending_ = true;
}

void Engine::prefetchRoute(std::vector<std::string> scenes) {
    resources_.prefetch().route(std::move(scenes));
}

void Engine::endOfFrame() {
    collect();
    // Asked again next frame if the reader was busy with its lock.
    if (prefetchPending_ && frameCount_ >= prefetchAt_)
        prefetchPending_ = !resources_.prefetch().scenes(prefetchScenes_.data(), prefetchCount_);
    // Last, when no list is being walked any more and the scene can be replaced.
    if (!pendingScene_.empty()) {
        std::string s;
        s.swap(pendingScene_);
        doLoadScene(s);
    }
}

} // namespace voltikon
