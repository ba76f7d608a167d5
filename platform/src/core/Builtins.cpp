/*
 * Makes component classes known to the shared `Registry` under string names, and points an
 * engine's OS hooks at a backend. `registerBuiltinComponents` passes `reg` a name and a small
 * function that describes the class's fields to a `ClassBuilder`. `connectServices` is independent
 * of that and works per engine, storing callbacks that forward to the backend's own methods.
 */
#include "Builtins.h"
#include "JsonUtil.h"
#include "voltikon/platform/Backend.h"
#include "voltikon/platform/Engine.h"

namespace voltikon {

namespace {

// `T` has to be spelled out at the call: it can't be deduced from a lambda, which converts to this
// plain function pointer only if it captures nothing.
template <class T> void reg(const char* name, void (*describe)(ClassBuilder<T>&)) {
    // A name already in the registry keeps its class, and `describe` is then not passed on.
    if (!Registry::instance().find(name)) registerClass<T>(name, describe);
}

} // namespace

void registerBuiltinComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations run, so a call made during them returns at once.
    done = true;
    reg<Camera>("Camera", [](ClassBuilder<Camera>& c) {
        c.field("fieldOfView", &Camera::fieldOfView).field("nearClip", &Camera::nearClip);
        c.field("farClip", &Camera::farClip).field("backgroundColor", &Camera::backgroundColor);
    });
    reg<BoxCollider>("BoxCollider", [](ClassBuilder<BoxCollider>& c) {
        c.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
    });
    reg<Light>("Light", [](ClassBuilder<Light>& c) {
        c.field("color", &Light::color).field("intensity", &Light::intensity).field("range", &Light::range);
    });
    // An empty description still makes the name known; it just adds no fields.
    reg<MeshRenderer>("MeshRenderer", [](ClassBuilder<MeshRenderer>&) {});
    reg<Animation>("Animation", [](ClassBuilder<Animation>&) {});
    reg<AudioSource>("AudioSource", [](ClassBuilder<AudioSource>& c) {
        c.field("volume", &AudioSource::volume).field("loop", &AudioSource::loop);
    });
    reg<RectTransform>("RectTransform", [](ClassBuilder<RectTransform>&) {});
    reg<Canvas>("Canvas", [](ClassBuilder<Canvas>& c) {
        c.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).field("sortOrder", &Canvas::sortOrder);
    });
    reg<CanvasGroup>("CanvasGroup",
                     [](ClassBuilder<CanvasGroup>& c) { c.field("alpha", &CanvasGroup::alpha); });
    reg<Text>("Text", [](ClassBuilder<Text>&) {});
    // The path of the picture shown, for scripts that check it; scenes give it as "sprite".
    reg<Image>("Image", [](ClassBuilder<Image>& c) {
        // Reads as an empty string while no sprite is set; a write throws.
        c.property(
            "picture", FieldKind::String,
            [](const Image& i) { return Value(i.sprite ? i.sprite->path : ""); },
            [](Image&, const Value&) { throw std::invalid_argument("read only; scenes set \"sprite\""); },
            State);
    });
    reg<RawImage>("RawImage", [](ClassBuilder<RawImage>&) {});
    reg<Button>("Button", [](ClassBuilder<Button>&) {});
    // Set as a scene sets it, without notification; a player's move is a touch.
    reg<Slider>("Slider", [](ClassBuilder<Slider>& c) {
        c.property(
            "value", FieldKind::Float, [](const Slider& s) { return Value(s.value()); },
            [](Slider& s, const Value& v) {
                // Converted into a local first, so a conversion that throws leaves the slider as
                // it was.
                float f = 0.0f;
                detail::fromValue(f, v);
                s.setValueWithoutNotify(f);
            });
    });
    reg<TextMesh>("TextMesh", [](ClassBuilder<TextMesh>&) {});
}

// The callbacks hold a bare `this`, so the backend must outlive their use by the engine.
// Connecting another backend replaces all three.
void Backend::connectServices(Engine& engine) {
    engine.os().urlOpener = [this](const std::string& url) { openLink(url); };
    engine.os().fileSaved = [this](const std::filesystem::path& file) { fileSaved(file); };
    // The span doesn't own the pattern; a `vibrate` that needs it after returning must copy it.
    engine.os().vibrator = [this](std::span<const int> pattern) { vibrate(pattern); };
}

} // namespace voltikon
