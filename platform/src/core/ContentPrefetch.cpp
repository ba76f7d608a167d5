#include "ContentPrefetch.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Resources.h"
#include <fstream>

#if !(defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#endif
#include <vector>

namespace voltikon {

namespace {

#ifdef __linux__
// Reading ahead uses only time no one else wants: at normal priority, sharing a core with the game's thread
// cost a frame a whole time slice now and then. Even at idle priority, a thread picked on the game's core
// keeps it for a whole scheduler tick (inside the first level's load, on two cores), and a new thread placed
// there first waits behind the game for a tick before it begins. So it
// is set before it first runs, and kept off the game's core where it may run elsewhere; `run` also gives
// the core back after each file.
void keepAside(pthread_t thread) {
    sched_param idle{};
    pthread_setschedparam(thread, SCHED_IDLE, &idle);
    cpu_set_t cores;
    const int game = sched_getcpu();
    if (game >= 0 && pthread_getaffinity_np(thread, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1 &&
        CPU_ISSET(game, &cores)) {
        CPU_CLR(game, &cores);
        pthread_setaffinity_np(thread, sizeof cores, &cores);
    }
}
#endif

// Whether arrays and objects nest deeper than `limit` in JSON text (strings and comments skipped). A scan of
// the text costs far less than a parser callback at every value.
bool nestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

nlohmann::json readContentJson(const std::filesystem::path& file, const std::string& what) {
    const std::string key = file.string();
    requireContentFile(file, what);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError("missing " + what + " (looked for " + key + ")");
    // Parsed from memory: the stream reader takes a virtual call a character, the text parser none. Read in
    // one piece of the file's size, not grown through a string stream.
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(std::size_t(size));
        in.read(text.data(), size);
        text.resize(std::size_t(in.gcount()));
    }
    // Content is a few levels deep; a file nested far deeper is a mistake (or a prefab written out of a
    // loop) that would otherwise exhaust the stack of whatever walks it recursively.
    if (nestedDeeperThan(text, kMaxJsonDepth))
        throw ContentError(key + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(key + ": not valid JSON: " + e.what());
    }
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)

struct ContentPrefetch::State {};
ContentPrefetch::ContentPrefetch(std::filesystem::path) {}
ContentPrefetch::~ContentPrefetch() = default;
void ContentPrefetch::prepare() {}
bool ContentPrefetch::scenes(const std::string*, int) {
    return true;
}
void ContentPrefetch::route(std::vector<std::string>) {}
std::optional<nlohmann::json> ContentPrefetch::take(const std::string&) {
    return std::nullopt;
}
void ContentPrefetch::waitIdle() {}

#else

struct ContentPrefetch::State {
    std::filesystem::path dir;
    std::mutex m;
    std::condition_variable changed;
    std::array<std::string, kMaxScenes> wanted; // the scenes asked for and not yet begun
    int wantedCount = 0;
    bool working = false;
    bool stop = false;
    std::string busy;       // the file being parsed now
    bool busyTaken = false; // the game parsed `busy` itself meanwhile: the worker's copy is dropped
    std::atomic<bool> prepared{false};
    std::unordered_map<std::string, nlohmann::json> ready;
    // Files parsed ahead, taken, or being parsed: none is parsed twice, and none the game already parsed.
    std::unordered_set<std::string> seen;
    // The folders whose files a scene names, with the names of their files ("Sounds/button_01").
    static constexpr std::array<const char*, 4> kFolders{"prefabs", "clips", "materials", "sounds"};
    std::array<std::unordered_set<std::string>, kFolders.size()> names;
    bool listed = false;
    std::vector<std::string> route; // scenes to read once the asks are done, in order
    std::size_t routeNext = 0;
    std::thread thread;
    bool noThread = false; // the system would not start one

    void list() {
        listed = true;
        for (std::size_t f = 0; f < kFolders.size(); ++f) {
            const auto root = dir / kFolders[f];
            std::error_code ec;
            for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
                 it.increment(ec)) {
                if (it->path().extension() != ".json") continue;
                auto rel = it->path().lexically_relative(root);
                rel.replace_extension();
                names[f].insert(rel.generic_string());
            }
        }
    }

    // Queues the files a document names, by the same paths the resource cache asks for them.
    void named(const nlohmann::json& j, std::deque<std::filesystem::path>& files) const {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            for (std::size_t f = 0; f < kFolders.size(); ++f)
                if (names[f].count(s)) files.push_back(dir / kFolders[f] / (s + ".json"));
        } else if (j.is_structured()) {
            for (const auto& v : j)
                named(v, files);
        }
    }

    // One ask's scene, and then the files it names as they are found.
    using Task = std::deque<std::filesystem::path>;

    void run() {
        std::unique_lock lock(m);
        // Newest first: an ask goes before what is left of older asks, and those before the route.
        std::deque<Task> tasks;
        for (;;) {
            changed.wait(lock, [&] { return stop || wantedCount > 0 || routeNext < route.size(); });
            if (stop) return;
            for (int i = wantedCount; i-- > 0;)
                tasks.push_front(Task{dir / "scenes" / (wanted[std::size_t(i)] + ".json")});
            wantedCount = 0;
            working = true;
            lock.unlock();
            if (!listed) list();
            lock.lock();
            while (!stop && wantedCount == 0) {
                if (tasks.empty()) {
                    if (routeNext >= route.size()) break;
                    tasks.push_back(Task{dir / "scenes" / (route[routeNext++] + ".json")});
                }
                Task& task = tasks.front();
                const std::filesystem::path file = std::move(task.front());
                task.pop_front();
                std::string key = file.string();
                if (!seen.insert(key).second) {
                    if (task.empty()) tasks.pop_front();
                    continue;
                }
                busy = key;
                lock.unlock();
                std::optional<nlohmann::json> doc;
                try {
                    doc = readContentJson(file, key);
                    named(*doc, task);
                } catch (...) {
                    // The load reads it again and reports what is wrong with it.
                    doc.reset();
                }
                std::this_thread::yield(); // see keepAside
                lock.lock();
                if (task.empty()) tasks.pop_front();
                busy.clear();
                if (busyTaken) doc.reset();
                busyTaken = false;
                if (doc) ready.emplace(std::move(key), std::move(*doc));
                changed.notify_all();
            }
            working = false;
            changed.notify_all();
        }
    }
};

ContentPrefetch::ContentPrefetch(std::filesystem::path contentDir) : s_(std::make_unique<State>()) {
    s_->dir = std::move(contentDir);
    for (auto& w : s_->wanted)
        w.reserve(64);
}

ContentPrefetch::~ContentPrefetch() {
    {
        std::lock_guard lock(s_->m);
        s_->stop = true;
    }
    s_->changed.notify_all();
    if (s_->thread.joinable()) s_->thread.join();
}

void ContentPrefetch::prepare() {
    if (s_->prepared.load(std::memory_order_acquire)) return;
    std::lock_guard lock(s_->m);
    if (!s_->thread.joinable() && !s_->noThread) {
        try {
            s_->thread = std::thread([s = s_.get()] { s->run(); });
#ifdef __linux__
            keepAside(s_->thread.native_handle());
#endif
        } catch (const std::system_error&) {
            // Only a hint: without a thread of its own nothing is parsed ahead, and the loads parse as
            // before.
            s_->noThread = true;
        }
    }
    s_->prepared.store(true, std::memory_order_release);
}

bool ContentPrefetch::scenes(const std::string* names, int count) {
    prepare();
    if (s_->noThread) return true;
    {
        // Never waits for the worker, which runs at idle priority and may hold the lock while others run.
        std::unique_lock lock(s_->m, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        // The newest names go first; those of an ask not yet begun move back, the oldest past the room
        // dropped. Swaps and assignments into kept room: nothing allocates.
        const int n = std::min(count, kMaxScenes);
        const int kept = std::min(s_->wantedCount, kMaxScenes - n);
        for (int i = kept; i-- > 0;)
            s_->wanted[std::size_t(i + n)].swap(s_->wanted[std::size_t(i)]);
        for (int i = 0; i < n; ++i)
            s_->wanted[std::size_t(i)].assign(names[i]);
        s_->wantedCount = n + kept;
    }
    s_->changed.notify_all();
    return true;
}

std::optional<nlohmann::json> ContentPrefetch::take(const std::string& file) {
    // Never waits for the worker: it runs at idle priority, so on a busy machine a wait for it (for the lock,
    // or for the file it is parsing) could last as long as others keep the cores. The caller parses instead;
    // a file the worker parses meanwhile is then parsed twice, and its copy never handed over.
    std::unique_lock lock(s_->m, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    if (s_->busy == file) {
        s_->busyTaken = true;
        return std::nullopt;
    }
    s_->seen.insert(file);
    auto it = s_->ready.find(file);
    if (it == s_->ready.end()) return std::nullopt;
    std::optional<nlohmann::json> doc(std::move(it->second));
    s_->ready.erase(it);
    return doc;
}

void ContentPrefetch::route(std::vector<std::string> scenes) {
    prepare();
    if (s_->noThread) return;
    {
        std::lock_guard lock(s_->m);
        s_->route.insert(s_->route.end(), std::make_move_iterator(scenes.begin()),
                         std::make_move_iterator(scenes.end()));
    }
    s_->changed.notify_all();
}

void ContentPrefetch::waitIdle() {
    std::unique_lock lock(s_->m);
    s_->changed.wait(
        lock, [&] { return s_->wantedCount == 0 && s_->routeNext == s_->route.size() && !s_->working; });
}

#endif

} // namespace voltikon
