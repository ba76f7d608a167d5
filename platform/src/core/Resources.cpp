#include "voltikon/platform/Resources.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Synth.h"
#include "JsonUtil.h"
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

namespace voltikon {

Resources::Resources(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

const nlohmann::json& Resources::json(const std::filesystem::path& file, const std::string& what) {
    std::string key = file.string();
    auto it = files_.find(key);
    if (it != files_.end()) return it->second;
    std::ifstream in(file);
    if (!in) throw ContentError("missing " + what + " (looked for " + key + ")");
    nlohmann::json j;
    // Content is a few levels deep; a file nested far deeper is a mistake (or a prefab written out of a
    // loop) that would otherwise exhaust the stack of whatever walks it recursively.
    bool tooDeep = false;
    auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        j = nlohmann::json::parse(in, limitDepth, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(key + ": not valid JSON: " + e.what());
    }
    if (tooDeep)
        throw ContentError(key + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return files_.emplace(key, std::move(j)).first->second;
}

// Renders clips one after another, in the order they were asked for, away from the frames.
class SoundWorker {
  public:
    using Job = std::pair<std::shared_ptr<AudioClip>, std::shared_ptr<const SoundRecipe>>;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads in this build: clips are rendered when asked for, which is at a scene's load.
    void add(Job job) {
        job.first->setSamples(job.second->render());
    }
    void waitIdle() {}
};
#else
    SoundWorker() : thread_([this] { run(); }) {}
    ~SoundWorker() {
        // A song half rendered is dropped rather than waited for: exiting must not wait for it.
        stop_.store(true);
        { std::lock_guard<std::mutex> lock(m_); }
        wake_.notify_all();
        thread_.join();
    }
    void add(Job job) {
        {
            std::lock_guard<std::mutex> lock(m_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lock(m_);
        idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_.load() || !jobs_.empty(); });
            if (stop_.load()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            std::vector<float> samples = job.second->render(&stop_);
            if (!stop_.load()) job.first->setSamples(std::move(samples));
            job = {};
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
#endif

Resources::~Resources() = default;

AudioClipRef Resources::audioClip(std::string_view path) {
    auto it = clips_.find(path);
    if (it != clips_.end()) return it->second;
    const std::string key(path);
    auto file = contentDir_ / "sounds" / (key + ".json");
    const nlohmann::json& recipe = json(file, "sound '" + key + "'");
    std::shared_ptr<const SoundRecipe> plan;
    try {
        plan = std::make_shared<const SoundRecipe>(recipe, kAudioSampleRate);
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        throw ContentError(file.string() + ": " + e.what());
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = key.substr(key.rfind('/') + 1);
    clip->sampleRate = kAudioSampleRate;
    clip->frames = plan->frames();
    if (renderSounds_)
        soundWorker_->add({clip, std::move(plan)});
    else
        unrendered_.emplace_back(clip, std::move(plan));
    return clips_.emplace(key, std::move(clip)).first->second;
}

void Resources::renderSounds(bool on) {
    if (on == renderSounds_) return;
    renderSounds_ = on;
    if (!on) return;
    if (!soundWorker_) soundWorker_ = std::make_unique<SoundWorker>();
    for (auto& job : unrendered_)
        soundWorker_->add(std::move(job));
    unrendered_.clear();
}

void Resources::waitForSounds() {
    if (soundWorker_) soundWorker_->waitIdle();
}

std::shared_ptr<const Material> Resources::material(const std::string& path) {
    auto it = materials_.find(path);
    if (it != materials_.end()) return it->second;
    auto file = contentDir_ / "materials" / (path + ".json");
    const nlohmann::json& j = json(file, "material '" + path + "'");
    auto m = std::make_shared<Material>();
    m->name = path.substr(path.rfind('/') + 1);
    try {
        for (auto i = j.begin(); i != j.end(); ++i) {
            if (i.key() == "colors")
                for (auto c = i->begin(); c != i->end(); ++c)
                    m->colors[c.key()] = json::vec4Plain(*c);
            else if (i.key() == "floats")
                for (auto c = i->begin(); c != i->end(); ++c)
                    m->floats[c.key()] = c->get<float>();
            else if (i.key() == "texture")
                m->texture = i->get<std::string>();
            else if (i.key() != "comment")
                throw std::invalid_argument("unknown key '" + i.key() + "'");
        }
    } catch (const std::exception& e) {
        throw ContentError(file.string() + ": " + e.what());
    }
    return materials_.emplace(path, std::move(m)).first->second;
}

const nlohmann::json& Resources::pictureRecipe(const std::string& path) {
    return json(contentDir_ / "pictures" / (path + ".json"), "picture '" + path + "'");
}

PictureRef Resources::picture(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    const nlohmann::json& r = pictureRecipe(path);
    auto p = std::make_shared<Picture>();
    p->path = path;
    p->width = r.value("width", 0);
    p->height = r.value("height", 0);
    if (p->width <= 0 || p->height <= 0)
        throw ContentError((contentDir_ / "pictures" / (path + ".json")).string() +
                           ": needs a positive width and height");
    return pictures_.emplace(path, std::move(p)).first->second;
}

AnimationClipRef Resources::animationClip(const std::string& name) {
    auto it = animClips_.find(name);
    if (it != animClips_.end()) return it->second;
    auto file = contentDir_ / "clips" / (name + ".json");
    auto clip = parseAnimationClip(json(file, "animation clip '" + name + "'"), file.string());
    return animClips_.emplace(name, std::move(clip)).first->second;
}

const nlohmann::json& Resources::scene(const std::string& name) {
    return json(contentDir_ / "scenes" / (name + ".json"), "scene '" + name + "'");
}
const nlohmann::json& Resources::prefab(const std::string& name) {
    return json(contentDir_ / "prefabs" / (name + ".json"), "prefab '" + name + "'");
}
bool Resources::sceneExists(const std::string& name) const {
    return std::filesystem::exists(contentDir_ / "scenes" / (name + ".json"));
}
std::vector<std::string> Resources::sceneNames() const {
    std::vector<std::string> v;
    for (auto& e : std::filesystem::directory_iterator(contentDir_ / "scenes"))
        if (e.path().extension() == ".json") v.push_back(e.path().stem().string());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace voltikon
