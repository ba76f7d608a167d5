// The widgets' part of the front end: each canvas's tree as quads with the widgets' look (pictures, text,
// sliders), then the markers of fingers held down and the ripples where fingers landed.
#include "render/RenderView.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Widgets.h"
#include <cmath>

namespace voltikon::gfx {

namespace {

// The widget's own alpha times that of the tree above it, applied to the colour too: red 1.0 with
// alpha 0.8 under a group at 0.5 gives red 0.4 and alpha 0.4.
Vec4 premultiply(const Vec4& c, float alpha) {
    float a = std::clamp(c.w * alpha, 0.0f, 1.0f);
    return {c.x * a, c.y * a, c.z * a, a};
}

} // namespace

// Appends one rectangle as two triangles. mode is 0 for a picture, 1 for a glyph from the atlas
// and 2 for a shape; c must already be premultiplied.
void RenderView::quad(const PictureRef& pic, const Rect& r, float u0, float v0, float u1, float v1,
                      float mode, const Vec4& c, const Vec4& params) {
    if (c.w <= 0.0f) return;
    const int m = int(mode);
    // Glyphs sample the atlas and shapes need no picture.
    static const PictureRef kNone;
    const PictureRef& p = m == 0 ? pic : kNone;
    // Quads join the last batch while mode and picture stay the same. Pictures A, A, B, A make
    // three batches, not two: gathering the A's would change what covers what.
    if (f_.batches.empty() || f_.batches.back().mode != m || f_.batches.back().picture != p)
        f_.batches.push_back(UiBatch{m, p, int(f_.ui.size()), 0});
    // One entry a quad, in step with the six vertices pushed below; uiPiece relies on that to find
    // a quad's picture. The atlas's address merely marks glyphs and is not used as a picture.
    quadPictures_.push_back(m == 1 ? reinterpret_cast<const Picture*>(&atlas_) : p.get());
    std::uint8_t rgba[4] = {toByte(c.x), toByte(c.y), toByte(c.z), toByte(c.w)};
    const float xs[4] = {r.min.x, r.max.x, r.max.x, r.min.x};
    const float ys[4] = {r.min.y, r.min.y, r.max.y, r.max.y};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        f_.ui.push_back(UiVertex{xs[i],
                                 ys[i],
                                 us[i],
                                 vs[i],
                                 params.x,
                                 params.y,
                                 params.z,
                                 params.w,
                                 mode,
                                 {rgba[0], rgba[1], rgba[2], rgba[3]}});
    f_.batches.back().count += 6;
}

void RenderView::shape(const Rect& r, float radius, float ring, const Vec4& premul) {
    // uv carries the offset from the centre in pixels; one pixel of margin for the anti-aliased edge.
    Vec2 half = r.size() * 0.5f;
    Rect grown{r.min - Vec2(1.0f), r.max + Vec2(1.0f)};
    // For a half size of (10, 5), u runs from -11 to 11 and v from -6 at the bottom to 6 at the
    // top. The radius is cut to the shorter half, so a large one gives a full round end.
    quad(nullptr, grown, -half.x - 1, half.y + 1, half.x + 1, -half.y - 1, 2.0f, premul,
         Vec4(half.x, half.y, std::min(radius, std::min(half.x, half.y)), ring));
}

// Draws an object, then its children over it. Alpha is multiplied on the way down, so a group at
// zero hides its whole subtree.
void RenderView::drawWidgetTree(const GameObject& obj, float alpha) {
    if (!obj.activeSelf() || obj.destroyed()) return;
    if (auto* g = obj.getComponent<CanvasGroup>(); g && g->enabled())
        alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    const Button* button = obj.getComponent<Button>();
    if (button && !button->enabled()) button = nullptr;
    bool drewButton = false;
    for (const auto& comp : obj.components()) {
        if (comp->destroyed() || !comp->enabled()) continue;
        const Component* c = comp.get();
        // The destructor records the component's quads as one piece when the loop body ends, also
        // when it leaves by continue. If nothing was drawn, uiPiece adds nothing.
        struct Record {
            RenderView& view;
            const Component* c;
            std::size_t first;
            ~Record() { view.uiPiece(reinterpret_cast<std::uintptr_t>(c), 0, first); }
        } record{*this, c, f_.ui.size()};
        if (auto* img = dynamic_cast<const Image*>(c)) {
            PictureRef sprite = img->sprite;
            // A pressed button's own sprite wins over the image's; the normal sprite fills in only
            // where the image has none.
            if (button && button->pressed() && button->pressedSprite)
                sprite = button->pressedSprite;
            else if (!sprite && button)
                sprite = button->normalSprite;
            Vec4 col = premultiply(img->color, alpha);
            if (col.w <= 0.0f) continue;
            quad(sprite, widgetScreenRect(obj), 0, 0, 1, 1, 0.0f, col);
            drewButton = true;
        } else if (auto* raw = dynamic_cast<const RawImage*>(c)) {
            Vec4 col = premultiply(raw->color, alpha);
            if (col.w <= 0.0f) continue;
            quad(raw->texture, widgetScreenRect(obj), 0, 0, 1, 1, 0.0f, col);
        } else if (auto* text = dynamic_cast<const Text*>(c)) {
            Vec4 col = premultiply(text->color, alpha);
            if (col.w <= 0.0f || text->text.empty()) continue;
            float unit = 1.0f;
            Rect r = widgetScreenRect(obj, &unit);
            // Font sizes are em sizes, as a text widget's are; DejaVu spans 1.164 em from ascender to
            // descender.
            float px = text->fontSize * unit * 1.164f;
            if (px < 2.0f) continue;
            float anchorX = text->align == TextAlign::Left    ? r.min.x
                            : text->align == TextAlign::Right ? r.max.x
                                                              : r.center().x;
            // The half pixel of slack keeps a line that just fits from being broken by rounding.
            layoutText(
                atlas_, lines_, text->text, text->bold, px, r.size().x + 0.5f, text->align,
                [&](int count, float lineH, float ascent) {
                    float descent = lineH - ascent;
                    float blockH = (count - 1) * lineH + ascent + descent;
                    // Half the block above the centre, in whole pixels: two lines of 30 start 30
                    // above it.
                    return Vec2(anchorX, std::round(r.center().y + blockH * 0.5f));
                },
                [&](const AtlasGlyph& g, float x0, float y0, float x1, float y1) {
                    quad(nullptr, Rect{{x0, y0}, {x1, y1}}, g.u0, g.v0, g.u1, g.v1, 1.0f, col);
                });
        } else if (auto* slider = dynamic_cast<const Slider*>(c)) {
            Rect r = widgetScreenRect(obj);
            float h = r.size().y, w = r.size().x;
            float t = slider->knobShare();
            float trackH = std::max(4.0f, h * 0.28f);
            float cy = r.center().y;
            // In a 200 by 40 slider the knob's radius is 20 and its centre travels from 10 to 190,
            // so at either end it sticks out 10 pixels beyond the widget.
            float knob = std::min(h * 0.5f, w * 0.5f);
            float x0 = r.min.x + knob * 0.5f, x1 = r.max.x - knob * 0.5f;
            float kx = x0 + (x1 - x0) * t;
            Rect track{{x0 - trackH * 0.5f, cy - trackH * 0.5f}, {x1 + trackH * 0.5f, cy + trackH * 0.5f}};
            shape(track, trackH * 0.5f, 0.0f, premultiply(Vec4(0.05f, 0.06f, 0.07f, 0.85f), alpha));
            // The fill ends at the knob's centre; the knob, drawn later, covers that end.
            Rect fill{track.min, {kx, track.max.y}};
            shape(fill, trackH * 0.5f, 0.0f, premultiply(Vec4(1.0f, 0.72f, 0.18f, 1.0f), alpha));
            Rect k{{kx - knob, cy - knob}, {kx + knob, cy + knob}};
            shape(k, knob, 0.0f, premultiply(Vec4(0.96f, 0.96f, 0.94f, 1.0f), alpha));
            shape(k, knob, std::max(1.5f, knob * 0.12f),
                  premultiply(slider->dragging() ? Vec4(1.0f, 0.72f, 0.18f, 1.0f)
                                                 : Vec4(0.25f, 0.27f, 0.3f, 1.0f),
                              alpha));
        }
    }
    // A button whose object drew no image still shows its sprites, as a piece under the button's
    // own address. With a pressed sprite alone, that one serves both states.
    if (button && !drewButton && (button->normalSprite || button->pressedSprite)) {
        const std::size_t first = f_.ui.size();
        PictureRef sprite =
            button->pressed() && button->pressedSprite ? button->pressedSprite : button->normalSprite;
        if (!sprite) sprite = button->pressedSprite;
        quad(sprite, widgetScreenRect(obj), 0, 0, 1, 1, 0.0f, premultiply(Vec4(1.0f), alpha));
        uiPiece(reinterpret_cast<std::uintptr_t>(button), 0, first);
    }
    for (const GameObject* ch : obj.children())
        drawWidgetTree(*ch, alpha);
}

void RenderView::buildUi(Engine& e, const std::vector<Vec2>& markers) {
    const int w = f_.width, h = f_.height;
    f_.ui.clear();
    f_.batches.clear();
    canvasOrder_.clear();
    uiPieces_.clear();
    quadPictures_.clear();
    for (const Canvas* c : e.canvases()) {
        if (!c || c->destroyed()) continue;
        // A canvas inside another is drawn with its parent's tree.
        const GameObject* p = c->gameObject().parent();
        // The sort order of such an inner canvas therefore plays no part here.
        if (p && canvasOf(*p)) continue;
        // Insertion by sort order keeps equal orders in creation order and needs no scratch memory.
        std::size_t at = canvasOrder_.size();
        canvasOrder_.push_back(c);
        // The strict comparison keeps ties in order: with 0 and 5 in the list, another 0 moves
        // before the 5 but stays after the first 0.
        while (at > 0 && canvasOrder_[at - 1]->sortOrder > c->sortOrder) {
            canvasOrder_[at] = canvasOrder_[at - 1];
            --at;
        }
        canvasOrder_[at] = c;
    }
    for (const Canvas* c : canvasOrder_)
        drawWidgetTree(c->gameObject(), 1.0f);

    float mr = std::max(10.0f, 0.028f * float(std::min(w, h)));
    int index = 0;
    for (const Vec2& m : markers) {
        const std::size_t first = f_.ui.size();
        Rect r{m - Vec2(mr), m + Vec2(mr)};
        // Scaling all four components of an opaque colour gives a premultiplied one, as quad
        // needs.
        shape(r, mr, 0.0f, Vec4(0.35f, 0.55f, 0.9f, 1.0f) * 0.35f);
        shape(r, mr, std::max(2.0f, mr * 0.16f), Vec4(0.9f, 0.95f, 1.0f, 1.0f) * 0.9f);
        Rect dot{m - Vec2(mr * 0.2f), m + Vec2(mr * 0.2f)};
        shape(dot, mr, 0.0f, Vec4(1.0f) * 0.9f);
        // Owner 0 cannot be a component's address, so markers never match a widget's piece; the
        // index tells the fingers apart.
        uiPiece(0, index++, first);
    }

    // A ripple where each finger landed lately, over everything: it widens and fades, or with less motion
    // asked for only fades where it is.
    const float now = e.time();
    const bool still = e.os().reducedMotion;
    const float base = 0.055f * float(std::min(w, h));
    for (std::size_t i = 0; i < Engine::kLandings; ++i) {
        const Engine::Landing& l = e.landings()[i];
        const float age = now - l.time;
        if (age < 0.0f || age >= kRippleSeconds) continue;
        const float t = age / kRippleSeconds;
        // Fast at first, then slowing: the factor goes from 0.35 through 0.91 at half time to 1.1,
        // while fade falls from 1 through 0.75 to 0.
        const float grow = still ? 0.8f : 0.35f + 0.75f * (1.0f - (1.0f - t) * (1.0f - t));
        const float fade = 1.0f - t * t;
        const float rr = base * grow;
        const std::size_t first = f_.ui.size();
        Rect r{l.position - Vec2(rr), l.position + Vec2(rr)};
        shape(r, rr, 0.0f, Vec4(1.0f, 0.9f, 0.65f, 1.0f) * (0.22f * fade));
        shape(r, rr, std::max(2.0f, base * 0.1f), Vec4(1.0f, 0.95f, 0.82f, 1.0f) * (0.9f * fade));
        // The landing's slot is the index, so a ripple is compared with itself from frame to
        // frame.
        uiPiece(kRippleOwner, int(i), first);
    }
    // Sorted for the comparison in build; the drawing order lies in f_.ui and is not touched.
    std::sort(uiPieces_.begin(), uiPieces_.end());
}

void RenderView::uiPiece(std::uintptr_t owner, int index, std::size_t first) {
    const std::vector<UiVertex>& ui = f_.ui;
    if (ui.size() == first) return;
    Hasher hs;
    hs.bytes(&ui[first], (ui.size() - first) * sizeof(UiVertex));
    // Two widgets of the same shape with different pictures have equal vertices, so the pictures
    // are hashed as well. Vertices 12 to 23 belong to quads 2 and 3.
    hs.bytes(&quadPictures_[first / 6], (ui.size() - first) / 6 * sizeof(const Picture*));
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::size_t i = first; i < ui.size(); ++i) {
        x0 = std::min(x0, ui[i].x);
        y0 = std::min(y0, ui[i].y);
        x1 = std::max(x1, ui[i].x);
        y1 = std::max(y1, ui[i].y);
    }
    // One pixel more on each side for edges between pixels, cut to the screen.
    PixelRect r{std::max(0, int(std::floor(x0)) - 1), std::max(0, int(std::floor(y0)) - 1),
                std::min(f_.width, int(std::ceil(x1)) + 1), std::min(f_.height, int(std::ceil(y1)) + 1)};
    uiPieces_.push_back(Piece{owner, index, hs.h, r});
}

} // namespace voltikon::gfx
