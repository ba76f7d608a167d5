#pragma once
// The scene the engine frame benchmark runs, shared with the test that counts allocations per frame.
// Include it from exactly one file of a program: it registers a behaviour class.
//
// 100 gadgets, each an object with a child handle (200 objects, plus the camera), with a collider, a
// renderer, an audio source, an animation player and one behaviour whose frame call does a gadget's share of
// work: it reads the clock and the touches, turns its handle, draws a random number, looks objects up by name
// and path, now and then casts a ray, plays a one-shot or restarts its clip.
#include "voltikon/platform/Engine.h"
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace voltikon::bench {

class BenchGadget : public Behaviour {
  public:
    int index = 0;
    float phase = 0.0f;
    int presses = 0;
    int hits = 0;
    static AudioClipRef click;

    void awake() override {
        handle_ = gameObject().child(0);
        anim_ = gameObject().getComponent<Animation>();
        source_ = gameObject().getComponent<AudioSource>();
    }
    void start() override { phase = engine().random().range(0.0f, 1.0f); }
    void update() override {
        Engine& e = engine();
        phase += e.deltaTime() * (0.5f + 0.01f * static_cast<float>(index));
        if (phase > 1.0f) phase -= 1.0f;
        for (const Touch& t : e.touches())
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) ++presses;
        handle_->setLocalEulerAngles({0.0f, 0.0f, phase * 360.0f});
        handle_->translateSelf({0.0f, 0.001f * (phase - 0.5f), 0.0f});
        if (e.random().range(0, 100) == index) phase *= 0.5f;
        if (!e.find("Machine/Gadget_000/Handle") || !e.find("GameSaveLoadController")) ++hits;
        const auto frame = e.frameCount();
        if (frame % 100 == static_cast<std::uint64_t>(index)) {
            if (Camera* cam = e.mainCamera())
                if (auto hit = e.raycast(cam->screenPointToRay(
                        e.touches().empty() ? Vec2(540, 960) : e.touches()[0].position));
                    hit && hit->object == &gameObject())
                    ++hits;
            source_->playOneShot(click, 0.5f);
        }
        if (frame % 50 == static_cast<std::uint64_t>(index % 50)) {
            anim_->rewind("Wobble");
            anim_->play("Wobble");
        }
    }

  private:
    GameObject* handle_ = nullptr;
    Animation* anim_ = nullptr;
    AudioSource* source_ = nullptr;
};

inline AudioClipRef BenchGadget::click;

VOLTIKON_CLASS(BenchGadget) {
    c.field("index", &BenchGadget::index).field("phase", &BenchGadget::phase, Traced);
    c.field("presses", &BenchGadget::presses);
}

// One frame with a finger held down and moving, as while a player turns a knob.
inline void benchFrame(Engine& engine, int i) {
    const float a = 0.05f * static_cast<float>(i % 126);
    engine.inputFeed().fingerMove(0, {540.0f + 200.0f * std::cos(a), 960.0f + 200.0f * std::sin(a)});
    engine.frame();
}

inline nlohmann::json benchSceneJson() {
    using nlohmann::json;
    json gadgets = json::array();
    for (int i = 0; i < 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Gadget_%03d", i);
        json anim = {{"type", "Animation"},
                     {"playAutomatically", i % 5 == 0},
                     {"clips",
                      {{{"name", "Wobble"},
                        {"length", 0.5},
                        {"wrap", i % 5 == 0 ? "loop" : "once"},
                        {"tracks",
                         {{{"path", "Handle"},
                           {"property", "scale"},
                           {"keys", {{0, 1, 1, 1}, {0.25, 1.1, 0.9, 1}, {0.5, 1, 1, 1}}}}}}}}}};
        gadgets.push_back(
            {{"name", name},
             {"position", {(i % 10) - 4.5, (i / 10) - 4.5, 0}},
             {"components",
              {{{"type", "BoxCollider"}, {"size", {0.8, 0.8, 0.8}}},
               {{"type", "MeshRenderer"}, {"parts", {{{"shape", "box"}, {"size", {0.8, 0.8, 0.2}}}}}},
               {{"type", "AudioSource"}, {"volume", 0.7}},
               anim,
               {{"type", "BenchGadget"}, {"index", i}}}},
             {"children", {{{"name", "Handle"}, {"position", {0, 0, 0.3}}}}}});
    }
    return {{"name", "Scene"},
            {"children",
             {{{"name", "GameSaveLoadController"}},
              {{"name", "Main Camera"}, {"position", {0, 0, 14}}, {"components", {{{"type", "Camera"}}}}},
              {{"name", "Machine"}, {"children", gadgets}}}}};
}

// Builds the scene and runs its first frames, so every list and buffer has reached its working size.
inline void buildBenchScene(Engine& engine) {
    if (!BenchGadget::click) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = "bench_click";
        clip->frames = kAudioSampleRate / 10;
        clip->setSamples(std::vector<float>(clip->frames, 0.25f));
        BenchGadget::click = clip;
    }
    engine.instantiateJson(benchSceneJson(), nullptr, "bench scene");
    engine.inputFeed().fingerDown(0, {540, 960});
    for (int i = 0; i < 240; ++i)
        benchFrame(engine, i);
}

} // namespace voltikon::bench
