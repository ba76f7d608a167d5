/*
 * Starts, mixes and ends sounds. A live source hands its clip to the mixer with a gain, a loop
 * flag and a pan, and the mixer gives it one of a fixed set of voices. advance() mixes the elapsed
 * time as stereo samples into a buffer that drainOutput() empties, then moves the voices on and
 * frees those that have ended. Voices move on even with the output off, so whether a source is
 * playing follows the time passed in, not a device. Each voice points back to its source, whose
 * volume and bus are read for every mixed block.
 */
#include "voltikon/platform/Audio.h"
#include "JsonUtil.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Render.h"
#include <algorithm>
#include <cmath>

namespace voltikon {

static bool sourceLive(const AudioSource& s) {
    return s.enabled() && !s.destroyed() && s.gameObject().activeInHierarchy();
}

// A machine's sound comes from where its part is on the screen, gently: half way to the side at the
// screen's edge. Music and the interface stay in the middle.
static float panOf(const AudioSource& s) {
    // The pan is worked out once, when a voice starts, and does not follow the object afterwards.
    if (s.bus != AudioBus::Effects) return 0.0f;
    const Camera* camera = s.engine().mainCamera();
    const int width = s.engine().screen().width;
    if (!camera || width <= 0) return 0.0f;
    const Vec3 p = camera->worldToScreenPoint(s.gameObject().worldPosition());
    // A point behind the camera or without a finite position has no side to come from, so it stays
    // in the middle.
    if (!(p.z > 0.0f) || !std::isfinite(p.x)) return 0.0f;
    // At x = 810 on a screen 1080 wide this gives 0.75 * 2 - 1 = 0.5, halved to a pan of 0.25.
    // Objects off the screen count as at its edge.
    return std::clamp((p.x / float(width)) * 2.0f - 1.0f, -1.0f, 1.0f) * 0.5f;
}

void AudioSource::play() {
    if (!clip || !sourceLive(*this)) return;
    auto& m = engine().mixer();
    // A source has at most one main voice, so the old one ends before the new one starts. Its
    // one-shots play on.
    m.stopMain(this);
    m.startVoice(this, clip, 1.0f, true, loop, panOf(*this));
}
// Ends only the main voice; isSounding() stays true while one-shots of this source run.
void AudioSource::stop() {
    engine().mixer().stopMain(this);
}
bool AudioSource::isPlaying() const {
    return engine().mixer().mainPlaying(this);
}
bool AudioSource::isSounding() const {
    return engine().mixer().anyPlaying(this);
}
void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
    if (!c || !sourceLive(*this)) return;
    engine().mixer().startVoice(this, c, volumeScale, false, false, panOf(*this));
}

bool AudioSource::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "volume")
        volume = json::number(v, ctx, "volume");
    else if (key == "loop")
        loop = json::boolean(v, ctx, "loop");
    else if (key == "playOnAwake")
        playOnAwake = json::boolean(v, ctx, "playOnAwake");
    else if (key == "bus") {
        const std::string b = json::string(v, ctx, "bus");
        if (b == "effects")
            bus = AudioBus::Effects;
        else if (b == "music")
            bus = AudioBus::Music;
        else if (b == "interface")
            bus = AudioBus::Interface;
        else
            throw ContentError(
                ctx.error("'bus' must be \"effects\", \"music\" or \"interface\", got \"" + b + "\""));
    } else if (key == "clip")
        clip = ctx.engine.resources().audioClip(json::string(v, ctx, "clip"));
    else
        return false;
    return true;
}
void AudioSource::onEnable() {
    if (playOnAwake && clip && !isPlaying()) play();
}
// Ends one-shots as well as the main voice, because the voices hold a plain pointer to this source
// and advance() reads through it.
void AudioSource::onDisable() {
    engine().mixer().stopAll(this);
}
AudioSource::~AudioSource() = default;

AudioMixer::AudioMixer() {
    playCounts_.reserve(256);
}

float AudioMixer::uniform() {
    // splitmix64
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits, as many as a double holds exactly, are scaled to 0..2 and shifted to -1..1.
    return static_cast<float>(double(z >> 11) * (2.0 / 9007199254740992.0) - 1.0);
}

void AudioMixer::startVoice(AudioSource* src, AudioClipRef clip, float scale, bool main, bool loop,
                            float pan) {
    Voice* slot = nullptr;
    for (auto& v : voices_)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (slot) {
        // live_ is one past the last slot in use, so loops over the voices can end there. A stolen
        // slot lies below it already.
        live_ = std::max(live_, int(slot - voices_) + 1);
    } else {
        // Steal the one-shot closest to its end.
        double best = -1;
        for (auto& v : voices_) {
            // Main voices are never stolen. When they fill every slot, the new sound is dropped
            // and not counted as played.
            if (v.main) continue;
            double left = double(v.clip->frames) - v.position;
            if (!slot || left < best) {
                slot = &v;
                best = left;
            }
        }
        if (!slot) return;
    }
    // Counted before the clip is moved into the voice below, which leaves the parameter empty.
    auto counted =
        std::find_if(playCounts_.begin(), playCounts_.end(), [&](const auto& p) { return p.first == clip; });
    if (counted == playCounts_.end())
        playCounts_.emplace_back(clip, 1);
    else
        ++counted->second;
    Voice v{src, std::move(clip), 0.0, scale, main, loop, true};
    // Equal-power pan.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    v.gainL = std::cos(angle) * 1.41421356f;
    v.gainR = std::sin(angle) * 1.41421356f;
    if (src && src->bus == AudioBus::Effects && !loop) {
        // No two presses sound quite the same: up to +-50 cents of pitch and +-1.5 dB of gain.
        v.rate = std::exp2(uniform() * 50.0 / 1200.0);
        const float g = std::pow(10.0f, uniform() * 1.5f / 20.0f);
        v.gainL *= g;
        v.gainR *= g;
    }
    // A loop that starts again starts somewhere else in itself, so loops started together do not sound as
    // one doubled loop.
    if (loop && v.clip->frames > 0) v.offset = std::floor((uniform() * 0.5 + 0.5) * double(v.clip->frames));
    // Serials grow with each start; heard() uses them to tell newer voices from older ones.
    v.serial = ++serial_;
    *slot = std::move(v);
}

// Of many voices on one clip only the newest kMaxHeardPerClip are mixed. The older ones run on
// unheard and can be heard again once newer ones end.
bool AudioMixer::heard(const Voice& v) const {
    int newer = 0;
    for (const auto& o : live())
        if (o.active && o.clip == v.clip && o.serial > v.serial) ++newer;
    return newer < kMaxHeardPerClip;
}

// Lowers live_ past free slots at the end only; free slots in between stay in range, so loops must
// still test active.
void AudioMixer::trimLive() {
    while (live_ > 0 && !voices_[live_ - 1].active)
        --live_;
}

void AudioMixer::stopMain(AudioSource* src) {
    for (auto& v : live())
        if (v.active && v.main && v.source == src) {
            v.active = false;
            v.clip.reset();
        }
    trimLive();
}
void AudioMixer::stopAll(AudioSource* src) {
    for (auto& v : live())
        if (v.active && v.source == src) {
            v.active = false;
            v.clip.reset();
        }
    trimLive();
}
bool AudioMixer::mainPlaying(const AudioSource* src) const {
    for (auto& v : live())
        if (v.active && v.main && v.source == src) return true;
    return false;
}
bool AudioMixer::anyPlaying(const AudioSource* src) const {
    for (auto& v : live())
        if (v.active && v.source == src) return true;
    return false;
}
int AudioMixer::playCount(const std::string& clipName) const {
    int n = 0;
    // Counts are kept per clip object, and several objects may share a name, so they are summed.
    for (const auto& [clip, count] : playCounts_)
        if (clip->name == clipName) n += count;
    return n;
}

int AudioMixer::activeVoices() const {
    int n = 0;
    for (auto& v : live())
        n += v.active;
    return n;
}

void AudioMixer::advance(float dt) {
    double startClock = sampleClock_;
    sampleClock_ += double(dt) * kAudioSampleRate;
    // Taking the difference of whole clock values carries the fraction over. If a step is worth
    // 735.5 samples, the first gives 735 and the second 736, so no time is lost.
    std::size_t frames = std::size_t(std::floor(sampleClock_) - std::floor(startClock));
    if (outputEnabled_) {
        // Bounded output: at most one second waits for the device; older samples are dropped.
        const std::size_t cap = kAudioSampleRate * 2;
        if (output_.capacity() < cap * 2) output_.reserve(cap * 2);
        if (outputRead_ > 0 && outputRead_ == output_.size()) {
            output_.clear();
            outputRead_ = 0;
        }
        if (output_.size() + frames * 2 > cap) {
            // Samples and read position are counted in floats, two to a frame, so the amount
            // dropped is even and left and right stay paired.
            std::size_t drop = std::min(output_.size(), output_.size() + frames * 2 - cap);
            output_.erase(output_.begin(), output_.begin() + drop);
            // The read position moves back with the samples. Dropping 400 floats turns 1000 into
            // 600; dropping more than were read leaves it at 0.
            outputRead_ = outputRead_ > drop ? outputRead_ - drop : 0;
        }
        std::size_t base = output_.size();
        output_.resize(base + frames * 2, 0.0f);
        // The music steps back while a jingle sounds, and comes back after it, over about 50 ms.
        bool jingle = false;
        // Any active jingle counts, even one still being rendered or too old to be heard.
        for (const auto& v : live())
            jingle = jingle || (v.active && v.clip->ducksMusic);
        const float duckTarget = jingle ? kDuckGain : 1.0f;
        const float duckStep = 1.0f / (0.05f * kAudioSampleRate);
        const float duckStart = duck_;
        for (auto& v : live()) {
            // A clip still being rendered plays as silence; its voice runs on below all the same.
            if (!v.active || !v.clip->ready() || !heard(v)) continue;
            const AudioBus bus = v.source->bus;
            const float gain =
                v.scale * v.source->volume * masterVolume * busGain[std::size_t(bus)] * kHeadroom;
            const auto& s = v.clip->samples;
            const double len = double(s.size());
            // The position runs at normal pitch from the voice's start; rate and offset come in
            // only here. Loops are given no pitch change, as wrapping their position by the clip's
            // length would then make the sound jump.
            double pos = v.position * v.rate + v.offset;
            // Every music voice follows the same ramp from the block's start, and duck_ itself
            // moves once after them, so more voices do not make the ramp faster.
            float duck = duckStart;
            for (std::size_t i = 0; i < frames; ++i) {
                if (pos >= len) {
                    if (!v.loop || s.empty()) break;
                    pos = std::fmod(pos, len);
                }
                float x = s[std::size_t(pos)] * gain;
                if (bus == AudioBus::Music) {
                    duck = duck < duckTarget ? std::min(duckTarget, duck + duckStep)
                                             : std::max(duckTarget, duck - duckStep);
                    x *= duck;
                }
                output_[base + 2 * i] += x * v.gainL;
                output_[base + 2 * i + 1] += x * v.gainR;
                pos += v.rate;
            }
        }
        duck_ = duckStart < duckTarget ? std::min(duckTarget, duckStart + duckStep * float(frames))
                                       : std::max(duckTarget, duckStart - duckStep * float(frames));
        // The limiter in place of a hard clip; the clamp after it only guards against a fault upstream.
        for (std::size_t i = 0; i < frames; ++i) {
            float& l = output_[base + 2 * i];
            float& r = output_[base + 2 * i + 1];
            limiter_.process(l, r);
            l = std::clamp(l, -1.0f, 1.0f);
            r = std::clamp(r, -1.0f, 1.0f);
        }
        framesMixed_ += frames;
    }
    // Runs after the mixing, which needs the position at the block's start. The end is judged by
    // the clip's frame count, so a clip without samples yet ends on time too.
    for (auto& v : live()) {
        if (!v.active) continue;
        v.position += double(frames) * double(v.clip->sampleRate) / kAudioSampleRate;
        double len = double(v.clip->frames);
        if (v.position >= len) {
            if (v.loop && len > 0)
                v.position = std::fmod(v.position, len);
            else {
                v.active = false;
                v.clip.reset();
            }
        }
    }
    trimLive();
}

// Gives at most maxFrames frames and returns how many; dst needs room for two floats per frame.
// What was read stays in the buffer until advance() clears or drops it.
std::size_t AudioMixer::drainOutput(float* dst, std::size_t maxFrames) {
    std::size_t avail = (output_.size() - outputRead_) / 2;
    std::size_t n = std::min(avail, maxFrames);
    std::copy(output_.begin() + outputRead_, output_.begin() + outputRead_ + n * 2, dst);
    outputRead_ += n * 2;
    return n;
}

} // namespace voltikon
