#pragma once
// 2D widgets. A widget object's local position is its anchored position (units of the canvas reference
// resolution) from its anchor point in the parent rectangle; its local scale scales it about its pivot.
#include "voltikon/platform/Component.h"
#include "voltikon/platform/Font.h"
#include "voltikon/platform/Math.h"
#include "voltikon/platform/Value.h"
#include <vector>
#include <memory>
#include <string>

namespace voltikon {

class GameObject;
struct Touch;

// A picture resource: drawn by backends, sized by its recipe.
struct Picture {
    std::string path;
    int width = 0;
    int height = 0;
};
using PictureRef = std::shared_ptr<const Picture>;

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
};

// Layout of a widget object inside its parent's rectangle.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100.0f};
    // The widget's rectangle in screen pixels (origin bottom-left), with scales applied.
    Rect screenRect() const;
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
};

// Root of a widget tree, scaled to the screen from a reference resolution. The scale blends the width and
// height ratios but never exceeds either, so the whole reference rectangle stays on screen: a tall phone
// gets more room above and below, a tablet more at the sides, and nothing is cut.
class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f; // 0 width, 1 height, blended logarithmically
    int sortOrder = 0;
    float scaleFactor() const;
    Rect screenRect() const;
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
};

// Multiplies the alpha of every widget below it (clips fade whole panels with it).
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
};

// A drawable widget with colour and alpha (clips animate both).
class Graphic : public Component {
  public:
    Vec4 color{1.0f};
    bool raycastTarget = true;
    float alpha() const { return color.w; }
    void setAlpha(float a) { color.w = a; }
};

// TextAlign comes from Font.h, so widget text and the font renderer share one alignment type.

class Text : public Graphic {
  public:
    // Labels let touches through to what lies under them.
    Text() { raycastTarget = false; }
    std::string text; // UTF-8
    float fontSize = 48.0f;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    // Advance width of the widest line in canvas units, as the renderer sets it (before any wrapping), so
    // scripts can place things beside a text whose length changes.
    float preferredWidth() const;
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
    void onLoaded() override;
};

class Image : public Graphic {
  public:
    PictureRef sprite;
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
};

class RawImage : public Graphic {
  public:
    PictureRef texture;
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
};

// What a button or slider calls: an operation of a component on an object found by path.
struct Binding {
    std::string target; // object path
    std::string component;
    std::string operation;
    bool hasArg = false;
    int intArg = 0;
    bool empty() const { return operation.empty(); }
    // Found when the scene loads (a missing object or component is a content error then); looked up again
    // only if that component has been destroyed since.
    Handle<Component> resolved;
};
// Finds a binding's component; a missing one is a content error naming the binding.
Component& resolveBinding(class Engine& engine, const Binding& b);

// Clicks when a touch that went down on it lifts on it. Shows pressedSprite while held.
class Button : public Component {
  public:
    bool interactable = true;
    PictureRef normalSprite;
    PictureRef pressedSprite;
    Binding onClick;
    bool pressed() const { return pressedFinger_ >= 0; }
    void click();
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;

  private:
    friend class WidgetInput;
    int pressedFinger_ = -1;
};

// A horizontal slider. Setting the value notifies onValueChanged only when the value actually changes.
class Slider : public Component {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    // The value grows towards the left: a switch whose low value means "on" shows its knob right and its
    // track filled. The fill always runs from the left end to the knob.
    bool rightToLeft = false;
    Binding onValueChanged;
    float value() const { return value_; }
    // Where the knob stands along the track, 0 (left end) to 1 (right end).
    float knobShare() const;
    // The value a touch at share u (0 left end, 1 right end) of the track sets.
    float valueAtShare(float u) const;
    void setValue(float v);
    void setValueWithoutNotify(float v);
    bool dragging() const { return dragFinger_ >= 0; }
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;

  private:
    friend class WidgetInput;
    float clampValue(float v) const;
    float value_ = 0.0f;
    int dragFinger_ = -1;
};

// Text drawn in the 3D scene, in the object's local XY plane.
class TextMesh : public Component {
  public:
    std::string text;
    float characterSize = 0.1f;
    Vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool loadProperty(std::string_view key, const nlohmann::json& value, LoadContext& ctx) override;
};

// Hit-testing of touches on buttons and sliders. A touch goes to the control it lands on; one that lands on
// no control but within a fingertip of one (its rectangle grown to touchTarget() each way, centred) goes to
// the nearest such control, so a small button still takes a finger.
class WidgetInput {
  public:
    void process(class Engine& engine, const std::vector<Touch>& touches);
    // The button or slider a touch at `position` goes to, or nullptr.
    static Component* controlAt(const class Engine& engine, Vec2 position);
    // A fingertip in pixels: 44 CSS pixels of a 412 CSS pixel wide phone page, the same share of the
    // screen's shorter side everywhere.
    static float touchTarget(const class Engine& engine);
    // The rectangle a control takes touches in: its own, grown to the touch target where smaller.
    static Rect touchRect(const class Engine& engine, const GameObject& control);
};

// Screen rectangle of a widget object in pixels; unitScale receives pixels per canvas unit (horizontally) for
// its children.
Rect widgetScreenRect(const GameObject& obj, float* unitScale = nullptr);
// The canvas a widget object belongs to (nullptr when it is not under one).
const Canvas* canvasOf(const GameObject& obj);

void invokeBinding(class Engine& engine, const Binding& b, const Value* arg);

} // namespace voltikon
