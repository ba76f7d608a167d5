#include "voltikon/platform/Resources.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Synth.h"
#include "ContentPrefetch.h"
#include "JsonUtil.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace voltikon {

std::uintmax_t requireContentFile(const std::filesystem::path& file, const std::string& what) {
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (st.type() == std::filesystem::file_type::not_found)
        throw ContentError("missing " + what + " (looked for " + file.string() + ")");
    if (ec) throw ContentError(file.string() + ": cannot be read: " + ec.message());
    if (st.type() != std::filesystem::file_type::regular)
        throw ContentError(file.string() + ": not a regular file (" + what + ")");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw ContentError(file.string() + ": cannot be read: " + ec.message());
    if (size > kMaxContentFileBytes)
        throw ContentError(file.string() + ": " + std::to_string(size) + " bytes, more than the " +
                           std::to_string(kMaxContentFileBytes) + " a content file may have");
    return size;
}

Resources::Resources(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)), prefetch_(std::make_unique<ContentPrefetch>(contentDir_)) {}

const nlohmann::json& Resources::json(const std::filesystem::path& file, const std::string& what) {
    const std::string key = file.string();
    auto it = files_.find(key);
    if (it != files_.end()) return it->second;
    // Parsed ahead while the scene before played, or now.
    std::optional<nlohmann::json> ahead = prefetch_->take(key);
    nlohmann::json j = ahead ? std::move(*ahead) : readContentJson(file, what);
    return files_.emplace(key, std::move(j)).first->second;
}

void Resources::forgetFiles() {
    files_.clear();
    prefabs_.clear();
    materials_.clear();
    pictures_.clear();
    animClips_.clear();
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
    clip->ducksMusic = plan->ducksMusic();
    if (renderAtOnce_)
        clip->setSamples(plan->render());
    else if (renderSounds_)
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

void Resources::renderSoundsAtOnce() {
    renderAtOnce_ = true;
    for (auto& [clip, plan] : unrendered_)
        clip->setSamples(plan->render());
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
    m->path = path;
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

namespace {

// Reads a picture recipe's size, building no document and stopping once both are read (recipes start with
// them; a hint's drawing runs to tens of kilobytes): the headless game needs only the size, and a backend
// that draws the picture parses and checks the whole recipe then, as --check-content does for every picture.
struct PictureSize {
    using json = nlohmann::json;
    int depth = 0;
    const char* pending = nullptr; // the top-level key whose value comes next
    int width = 0, height = 0;
    bool haveWidth = false, haveHeight = false;
    std::string error;

    void take(double v) {
        if (pending == nullptr) return;
        const int n = static_cast<int>(std::clamp(v, -1.0, 1.0e9));
        if (pending[0] == 'w') {
            width = n;
            haveWidth = true;
        } else {
            height = n;
            haveHeight = true;
        }
    }
    bool done() const { return haveWidth && haveHeight; }
    bool value() {
        pending = nullptr;
        return !done();
    }
    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(json::number_integer_t v) {
        take(static_cast<double>(v));
        return value();
    }
    bool number_unsigned(json::number_unsigned_t v) {
        take(static_cast<double>(v));
        return value();
    }
    bool number_float(json::number_float_t v, const json::string_t&) {
        take(v);
        return value();
    }
    bool string(json::string_t&) { return value(); }
    bool binary(json::binary_t&) { return value(); }
    bool start_object(std::size_t) {
        pending = nullptr;
        ++depth;
        return true;
    }
    bool end_object() {
        --depth;
        return value();
    }
    bool start_array(std::size_t) {
        pending = nullptr;
        ++depth;
        return true;
    }
    bool end_array() {
        --depth;
        return value();
    }
    bool key(json::string_t& k) {
        pending = depth != 1 ? nullptr : k == "width" ? "width" : k == "height" ? "height" : nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        error = e.what();
        return false;
    }
};

} // namespace

PictureRef Resources::picture(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    const auto file = contentDir_ / "pictures" / (path + ".json");
    requireContentFile(file, "picture '" + path + "'");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError("missing picture '" + path + "' (looked for " + file.string() + ")");
    // The size comes first in a picture file: its head is read, and the whole file only when the size is
    // not in it (or the file is broken, so that the error is the one the whole file gives).
    std::string text(4096, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    // A head cut inside a number would read as a shorter number: it ends at its last line break.
    std::string tail;
    if (!in.eof()) {
        const auto cut = text.rfind('\n');
        tail = text.substr(cut == std::string::npos ? 0 : cut + 1);
        text.resize(cut == std::string::npos ? 0 : cut + 1);
    }
    PictureSize size;
    bool parsed = nlohmann::json::sax_parse(text, &size, nlohmann::json::input_format_t::json, true,
                                            /*ignore_comments=*/true);
    if (!parsed && !size.done() && !in.eof()) {
        std::ostringstream rest;
        rest << in.rdbuf();
        text += tail;
        text += std::move(rest).str();
        size = PictureSize{};
        parsed = nlohmann::json::sax_parse(text, &size, nlohmann::json::input_format_t::json, true,
                                           /*ignore_comments=*/true);
    }
    if (!parsed && !size.done()) throw ContentError(file.string() + ": not valid JSON: " + size.error);
    auto p = std::make_shared<Picture>();
    p->path = path;
    p->width = size.width;
    p->height = size.height;
    if (p->width <= 0 || p->height <= 0)
        throw ContentError(file.string() + ": needs a positive width and height");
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
Resources::PrefabEntry& Resources::prefabEntry(const std::string& name) {
    auto it = prefabs_.find(name);
    if (it == prefabs_.end())
        it = prefabs_.emplace(name, PrefabEntry{(contentDir_ / "prefabs" / (name + ".json")).string()}).first;
    return it->second;
}
const nlohmann::json& Resources::prefab(const std::string& name) {
    PrefabEntry& e = prefabEntry(name);
    // The document lives in files_, whose entries stay where they are.
    if (!e.doc) e.doc = &json(e.file, "prefab '" + name + "'");
    return *e.doc;
}
const std::string& Resources::prefabFile(const std::string& name) {
    return prefabEntry(name).file;
}
bool Resources::sceneExists(const std::string& name) const {
    // Whatever is there counts, a symlink loop included: loading it names what is wrong with it.
    std::error_code ec;
    return std::filesystem::symlink_status(contentDir_ / "scenes" / (name + ".json"), ec).type() !=
           std::filesystem::file_type::not_found;
}
std::vector<std::string> Resources::sceneNames() const {
    std::vector<std::string> v;
    for (auto& e : std::filesystem::directory_iterator(contentDir_ / "scenes"))
        if (e.path().extension() == ".json") v.push_back(e.path().stem().string());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace voltikon
