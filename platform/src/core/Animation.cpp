/*
 * Plays keyframe clips on an object and its children. parseAnimationClip() checks a JSON clip and
 * builds it, and addClip() keeps it in a state with its own time and playing flag. Loading finds
 * the object each track moves and caches it in that state. play() stops the other states, so at
 * most one clip plays at a time. advance() then moves the playing state's time on, wraps it by the
 * clip's mode and hands it to apply(), which samples every track and writes the result into
 * transforms, colours and alphas.
 */
#include "voltikon/platform/Animation.h"
#include "JsonUtil.h"
#include "voltikon/platform/Engine.h"
#include <cmath>

namespace voltikon {

// Outside its keys a track holds its first or last value; between two keys it blends in a straight
// line. With keys 0 at 0.2 s and 10 at 0.6 s, t = 0.3 gives u = 0.25 and the value 2.5. Rotations
// blend as plain degrees, so 0 to 720 makes two full turns.
Vec4 AnimTrack::sample(float t) const {
    if (keys.empty()) return Vec4(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key at or after t. Two inner keys at the same time make a jump: exactly on
    // that time the earlier one still holds, and just after it the blend starts from the later
    // one.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const AnimKey& a = keys[i - 1];
            const AnimKey& b = keys[i];
            float span = b.time - a.time;
            float u = span > 0 ? (t - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * u;
        }
    }
    return keys.back().value;
}

Animation::State* Animation::state(std::string_view name) {
    for (auto& s : states_)
        if (s.clip->name == name) return &s;
    return nullptr;
}
const Animation::State* Animation::state(std::string_view name) const {
    for (auto& s : states_)
        if (s.clip->name == name) return &s;
    return nullptr;
}

void Animation::addClip(AnimationClipRef c) {
    if (auto* s = state(c->name)) {
        // A clip of the same name replaces the old one but keeps the state's time and playing
        // flag. The targets belong to the old clip's tracks, so they are dropped and resolve()
        // finds them again.
        s->clip = std::move(c);
        s->targets.clear();
        return;
    }
    states_.push_back(State{std::move(c), 0.0f, false, {}, {}});
    // The first clip added becomes the default unless one is named already. A "defaultClip" in the
    // scene therefore wins whether it is read before or after "clips".
    if (defaultClip_.empty()) defaultClip_ = states_.back().clip->name;
}

bool Animation::hasClip(std::string_view name) const {
    return state(name) != nullptr;
}
// The pointer is borrowed from the state and may dangle once addClip() replaces that clip.
const AnimationClip* Animation::clip(std::string_view name) const {
    auto* s = state(name);
    return s ? s->clip.get() : nullptr;
}
const AnimationClip* Animation::defaultClip() const {
    return clip(defaultClip_);
}

bool Animation::play() {
    if (defaultClip_.empty())
        throw ContentError("animation player on '" + gameObject().path() + "' has no default clip");
    return play(defaultClip_);
}

// Returns true or throws. Playing a clip that already plays does not restart it; call rewind()
// first for that. A stopped clip starts from 0.
bool Animation::play(std::string_view name) {
    State* s = state(name);
    if (!s)
        throw ContentError("missing animation clip '" + std::string(name) + "' on '" + gameObject().path() +
                           "' in scene '" + engine().activeSceneName() + "'");
    for (auto& o : states_)
        if (&o != s) o.playing = false;
    if (!s->playing) {
        s->playing = true;
        s->time = 0.0f;
    }
    // Writes the pose now, so a clip just started shows its first frame without waiting for the
    // next advance().
    apply(*s, s->time);
    return true;
}

// Only the time changes here; the objects keep their pose until the clip is next applied.
void Animation::rewind(std::string_view name) {
    if (auto* s = state(name)) s->time = 0.0f;
}
void Animation::rewind() {
    for (auto& s : states_)
        s.time = 0.0f;
}
// Stopping writes no pose, so the objects stay as the last apply() left them.
void Animation::stop() {
    for (auto& s : states_) {
        s.playing = false;
        s.time = 0.0f;
    }
}
void Animation::stop(std::string_view name) {
    if (auto* s = state(name)) {
        s->playing = false;
        s->time = 0.0f;
    }
}
bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s.playing) return true;
    return false;
}
bool Animation::isPlaying(std::string_view name) const {
    auto* s = state(name);
    return s && s->playing;
}
// The view points into the clip's own name, so it is good only as long as that clip lives.
std::string_view Animation::playingClip() const {
    for (auto& s : states_)
        if (s.playing && s.clip) return s.clip->name;
    return {};
}

// Poses the objects as at time t without touching the state's time or playing flag. Unlike play(),
// it passes over an unknown name silently.
void Animation::sample(std::string_view name, float t) {
    if (auto* s = state(name)) apply(*s, t);
}

// Tells apply() which class widget() found, so that it can cast without searching again.
enum : std::uint8_t { kNoWidget, kGroupWidget, kGraphicWidget, kTextWidget };

// A fade writes a canvas group's alpha, else a graphic's or a text mesh's; a colour track a graphic's or a
// text mesh's colour.
Component* Animation::widget(State& s, std::size_t track, GameObject& target, std::uint8_t& kind) {
    State::Widget& w = s.widgets[track];
    // The cached component counts while it is alive and the object has as many components as when
    // it was found. Adding a canvas group later changes the count, so the next fade finds the
    // group. A search that found nothing is repeated each time.
    if (Component* c = w.component.get(); c && w.components == target.components().size()) {
        kind = w.kind;
        return c;
    }
    Component* found = nullptr;
    kind = kNoWidget;
    // Only a fade looks for a group, which has an alpha but no colour to write.
    if (s.clip->tracks[track].property == AnimProperty::Alpha)
        if (auto* g = target.getComponent<CanvasGroup>()) found = g, kind = kGroupWidget;
    if (!found)
        if (auto* g = target.getComponent<Graphic>()) found = g, kind = kGraphicWidget;
    if (!found)
        if (auto* t = target.getComponent<TextMesh>()) found = t, kind = kTextWidget;
    w.component = found;
    w.kind = kind;
    w.components = target.components().size();
    return found;
}

void Animation::resolve(State& s) {
    // Equal counts mean the targets were found already. An object destroyed since keeps its place
    // as an empty handle and is not looked up again. If a lookup throws half way, the counts
    // differ and the next call starts afresh.
    if (s.targets.size() == s.clip->tracks.size()) return;
    s.targets.clear();
    for (auto& tr : s.clip->tracks) {
        // An empty path means the player's own object.
        GameObject* t = tr.path.empty() ? &gameObject() : gameObject().findChild(tr.path);
        if (!t)
            throw ContentError("animation clip '" + s.clip->name + "' on '" + gameObject().path() +
                               "' animates missing child '" + tr.path + "'");
        s.targets.emplace_back(t);
    }
    // targets and widgets share the index of the clip's tracks, so they must be refilled together.
    s.widgets.assign(s.clip->tracks.size(), State::Widget{});
}

// Takes t as it stands: wrapping it is the caller's work. Tracks are written in clip order, so
// where two write the same property of one object, the later one wins.
void Animation::apply(State& s, float t) {
    resolve(s);
    for (std::size_t i = 0; i < s.clip->tracks.size(); ++i) {
        const AnimTrack& tr = s.clip->tracks[i];
        GameObject* target = s.targets[i].get();
        if (!target) continue; // destroyed since the clip was resolved
        Vec4 v = tr.sample(t);
        switch (tr.property) {
        case AnimProperty::Position:
            target->setLocalPosition(Vec3(v));
            break;
        case AnimProperty::Rotation:
            target->setLocalEulerAngles(Vec3(v));
            break;
        case AnimProperty::Scale:
            target->setLocalScale(Vec3(v));
            break;
        case AnimProperty::Alpha:
        case AnimProperty::Color: {
            std::uint8_t kind = kNoWidget;
            Component* w = widget(s, i, *target, kind);
            // A fade with nothing to fade is a content error, while a colour track with nothing to
            // colour is passed over.
            if (!w) {
                if (tr.property == AnimProperty::Alpha)
                    throw ContentError("animation clip '" + s.clip->name + "' fades '" + target->path() +
                                       "', which has no widget");
                break;
            }
            if (kind == kGroupWidget) {
                static_cast<CanvasGroup*>(w)->alpha = v.x;
                break;
            }
            Vec4& color =
                kind == kGraphicWidget ? static_cast<Graphic*>(w)->color : static_cast<TextMesh*>(w)->color;
            // A fade's single value sits in x and goes to the colour's alpha. A colour track
            // replaces all four parts, alpha included, so it also overwrites a fade that stands
            // before it in the clip.
            if (tr.property == AnimProperty::Alpha)
                color.w = v.x;
            else
                color = v;
            break;
        }
        }
    }
}

// A tenth of a millisecond: far below any frame, far above the rounding of a few thousand summed steps.
constexpr float kEndTolerance = 1e-4f;

void Animation::advance(float dt) {
    const bool still = engine().os().reducedMotion;
    for (auto& s : states_) {
        if (!s.playing) continue;
        // With reduced motion a decorative clip is held on its first pose. Its time stands still
        // and it still counts as playing, so it goes on from there when the setting is turned off.
        if (still && s.clip->decorative) {
            apply(s, 0.0f);
            continue;
        }
        s.time += dt;
        float len = s.clip->length;
        switch (s.clip->wrap) {
        case WrapMode::Once:
            // Summed float frame times fall a hair short of the length (48 steps of 1/120 s make 0.39999995),
            // which would hold a clip for one extra frame at some rates.
            if (s.time >= len - kEndTolerance) {
                // The last pose is applied at exactly the clip's length, whatever the frame time
                // overshot, and it stays on the objects. The time goes back to 0 only in the
                // state.
                apply(s, len);
                s.playing = false;
                s.time = 0.0f;
            } else
                apply(s, s.time);
            break;
        case WrapMode::Loop:
            // The state's time keeps growing and is wrapped only for sampling: 5 s into a 2 s clip
            // shows its pose at 1 s.
            apply(s, len > 0 ? std::fmod(s.time, len) : 0.0f);
            break;
        case WrapMode::PingPong: {
            // One round trip lasts twice the length. For a 2 s clip, 3 s is past the turn and
            // shows 4 - 3 = 1 s, and 4.5 s wraps to 0.5 s.
            float p = len > 0 ? std::fmod(s.time, 2 * len) : 0.0f;
            apply(s, p > len ? 2 * len - p : p);
            break;
        }
        case WrapMode::ClampForever:
            // Holds the last pose and writes it again at every step, and the clip counts as
            // playing until something stops it.
            apply(s, std::fmin(s.time, len));
            break;
        }
    }
}

bool Animation::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "clips") {
        if (!v.is_array()) throw ContentError(ctx.error("Animation.clips must be an array"));
        for (auto& c : v) {
            // A string names a clip held by the resources; anything else is parsed as a clip
            // written in place.
            if (c.is_string())
                addClip(ctx.engine.resources().animationClip(c.get<std::string>()));
            else
                addClip(parseAnimationClip(c, ctx.error("Animation")));
        }
        return true;
    }
    if (key == "defaultClip") {
        defaultClip_ = json::string(v, ctx, "defaultClip");
        return true;
    }
    if (key == "playAutomatically") {
        playAutomatically = json::boolean(v, ctx, "playAutomatically");
        return true;
    }
    return false;
}

void Animation::onLoaded() {
    // Checked only after loading, as the default may be named before the clips are read.
    if (!defaultClip_.empty() && !state(defaultClip_))
        throw ContentError("default clip '" + defaultClip_ + "' of '" + gameObject().path() +
                           "' is not in its clips");
    // Every track's object is found now, so a wrong path is reported when the scene loads, not when the
    // player first reaches the clip.
    for (auto& st : states_)
        resolve(st);
}

void Animation::onEnable() {
    if (playAutomatically && !defaultClip_.empty()) play(defaultClip_);
}
// The time is left alone, since play() sets it to 0 when it starts a stopped clip.
void Animation::onDisable() {
    // Hidden players stop, as a shown-again object starts from its scene pose.
    for (auto& s : states_)
        s.playing = false;
}

AnimationClipRef parseAnimationClip(const nlohmann::json& j, const std::string& where) {
    auto fail = [&](const std::string& m) { return ContentError(where + ": animation clip: " + m); };
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) throw fail("needs a \"name\"");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j["name"].get<std::string>();
    auto fail2 = [&](const std::string& m) { return fail("'" + clip->name + "': " + m); };
    if (j.contains("wrap")) {
        std::string w = j["wrap"].get<std::string>();
        if (w == "once")
            clip->wrap = WrapMode::Once;
        else if (w == "loop")
            clip->wrap = WrapMode::Loop;
        else if (w == "pingpong")
            clip->wrap = WrapMode::PingPong;
        else if (w == "clamp")
            clip->wrap = WrapMode::ClampForever;
        else
            throw fail2("unknown wrap '" + w + "' (once, loop, pingpong, clamp)");
    }
    if (j.contains("decorative")) {
        if (!j["decorative"].is_boolean()) throw fail2("\"decorative\" must be true or false");
        clip->decorative = j["decorative"].get<bool>();
    }
    float maxTime = 0;
    if (j.contains("tracks")) {
        for (auto& t : j["tracks"]) {
            AnimTrack tr;
            tr.path = t.value("path", "");
            std::string prop = t.value("property", "");
            // How many values follow the time in each key: three for the transform properties, one
            // for alpha, four for a colour.
            std::size_t dims = 3;
            if (prop == "position")
                tr.property = AnimProperty::Position;
            else if (prop == "rotation")
                tr.property = AnimProperty::Rotation;
            else if (prop == "scale")
                tr.property = AnimProperty::Scale;
            else if (prop == "alpha")
                tr.property = AnimProperty::Alpha, dims = 1;
            else if (prop == "color")
                tr.property = AnimProperty::Color, dims = 4;
            else
                throw fail2("unknown property '" + prop + "' (position, rotation, scale, alpha, color)");
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                throw fail2("a track needs keys");
            float last = -1;
            for (auto& k : t["keys"]) {
                // A key is [time, v...]
                if (!k.is_array() || k.size() != dims + 1)
                    throw fail2("key " + k.dump() + " must be [time, " + std::to_string(dims) + " values]");
                AnimKey key;
                key.time = k[0].get<float>();
                // Equal times are allowed, as they make a jump; sample() relies on times never
                // going back.
                if (key.time < last) throw fail2("keys must be in time order");
                last = key.time;
                // Needed besides the order test, which an infinite time passes.
                if (!std::isfinite(key.time)) throw fail2("key " + k.dump() + ": its time must be finite");
                for (std::size_t d = 0; d < dims; ++d) {
                    const double v = k[d + 1].get<double>();
                    // Written as a negated comparison so that a NaN angle is refused too.
                    if (tr.property == AnimProperty::Rotation && !(std::fabs(v) <= kMaxAngleDegrees))
                        throw fail2("key " + k.dump() + ": angles must be at most " +
                                    std::to_string(int(kMaxAngleDegrees)) + " degrees");
                    key.value[int(d)] = float(v);
                }
                maxTime = std::fmax(maxTime, key.time);
                tr.keys.push_back(key);
            }
            clip->tracks.push_back(std::move(tr));
        }
    }
    // Without a "length" the clip ends at the latest key of any track. A longer one holds the last
    // values: keys up to 0.4 s in a 1 s clip leave 0.6 s of rest.
    clip->length = j.contains("length") ? j["length"].get<float>() : maxTime;
    // A clip of no length has no frame to show, and its wrapped time divides by its length.
    if (!(clip->length > 0) || !std::isfinite(clip->length)) throw fail2("its length must be more than 0");
    return clip;
}

} // namespace voltikon
