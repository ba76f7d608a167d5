/*
 * Plays sounds by giving each started clip a slot in a shared pool of voices and mixing the active
 * slots into a stereo buffer. A source owns no playback state: starting, stopping and asking
 * whether it plays all go to the engine's mixer, which finds voices by their source pointer. Each
 * call to advance turns elapsed time into whole frames, mixes them if output is enabled, then
 * moves every active voice on and frees those that ended. drainOutput hands the mixed samples to
 * whoever plays them.
 */
#include "voltikon/platform/Audio.h"
#include "JsonUtil.h"
#include "voltikon/platform/Engine.h"
#include <algorithm>
#include <cmath>

namespace voltikon {

static bool sourceLive(const AudioSource& s) {
    return s.enabled() && !s.destroyed() && s.gameObject().activeInHierarchy();
}

void AudioSource::play() {
    if (!clip || !sourceLive(*this)) return;
    auto& m = engine().mixer();
    // Ending the old main voice first keeps one main voice per source, so a second play restarts
    // the sound instead of layering it. One-shots of the same source keep sounding.
    m.stopMain(this);
    m.startVoice(this, clip, 1.0f, true, loop);
}
void AudioSource::stop() {
    engine().mixer().stopMain(this);
}
bool AudioSource::isPlaying() const {
    return engine().mixer().mainPlaying(this);
}
// Counts one-shots too, so it can be true while isPlaying is false.
bool AudioSource::isSounding() const {
    return engine().mixer().anyPlaying(this);
}
void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
    if (!c || !sourceLive(*this)) return;
    engine().mixer().startVoice(this, c, volumeScale, false, false);
}

bool AudioSource::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "volume")
        volume = json::number(v, ctx, "volume");
    else if (key == "loop")
        loop = json::boolean(v, ctx, "loop");
    else if (key == "playOnAwake")
        playOnAwake = json::boolean(v, ctx, "playOnAwake");
    else if (key == "clip")
        clip = ctx.engine.resources().audioClip(json::string(v, ctx, "clip"));
    else
        return false;
    return true;
}
// Runs at every enable, not just the first: since onDisable ends all voices, a playOnAwake clip
// starts again from its beginning.
void AudioSource::onEnable() {
    if (playOnAwake && clip && !isPlaying()) play();
}
// Voices refer back to their source, and advance reads its volume through that pointer, so none
// may outlast it.
void AudioSource::onDisable() {
    engine().mixer().stopAll(this);
}
AudioSource::~AudioSource() = default;

AudioMixer::AudioMixer() {
    playCounts_.reserve(256);
}

void AudioMixer::startVoice(AudioSource* src, AudioClipRef clip, float scale, bool main, bool loop) {
    Voice* slot = nullptr;
    for (auto& v : voices_)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (slot) {
        // live_ is one past the highest active slot, so loops over live() skip the unused tail.
        // Filling slot 4 makes it at least 5.
        live_ = std::max(live_, int(slot - voices_) + 1);
    } else {
        // Steal the one-shot closest to its end.
        double best = -1;
        for (auto& v : voices_) {
            if (v.main) continue;
            double left = double(v.clip->frames) - v.position;
            if (!slot || left < best) {
                slot = &v;
                best = left;
            }
        }
        // Every voice is a main one, and those are not stolen: the new sound is dropped and not
        // counted.
        if (!slot) return;
    }
    // Must come before the voice is filled, since that moves clip away.
    auto counted =
        std::find_if(playCounts_.begin(), playCounts_.end(), [&](const auto& p) { return p.first == clip; });
    if (counted == playCounts_.end())
        playCounts_.emplace_back(clip, 1);
    else
        ++counted->second;
    *slot = Voice{src, std::move(clip), 0.0, scale, main, loop, true};
}

void AudioMixer::trimLive() {
    // Inactive slots below an active one stay in range: with slots 0 and 3 active live_ is 4, and
    // ending 3 brings it to 1.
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
    // Taking the difference of floors carries the fraction over to later calls. From 100.6 to
    // 901.1 gives 901 - 100 = 801 frames, and the remaining 0.1 counts next time.
    std::size_t frames = std::size_t(std::floor(sampleClock_) - std::floor(startClock));
    if (outputEnabled_) {
        // Bounded output: at most one second waits for the device; older samples are dropped.
        const std::size_t cap = kAudioSampleRate * 2;
        if (output_.capacity() < cap * 2) output_.reserve(cap * 2);
        // Once everything is read the buffer restarts at its front, with no samples to shift.
        if (outputRead_ > 0 && outputRead_ == output_.size()) {
            output_.clear();
            outputRead_ = 0;
        }
        if (output_.size() + frames * 2 > cap) {
            std::size_t drop = std::min(output_.size(), output_.size() + frames * 2 - cap);
            output_.erase(output_.begin(), output_.begin() + drop);
            // The read index moves with the erased front. After dropping 100 samples, an index of
            // 300 becomes 200; one of 40 becomes 0, as 60 unread samples went too.
            outputRead_ = outputRead_ > drop ? outputRead_ - drop : 0;
        }
        std::size_t base = output_.size();
        output_.resize(base + frames * 2, 0.0f);
        for (auto& v : live()) {
            // A clip still being rendered plays as silence; its voice runs on below all the same.
            if (!v.active || !v.clip->ready()) continue;
            float gain = v.scale * v.source->volume * masterVolume;
            const auto& s = v.clip->samples;
            double pos = v.position;
            for (std::size_t i = 0; i < frames; ++i) {
                std::size_t idx = std::size_t(pos);
                if (idx >= s.size()) {
                    if (!v.loop || s.empty()) break;
                    pos -= double(s.size());
                    idx = std::size_t(pos);
                }
                float x = s[idx] * gain;
                output_[base + 2 * i] += x;
                output_[base + 2 * i + 1] += x;
                pos += 1.0;
            }
        }
        // Clamped only after all voices are summed, and only over the new samples; earlier ones
        // were clamped when they were mixed.
        for (std::size_t i = base; i < output_.size(); ++i)
            output_[i] = std::clamp(output_[i], -1.0f, 1.0f);
    }
    for (auto& v : live()) {
        if (!v.active) continue;
        // Separate from the mixing, which steps a local copy, so voices also progress and end
        // while output is disabled.
        v.position += double(frames) * double(v.clip->sampleRate) / kAudioSampleRate;
        double len = double(v.clip->frames);
        if (v.position >= len) {
            // The remainder keeps a loop in time: position 1050 in a clip of 1000 frames becomes
            // 50. A looping clip of no length ends here, as there is nothing to wrap around.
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

// Counts in frames, so dst needs room for two floats per frame. A result below maxFrames means the
// buffer is now empty.
std::size_t AudioMixer::drainOutput(float* dst, std::size_t maxFrames) {
    std::size_t avail = (output_.size() - outputRead_) / 2;
    std::size_t n = std::min(avail, maxFrames);
    std::copy(output_.begin() + outputRead_, output_.begin() + outputRead_ + n * 2, dst);
    outputRead_ += n * 2;
    return n;
}

} // namespace voltikon
