/*
 * Lays out widgets in screen pixels, fills them from JSON, and turns touches into button clicks
 * and slider values. A rectangle is worked out afresh on each request by recursing up the parents
 * to a canvas or the root, so drawing position and hit tests follow the current transforms. A
 * binding is checked in two steps: its class and operation while the JSON is parsed, its target
 * object in onLoaded. For touches, controlAt picks a control when a finger goes down, and the
 * finger id stored in that control routes the later moves and the lift to it. Clicks and slider
 * changes both end in invokeBinding.
 */
#include "voltikon/platform/Widgets.h"
#include "JsonUtil.h"
#include "voltikon/platform/Engine.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace voltikon {

// Blends the width and height ratios in log space, then caps the blend at the smaller ratio, so
// the reference area doesn't outgrow the screen on either axis. With a 400 x 800 reference on an
// 800 x 800 screen, lw is 1 and lh is 0; the cap gives exp2(0) = 1, not the 2 that the width alone
// would allow.
float Canvas::scaleFactor() const {
    const Screen& s = engine().screen();
    float lw = std::log2(float(s.width) / referenceResolution.x);
    float lh = std::log2(float(s.height) / referenceResolution.y);
    return std::exp2(std::min(lw + (lh - lw) * matchWidthOrHeight, std::min(lw, lh)));
}

Rect Canvas::screenRect() const {
    const Screen& s = engine().screen();
    return Rect{{0.0f, 0.0f}, {float(s.width), float(s.height)}};
}

// Starts with the object itself, so the nearest canvas wins when canvases are nested. Returns null
// when there is none up to the root.
const Canvas* canvasOf(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

// Pixels per canvas unit are kept per axis, so a parent scaled unevenly (a panel stretched to (1, 2, 1))
// stretches its children the same way.
static Rect widgetRect(const GameObject& obj, Vec2& units) {
    // A canvas ends the recursion: it covers the whole screen and sets the units afresh, so its
    // own position and scale, and those of its parents, have no effect here.
    if (auto* c = obj.getComponent<Canvas>()) {
        units = Vec2(c->scaleFactor());
        return c->screenRect();
    }
    // With neither a canvas nor a parent, the object is laid out against the full screen at one
    // pixel per unit.
    Vec2 u(1.0f);
    Rect parent;
    if (obj.parent())
        parent = widgetRect(*obj.parent(), u);
    else {
        const Screen& s = obj.engine().screen();
        parent = Rect{{0.0f, 0.0f}, {float(s.width), float(s.height)}};
    }
    Vec2 scale(obj.localScale().x, obj.localScale().y);
    // The offset uses the parent's units, while the units handed down to the children also include
    // this object's scale. An object's own scale therefore doesn't move it, but does stretch its
    // children's offsets and sizes.
    Vec2 offset = Vec2(obj.localPosition()) * u;
    units = u * scale;
    auto* rt = obj.getComponent<RectTransform>();
    if (!rt) {
        // A plain object in a widget tree: moves and scales its children, no size of its own.
        Vec2 c = parent.center() + offset;
        Vec2 half = parent.size() * 0.5f * scale;
        return Rect{c - half, c + half};
    }
    // Anchors are shares of the parent's rectangle, and sizeDelta is added to the span between
    // them. On one axis, take a parent from 0 to 400, units of 2, both anchors and the pivot at
    // 0.5, sizeDelta 100, position 10 and scale 0.5. Both anchor points are at 200, size is 200,
    // the pivot lands at 200 + 20 = 220, the scaled size is 100, and the result runs from 170 to
    // 270.
    Vec2 aMin = parent.min + rt->anchorMin * parent.size();
    Vec2 aMax = parent.min + rt->anchorMax * parent.size();
    Vec2 size = (aMax - aMin) + rt->sizeDelta * u;
    Vec2 ref = aMin + (aMax - aMin) * rt->pivot;
    Vec2 pivotPos = ref + offset;
    // Scaling comes after the pivot is placed, so the widget grows and shrinks around its pivot,
    // which stays where it is.
    Vec2 scaled = size * scale;
    return Rect{pivotPos - rt->pivot * scaled, pivotPos - rt->pivot * scaled + scaled};
}

// unitScale may be null. It receives the horizontal units alone, so under uneven scaling it
// doesn't describe the vertical axis.
Rect widgetScreenRect(const GameObject& obj, float* unitScale) {
    Vec2 units(1.0f);
    Rect r = widgetRect(obj, units);
    if (unitScale) *unitScale = units.x;
    return r;
}

Rect RectTransform::screenRect() const {
    return widgetScreenRect(gameObject());
}

// Returns false for a key it doesn't know and leaves the response to the caller. "anchor" sets
// both corners to one point, so if it is mixed with anchorMin or anchorMax, the key loaded last
// wins.
bool RectTransform::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "anchorMin")
        anchorMin = json::vec2(v, ctx, "anchorMin");
    else if (key == "anchorMax")
        anchorMax = json::vec2(v, ctx, "anchorMax");
    else if (key == "anchor")
        anchorMin = anchorMax = json::vec2(v, ctx, "anchor");
    else if (key == "pivot")
        pivot = json::vec2(v, ctx, "pivot");
    else if (key == "size")
        sizeDelta = json::vec2(v, ctx, "size");
    else
        return false;
    return true;
}

bool Canvas::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "referenceResolution")
        referenceResolution = json::vec2(v, ctx, "referenceResolution");
    else
        return false;
    return true;
}

// Matches the exact lower-case words; anything else is a content error, with no fallback
// alignment.
static TextAlign parseAlign(const nlohmann::json& v, LoadContext& ctx) {
    std::string a = json::string(v, ctx, "align");
    if (a == "left") return TextAlign::Left;
    if (a == "center") return TextAlign::Center;
    if (a == "right") return TextAlign::Right;
    throw ContentError(ctx.error("align must be left, center or right"));
}

// The keys shared by the Graphic types, tried after a type's own. "alpha" replaces just the fourth
// component of the colour while "color" replaces all four, so the one loaded later decides the
// opacity.
static bool graphicProperty(Graphic& g, std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "color")
        g.color = json::vec4(v, ctx, "color");
    else if (key == "alpha")
        g.color.w = json::number(v, ctx, "alpha");
    else if (key == "raycastTarget")
        g.raycastTarget = json::boolean(v, ctx, "raycastTarget");
    else
        return false;
    return true;
}

namespace {

// The fonts texts are measured with, loaded once for the whole run.
const Font& measuringFont(bool bold) {
    // Both statics are built on the first call, whichever weight is asked for, so a single regular
    // text also loads the bold font. The language makes this initialisation happen once even if
    // threads race to it.
    static const Font regular(defaultFontPath(false));
    static const Font heavy(defaultFontPath(true));
    return bold ? heavy : regular;
}

} // namespace

void Text::onLoaded() {
    // A script may measure a text in any frame (a win screen placing its stars): the fonts are read when the
    // first scene with a text is built, not then.
    measuringFont(bold);
}

// The width of the widest line, so line breaks in the text count. It comes from fontSize without
// the canvas scale, and a size of 50 is measured at 50 * 1.164 = 58.2.
float Text::preferredWidth() const {
    // em size to ascender-to-descender, as the renderer draws it
    return measuringFont(bold).widestLine(text, fontSize * 1.164f);
}

bool Text::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "text")
        text = json::string(v, ctx, "text");
    else if (key == "fontSize")
        fontSize = json::number(v, ctx, "fontSize");
    else if (key == "bold")
        bold = json::boolean(v, ctx, "bold");
    else if (key == "align")
        align = parseAlign(v, ctx);
    else
        return graphicProperty(*this, key, v, ctx);
    return true;
}

// The picture is looked up while the scene loads, not when the image is first drawn.
bool Image::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "sprite")
        sprite = ctx.engine.resources().picture(json::string(v, ctx, "sprite"));
    else
        return graphicProperty(*this, key, v, ctx);
    return true;
}

bool RawImage::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "texture")
        texture = ctx.engine.resources().picture(json::string(v, ctx, "texture"));
    else
        return graphicProperty(*this, key, v, ctx);
    return true;
}

bool TextMesh::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "text")
        text = json::string(v, ctx, "text");
    else if (key == "characterSize")
        characterSize = json::number(v, ctx, "characterSize");
    else if (key == "color")
        color = json::vec4(v, ctx, "color");
    else if (key == "align")
        align = parseAlign(v, ctx);
    else if (key == "bold")
        bold = json::boolean(v, ctx, "bold");
    else
        return false;
    return true;
}

// Throws ContentError for every malformed binding, so a misspelt key, class or operation stops the
// load instead of surfacing at the first click.
static Binding parseBinding(const nlohmann::json& v, LoadContext& ctx) {
    // {"target": "UIScripts", "component": "UIScripts", "op": "BackButton", "arg": 3}
    if (!v.is_object()) throw ContentError(ctx.error("a binding must be an object"));
    Binding b;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "target")
            b.target = json::string(*it, ctx, "target");
        else if (it.key() == "component")
            b.component = json::string(*it, ctx, "component");
        else if (it.key() == "op")
            b.operation = json::string(*it, ctx, "op");
        else if (it.key() == "arg") {
            // hasArg keeps an explicit "arg": 0 apart from no argument at all; intArg alone
            // couldn't tell them.
            b.hasArg = true;
            b.intArg = json::integer(*it, ctx, "arg");
        } else
            throw ContentError(ctx.error("binding: unknown key '" + it.key() + "'"));
    }
    if (b.target.empty() || b.component.empty() || b.operation.empty())
        throw ContentError(ctx.error("a binding needs target, component and op"));
    // The class and its operation can be checked here through the registry, without any object.
    // Whether the target exists and carries the component is left to resolveOnLoad.
    const ComponentInfo* info = Registry::instance().find(b.component);
    if (!info) throw ContentError(ctx.error("binding to unknown class '" + b.component + "'"));
    if (!info->op(b.operation))
        throw ContentError(ctx.error("binding to unknown operation " + b.component + "." + b.operation));
    return b;
}

bool Button::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "interactable")
        interactable = json::boolean(v, ctx, "interactable");
    else if (key == "sprite")
        normalSprite = ctx.engine.resources().picture(json::string(v, ctx, "sprite"));
    else if (key == "pressedSprite")
        pressedSprite = ctx.engine.resources().picture(json::string(v, ctx, "pressedSprite"));
    else if (key == "onClick")
        onClick = parseBinding(v, ctx);
    else
        return false;
    return true;
}
void Button::onEnable() {}
// Forgets the finger, so lifting it after the button has been disabled doesn't click. -1 means no
// finger.
void Button::onDisable() {
    pressedFinger_ = -1;
}

// A button without a binding is valid and does nothing. Without an argument a null pointer is
// passed, which invokeBinding turns into a default Value.
void Button::click() {
    if (onClick.empty()) return;
    if (!onClick.hasArg) {
        invokeBinding(engine(), onClick, nullptr);
        return;
    }
    const Value arg(onClick.intArg);
    invokeBinding(engine(), onClick, &arg);
}

bool Slider::loadProperty(std::string_view key, const nlohmann::json& v, LoadContext& ctx) {
    if (key == "minValue")
        minValue = json::number(v, ctx, "minValue");
    else if (key == "maxValue")
        maxValue = json::number(v, ctx, "maxValue");
    else if (key == "wholeNumbers")
        wholeNumbers = json::boolean(v, ctx, "wholeNumbers");
    else if (key == "interactable")
        interactable = json::boolean(v, ctx, "interactable");
    else if (key == "direction") {
        const std::string d = json::string(v, ctx, "direction");
        if (d != "leftToRight" && d != "rightToLeft")
            throw ContentError(ctx.error("direction must be leftToRight or rightToLeft"));
        rightToLeft = d == "rightToLeft";
    } else if (key == "value")
        value_ = clampValue(json::number(v, ctx, "value"));
    else if (key == "onValueChanged")
        onValueChanged = parseBinding(v, ctx);
    else
        return false;
    return true;
}
void Slider::onEnable() {}
void Slider::onDisable() {
    dragFinger_ = -1;
}

// If minValue exceeds maxValue the result is maxValue, where std::clamp would be undefined. A NaN
// becomes minValue, because fmax returns its other operand.
float Slider::clampValue(float v) const {
    v = std::fmin(std::fmax(v, minValue), maxValue);
    if (wholeNumbers) v = std::round(v);
    return v;
}
// The knob's position as a share of the width from the left, 0 to 1. For limits 0 and 10 and a
// value of 3 it is 0.3, or 0.7 when the slider runs right to left. Equal limits would divide by
// zero, so they count as t = 0.
float Slider::knobShare() const {
    const float span = maxValue - minValue;
    const float t = span != 0.0f ? std::clamp((value_ - minValue) / span, 0.0f, 1.0f) : 0.0f;
    return rightToLeft ? 1.0f - t : t;
}
float Slider::valueAtShare(float u) const {
    u = std::clamp(u, 0.0f, 1.0f);
    return minValue + (maxValue - minValue) * (rightToLeft ? 1.0f - u : u);
}
void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
}
// Compares after clamping and rounding, so with whole numbers a drag from 3.1 to 3.4 calls
// nothing. The value is stored before the call, so the operation sees the new one, and setting the
// same value again from inside it returns at once instead of recursing.
void Slider::setValue(float v) {
    float nv = clampValue(v);
    if (nv == value_) return;
    value_ = nv;
    if (!onValueChanged.empty()) {
        Value arg(value_);
        invokeBinding(engine(), onValueChanged, &arg);
    }
}

// Looks the target up by name and throws ContentError at the first missing link: object, component
// or operation. It doesn't return null, so callers need no check.
Component& resolveBinding(Engine& engine, const Binding& b) {
    GameObject* target = engine.find(b.target);
    if (!target)
        throw ContentError("binding " + b.component + "." + b.operation + " to missing object '" + b.target +
                           "'");
    Component* comp = target->getComponent(b.component);
    if (!comp)
        throw ContentError("binding " + b.component + "." + b.operation + ": object '" + b.target +
                           "' has no " + b.component);
    if (!comp->info().op(b.operation))
        throw ContentError("binding: " + b.component + " has no operation " + b.operation);
    return *comp;
}

static void resolveOnLoad(Component& widget, Binding& b) {
    // An unset binding is allowed and stays unresolved.
    if (b.empty()) return;
    try {
        b.resolved = &resolveBinding(widget.engine(), b);
    } catch (const ContentError& e) {
        // Rethrown with the path of the widget that holds the binding, since the inner message
        // names just the target.
        throw ContentError("object '" + widget.gameObject().path() + "': " + e.what());
    }
}

void Button::onLoaded() {
    resolveOnLoad(*this, onClick);
}
void Slider::onLoaded() {
    resolveOnLoad(*this, onValueChanged);
}

// Uses the component found at load while that handle still yields one. Otherwise it searches by
// name on each call, as the binding is const here and the result isn't kept; that search throws if
// the target is gone.
void invokeBinding(Engine& engine, const Binding& b, const Value* arg) {
    Component* comp = b.resolved.get();
    if (!comp) comp = &resolveBinding(engine, b);
    const OperationInfo* op = comp->info().op(b.operation);
    if (!op) throw ContentError("binding: " + b.component + " has no operation " + b.operation);
    op->call(*comp, arg ? *arg : Value());
}

// The smallest touchable side in pixels, tied to the shorter screen side so that rotating the
// screen doesn't change it. On an 824 x 1600 screen it is 88.
float WidgetInput::touchTarget(const Engine& engine) {
    const Screen& s = engine.screen();
    return 44.0f / 412.0f * float(std::min(s.width, s.height));
}

// Widens just the axes that are shorter than the target, around the centre. With a target of 88, a
// control 200 wide and spanning 100 to 140 vertically keeps its width and grows to 76 to 164.
Rect WidgetInput::touchRect(const Engine& engine, const GameObject& control) {
    Rect r = widgetScreenRect(control);
    const float target = touchTarget(engine);
    const Vec2 c = r.center();
    for (int axis = 0; axis < 2; ++axis)
        if (r.size()[axis] < target) {
            r.min[axis] = c[axis] - target * 0.5f;
            r.max[axis] = c[axis] + target * 0.5f;
        }
    return r;
}

// Works in two passes: first the topmost widget whose real rectangle holds the point, then, if
// that leads to no control, the enlarged rectangles. Returns a Button or a Slider, or null;
// process relies on that when it casts.
Component* WidgetInput::controlAt(const Engine& engine, Vec2 position) {
    Component* best = nullptr;
    int bestOrder = 0;
    std::uint64_t bestSerial = 0;
    for (Component* w : engine.widgets_) {
        if (!w) continue;
        if ((w->widget_ & kWidgetGraphic) && !static_cast<Graphic*>(w)->raycastTarget) continue;
        if (!widgetScreenRect(w->gameObject()).contains(position)) continue;
        const Canvas* cv = canvasOf(w->gameObject());
        int order = cv ? cv->sortOrder : 0;
        std::uint64_t serial = w->gameObject().serial();
        // The higher canvas order wins, then the higher serial. Components on one object share a
        // serial, and either of them leads the walk below to the same object.
        if (!best || order > bestOrder || (order == bestOrder && serial >= bestSerial)) {
            best = w;
            bestOrder = order;
            bestSerial = serial;
        }
    }
    // The touch goes to the nearest button or slider at or above what it hit.
    for (GameObject* o = best ? &best->gameObject() : nullptr; o; o = o->parent()) {
        // A touch on a label inside a button climbs to that button. A control that is enabled but
        // not interactable ends the search with null, so the touch is absorbed and doesn't pass to
        // a neighbour. A disabled control is stepped over.
        if (auto* b = o->getComponent<Button>(); b && b->enabled()) return b->interactable ? b : nullptr;
        if (auto* s = o->getComponent<Slider>(); s && s->enabled()) return s->interactable ? s : nullptr;
    }
    // On no control: the nearest whose fingertip-sized rectangle holds the touch, on the topmost canvas. A
    // picture that takes touches keeps them from the controls drawn under it, as it does on a direct hit.
    auto takesTouches = [](const Component& c) {
        if (!c.enabled()) return false;
        if (c.widget_ & kWidgetButton) return static_cast<const Button&>(c).interactable;
        if (c.widget_ & kWidgetSlider) return static_cast<const Slider&>(c).interactable;
        return false;
    };
    Component* near = nullptr;
    float nearDistance = 0.0f;
    int nearOrder = 0;
    for (Component* w : engine.widgets_) {
        if (!w || !(w->widget_ & (kWidgetButton | kWidgetSlider)) || !takesTouches(*w)) continue;
        const GameObject& o = w->gameObject();
        if (!o.activeInHierarchy()) continue;
        if (!touchRect(engine, o).contains(position)) continue;
        const Canvas* cv = canvasOf(o);
        const int order = cv ? cv->sortOrder : 0;
        // best is now a widget that was hit but belongs to no control. Controls on a lower canvas,
        // or on the same order with a lower serial, lie beneath it and are left out.
        if (best && (order < bestOrder || (order == bestOrder && o.serial() < bestSerial))) continue;
        const Rect r = widgetScreenRect(o);
        // Distance to the real rectangle, not the enlarged one; each axis is 0 when the point lies
        // within it. For a control from 100 to 200 and a touch at 212, dx is max(-112, 0, 12) =
        // 12. The squared distance is enough for comparing.
        const float dx = std::max({r.min.x - position.x, 0.0f, position.x - r.max.x});
        const float dy = std::max({r.min.y - position.y, 0.0f, position.y - r.max.y});
        const float d = dx * dx + dy * dy;
        // Canvas order counts before distance, so a farther control on a higher canvas beats a
        // nearer one below. On a full tie the first in the list stays.
        if (!near || order > nearOrder || (order == nearOrder && d < nearDistance)) {
            near = w;
            nearDistance = d;
            nearOrder = order;
        }
    }
    return near;
}

void WidgetInput::process(Engine& engine, const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) {
            Component* control = controlAt(engine, t.position);
            // A finger that lands on no control is stored nowhere, so its later moves and lift
            // match nothing, even if it slides onto a button.
            if (!control) continue;
            if (control->widget_ & kWidgetButton) {
                static_cast<Button*>(control)->pressedFinger_ = t.fingerId;
            } else {
                auto* s = static_cast<Slider*>(control);
                // The slider takes the finger before its value changes, and jumps to the touched
                // point at once without waiting for a move. A rectangle without width gives a
                // share of 0.
                s->dragFinger_ = t.fingerId;
                Rect r = widgetScreenRect(s->gameObject());
                float u = r.size().x > 0 ? (t.position.x - r.min.x) / r.size().x : 0.0f;
                s->setValue(s->valueAtShare(std::clamp(u, 0.0f, 1.0f)));
            }
            continue;
        }
        // Moves and lifts go to whatever that finger pressed; a finger held still changes nothing.
        if (t.phase == TouchPhase::Stationary) continue;
        // Goes by index and rereads the size on each turn, because click and setValue run bound
        // operations; if one of them adds widgets, iterators into the list could be invalidated.
        // Empty entries are skipped.
        for (std::size_t i = 0; i < engine.widgets_.size(); ++i) {
            Component* w = engine.widgets_[i];
            if (!w) continue;
            auto* b = (w->widget_ & kWidgetButton) ? static_cast<Button*>(w) : nullptr;
            auto* s = (w->widget_ & kWidgetSlider) ? static_cast<Slider*>(w) : nullptr;
            if (b && b->pressedFinger_ == t.fingerId) {
                if (t.phase == TouchPhase::Ended) {
                    // Cleared before the click, so the button no longer counts as pressed while
                    // its operation runs, or if that operation throws.
                    b->pressedFinger_ = -1;
                    // The lift is tested against the same enlarged rectangle that can accept a
                    // press, so a press just outside the artwork still clicks. Moves aren't
                    // tracked for buttons: sliding off and back before lifting counts as a click.
                    // Nothing in this turn uses the button after click returns.
                    if (b->interactable && touchRect(engine, b->gameObject()).contains(t.position))
                        b->click();
                } else if (t.phase == TouchPhase::Canceled)
                    b->pressedFinger_ = -1;
            } else if (s && s->dragFinger_ == t.fingerId) {
                // The drag goes on when the finger leaves the slider; a share of 1.3 is clamped to
                // the end. The position of the lift itself isn't read, so the value stays as the
                // last move left it.
                if (t.phase == TouchPhase::Moved) {
                    Rect r = widgetScreenRect(s->gameObject());
                    float u = r.size().x > 0 ? (t.position.x - r.min.x) / r.size().x : 0.0f;
                    s->setValue(s->valueAtShare(u));
                } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
                    s->dragFinger_ = -1;
            }
        }
    }
}

} // namespace voltikon
