#pragma once
// The engine core every backend shares: scene graph, behaviours, clock, random, touches, ray casts,
// animation, audio mixing, widgets, resources and screen. Backends only feed input and consume output.
#include "voltikon/platform/Animation.h"
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/GameObject.h"
#include "voltikon/platform/Input.h"
#include "voltikon/platform/Render.h"
#include "voltikon/platform/Resources.h"
#include "voltikon/platform/StringMap.h"
#include "voltikon/platform/Widgets.h"
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace voltikon {

// Seedable generator with the two draws the game uses.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    // Uniform float in [lo, hi], both bounds included.
    float range(float lo, float hi);
    // Uniform integer in [lo, hi); lo when hi <= lo.
    int range(int lo, int hi);
    std::uint32_t nextU32();

  private:
    std::uint64_t s_[2]{};
};

struct Screen {
    int width = 1080;
    int height = 1920;
    Rect safeArea{{0.0f, 0.0f}, {1080.0f, 1920.0f}};
    void setSize(int w, int h) {
        width = w;
        height = h;
        safeArea = Rect{{0.0f, 0.0f}, {float(w), float(h)}};
    }
};

// What the game may ask of the operating system, through the engine.
class Os {
  public:
    virtual ~Os() = default;
    // Two-letter ISO 639-1 code of the system language ("en", "hu", "el", ...).
    std::string systemLanguage = "en";
    std::filesystem::path persistentDataPath;
    // The links opened: how many, and the last one, whose room is kept so that opening a link (a button in
    // a frame) allocates nothing.
    std::size_t openedUrlCount = 0;
    std::string lastOpenedUrl;
    Os() { lastOpenedUrl.reserve(512); }
    bool quitRequested = false;
    void openUrl(const std::string& url);
    void quit() { quitRequested = true; }
    // Backends open links with the platform's own opener; the headless one only records them.
    std::function<void(const std::string&)> urlOpener;
    // A vibration pattern in milliseconds, on and off in turn (on first). Backends with a vibrator play it;
    // the last one is kept, with a count, for tests.
    std::function<void(std::span<const int>)> vibrator;
    static constexpr std::size_t kMaxVibration = 8;
    std::array<int, kMaxVibration> lastVibration{};
    std::size_t lastVibrationSize = 0;
    std::size_t vibrationCount = 0;
    void vibrate(std::span<const int> pattern);
    // Game code calls savedFile after replacing a file in the data folder; the backend makes it durable.
    std::function<void(const std::filesystem::path&)> fileSaved;
    void savedFile(const std::filesystem::path& file) {
        if (fileSaved) fileSaved(file);
    }
    // Game code that writes data-folder files on a thread of its own sets this to wait for them; whoever
    // looks at those files (a script's file check, a program's end) calls filesSettled first.
    std::function<void()> settleFiles;
    void filesSettled();
    // The same for one file, for a check of whether it exists: settleFile may wait only as long as that
    // can still change. Without it, all files are settled.
    std::function<void(const std::filesystem::path&)> settleFile;
    void fileSettled(const std::filesystem::path& file);
    // The system asks for less motion (the browser's prefers-reduced-motion, a setting or an environment
    // flag natively): the effects that are only looks (ripples, pulsing glows) hold still.
    bool reducedMotion = false;
    // Wall time spent in filesSettled, for a runner's frame statistics; game code never reads it.
    double settleSeconds = 0;
};

struct EngineConfig {
    std::filesystem::path contentDir = VOLTIKON_CONTENT_DIR;
    float fixedDeltaTime = 1.0f / 60.0f;
    std::uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

// Per-frame observer (trace writers, tests checking call order).
using FrameHook = std::function<void(Engine&)>;

class Engine {
  public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Scenes
    // Deferred to the end of the current frame (or to the next frame() when called between frames).
    void loadScene(const std::string& name);
    // Loads now; for runners before the first frame.
    void loadSceneImmediate(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // A scene the game expects to load soon, named while the current one loads or starts (up to three, the
    // nearest first): their files are parsed ahead, from the current scene's second frame on (the first is
    // left alone), away from the frames. Only a hint: nothing the game does changes with it.
    void prefetchScene(const std::string& name);
    // The scenes a player that knows its way will load, in order (the complete run): their files are
    // parsed ahead whenever the game's own hints leave time, from now on. Only a hint, as above; allocates.
    void prefetchRoute(std::vector<std::string> scenes);
    // Creates the objects of a prefab under a parent (nullptr: at the root) and initialises them.
    GameObject& instantiate(const std::string& prefab, GameObject* parent = nullptr);
    // Builds objects from JSON as a scene file would (tests and tools).
    GameObject& instantiateJson(const nlohmann::json& objectDesc, GameObject* parent,
                                const std::string& where);
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);

    // Finds a live object by name or slash-separated path, in the loaded scene and the surviving objects.
    GameObject* find(std::string_view nameOrPath) const;
    // As find, but a missing object is a content error naming the path.
    GameObject& require(std::string_view nameOrPath) const;
    template <class T> T& requireComponent(std::string_view nameOrPath) const {
        return require(nameOrPath).requireComponent<T>();
    }
    std::vector<GameObject*> rootObjects() const;

    void destroy(GameObject& obj);
    void destroy(Component& c);

    // ---- Clock
    // The clock is kept exactly (fixed-step frames are counted, other steps summed in double precision);
    // game code sees it in single precision, rounded from the exact value each frame, so it never drifts
    // and never stops advancing however long the game runs.
    float time() const { return time_; }
    double exactTime() const { return exactTime_; }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    void setFixedDeltaTime(float dt);
    float fixedDeltaTime() const { return fixedDelta_; }
    // Moves the clock on by whole fixed-step frames without running them, as if that many idle frames had
    // passed: long-run tests reach days of game time in no time. Between frames only.
    void skipFrames(std::uint64_t frames);
    // Frame times to use instead of the fixed step, in order (tests).
    void injectSteps(std::vector<float> steps);

    Random& random() { return random_; }

    // ---- Input
    InputFeed& inputFeed() { return feed_; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool backKeyDown() const { return backDown_; }
    // Where and when the last few fingers landed, as the frames saw them (several frames may run between
    // two pictures): the renderer draws a ripple for each. Nothing in the game reads them.
    struct Landing {
        Vec2 position{0.0f};
        float time = -1e9f;
    };
    static constexpr std::size_t kLandings = 8;
    const std::array<Landing, kLandings>& landings() const { return landings_; }

    // ---- Physics
    std::optional<RaycastHit> raycast(const Ray& ray) const;
    std::size_t colliderCount() const { return colliders_.size(); }

    // ---- Subsystems
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Os& os() { return os_; }
    Resources& resources() { return resources_; }
    AudioMixer& mixer() { return mixer_; }
    Camera* mainCamera() const;

    // ---- Frames
    // Runs one frame: input, start-up calls, widget input, frame calls, animation, audio, deferred work.
    void frame();
    // Frame calls in reverse file order (every rule must hold in either order).
    void setReverseOrder(bool r) { reverse_ = r; }
    bool reverseOrder() const { return reverse_; }
    void addFrameHook(FrameHook h) { hooks_.push_back(std::move(h)); }
    // Called as a scene load begins (false) and ends (true): a load runs after the frame that asked for it
    // has done its work and called its hooks, so runners can time loads apart from frames.
    void addLoadHook(std::function<void(Engine&, bool finished)> h) { loadHooks_.push_back(std::move(h)); }

    // Behaviours in call order (file order), for tracing and inspection.
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    // Objects lists used by backends to draw.
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<TextMesh*>& textMeshes() const { return textMeshes_; }

    // ---- Internal registration (components call these)
    void registerComponent(Component& c);
    void registerLive(Component& c, bool live);
    void objectActivated(GameObject& obj);

  private:
    friend class GameObject;
    void endOfFrame();
    void updateClock();
    void doLoadScene(const std::string& name);
    void reserveMembership();
    static void classify(Component& c);
    void destroyNow(GameObject* obj);
    void unindex(GameObject& obj);
    void awakeAll(const std::vector<GameObject*>& created);
    void awakeObject(GameObject& obj);
    GameObject& newObject(const std::string& name, GameObject* parent);
    void discard(const std::vector<GameObject*>& created);
    GameObject& build(const nlohmann::json& desc, GameObject* parent, struct LoadContext& ctx,
                      std::vector<GameObject*>& created, const nlohmann::json* nameOverride = nullptr);
    void finishBuild(std::vector<GameObject*>& created);
    std::string prefabChainText(const std::string& closing = "") const;
    void collect();

    EngineConfig cfg_;
    Resources resources_;
    Screen screen_;
    Os os_;
    Random random_;
    AudioMixer mixer_;
    InputFeed feed_;
    WidgetInput widgetInput_;

    // Looked up by string_view, so a lookup in a frame call allocates nothing.
    std::vector<std::unique_ptr<GameObject>> objects_;
    StringMap<std::vector<GameObject*>> nameIndex_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> startQueue_;
    std::vector<BoxCollider*> colliders_;
    std::vector<Animation*> animations_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<Canvas*> canvases_;
    std::vector<TextMesh*> textMeshes_;
    std::vector<Component*> widgets_; // buttons and sliders, for hit-testing
    std::vector<FrameHook> hooks_;
    std::vector<std::function<void(Engine&, bool)>> loadHooks_;
    bool needCollect_ = false;
    // Set when a behaviour may have become ready for its start-up call, so that frames without one skip the
    // loop over every behaviour.
    bool startsPending_ = true;

    // While building: the prefabs being expanded (outermost first) and how deep the objects are nested, so
    // that a prefab that includes itself or an absurdly deep tree is a content error, not a stack overflow.
    std::vector<std::string> prefabChain_;
    int buildDepth_ = 0;

    std::string activeScene_;
    std::string pendingScene_;
    std::uint64_t nextSerial_ = 1;

    float time_ = 0.0f;
    double exactTime_ = 0.0;
    double clockBase_ = 0.0;        // injected steps and fixed steps of an earlier frame time
    std::uint64_t fixedFrames_ = 0; // fixed steps since clockBase_
    float deltaTime_ = 0.0f;
    float fixedDelta_ = 1.0f / 60.0f;
    std::vector<float> injected_;
    std::size_t injectedPos_ = 0;
    std::uint64_t frameCount_ = 0;
    std::array<std::string, 3> prefetchScenes_; // handed to the resources at frame prefetchAt_
    int prefetchCount_ = 0;
    std::uint64_t prefetchAt_ = 0;
    bool prefetchPending_ = false;
    bool inFrame_ = false;
    bool reverse_ = false;

    std::vector<Touch> touches_;
    bool backDown_ = false;
    std::array<Landing, kLandings> landings_{};
    std::size_t nextLanding_ = 0;

    friend class WidgetInput;
    friend class Animation;
};

// While building objects from JSON: where we are, for error messages.
// Deepest nesting of objects a scene may build (prefabs included); real content stays far below it.
inline constexpr int kMaxObjectDepth = 64;
// Most objects one scene load or one instantiation may build (prefabs included). The biggest level has a few
// hundred; prefabs that each hold several of the next would otherwise expand without end for all practical
// purposes (ten levels of ten make ten billion).
inline constexpr std::size_t kMaxBuiltObjects = 20000;
// Largest angle a scene or clip may give, in degrees (a hundred turns): far beyond what content turns, and
// far below where a float loses whole degrees.
inline constexpr double kMaxAngleDegrees = 36000.0;

struct LoadContext {
    Engine& engine;
    std::string file;
    std::string objectPath;
    // The object objectPath is the path of, when it is one: its children start from it instead of
    // joining their parents' names again.
    const GameObject* pathOf = nullptr;
    std::string error(const std::string& msg) const;
};

} // namespace voltikon
