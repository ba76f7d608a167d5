// Composition: where this frame's pixels go. The window path (a window that keeps its pixels gets only the
// changed rectangle), the kept picture and kept frame (widgets drawn over a copy of the 3D picture where
// anything changed, the frame copied in whole), and turning frames (the 3D picture coarse, stretched).
#include "gl/RendererImpl.h"
#include "gl/Shaders.h"
#include "voltikon/platform/Engine.h"
#include <cstdio>

namespace voltikon::gfx {

static void attachColourTexture(GLuint fbo, GLuint tex, int w, int h) {
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
}

void GlRenderer::Impl::render(Engine& e, int w, int h, const std::vector<Vec2>& markers) {
    resources = &e.resources();
    ++frameStamp;
    stats.drawCalls = 0;
    stats.triangles = 0;
    stats.redrawn3d = false;
    stats.redrawnShare = 0.0f;
    stats.redrawnUiShare = 0.0f;
    stats.scale = 1.0f;
    stats.preparedTurn = false;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    const FrameView& frame = view.build(e, w, h, markers);
    f = &frame;
    drawW = w;
    drawH = h;
    meshScale = 1.0f;
    const bool alwaysRedraw = turns.alwaysRedraw();
    const PixelRect all{0, 0, w, h};
    // What changed in the 3D picture since the last frame; everything when the kept picture is not valid.
    auto changed3d = [&](bool valid) {
        return !valid || frame.globalChanged || alwaysRedraw ? all : frame.changed3d;
    };
    turningNow = turns.turning(frame.moving);
    if (turns.coarseFrame(turningNow, w, h) && renderTurning()) {
        finishFrame();
        return;
    }
    // A window that keeps its pixels is itself the kept picture: what changed, in the 3D picture or the
    // widgets, is drawn again straight into it, both of them, and nothing is copied. Not with multisampling,
    // which the window does not have (a graphics chip resolves it from the kept picture cheaply).
    const bool direct = windowKeeps && samples == 0;
    if (direct) {
        if (w != windowW || h != windowH) windowValid = false;
        PixelRect redo = changed3d(windowValid);
        redo.add(windowValid && !alwaysRedraw ? frame.changedUi : all);
        if (cheapFrame(redo, w, h)) {
            // Over pixels this frame draws again anyway.
            const PixelRect at = cornerOf(redo, w, h);
            if (prepareTurn(w, h, at)) redo.add(at);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        if (!redo.empty()) {
            stats.redrawn3d = true;
            stats.redrawnShare = stats.redrawnUiShare = frame.redrawShare(redo);
            draw3d(redo, frame.rig);
            glEnable(GL_SCISSOR_TEST);
            glScissor(redo.x0, redo.y0, redo.x1 - redo.x0, redo.y1 - redo.y0);
            drawUi();
            glDisable(GL_SCISSOR_TEST);
        }
        windowValid = true;
        windowW = w;
        windowH = h;
        targetValid = frameValid = false;
        finishFrame();
        return;
    }

    const bool cached = ensureTarget(w, h);
    if (!cached) targetValid = false;
    const PixelRect dirty = changed3d(targetValid);
    if (!dirty.empty()) {
        stats.redrawn3d = true;
        stats.redrawnShare = frame.redrawShare(dirty);
        glBindFramebuffer(GL_FRAMEBUFFER, cached ? target : 0);
        glViewport(0, 0, w, h);
        draw3d(dirty, frame.rig);
        targetValid = cached;
        if (cached && resolved) {
            // Whole picture to whole copy: the one resolve every implementation does alike.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    // Where rectangles of the 3D picture are copied from: never the multisampled picture itself.
    const GLuint picture = resolved ? resolved : target;
    const bool composed = cached && ensureFrameFbo(w, h);
    // A window that keeps its pixels and showed the last frame needs only what changed painted in.
    const bool windowHolds = windowKeeps && windowValid && frameValid && !alwaysRedraw && w == windowW &&
                             h == windowH && !frame.globalChanged;
    windowValid = false;
    if (composed) {
        // Widgets are drawn again where they changed and wherever the 3D picture under them changed.
        PixelRect redo = frameValid && !alwaysRedraw ? frame.changedUi : all;
        redo.add(dirty);
        if (!redo.empty()) {
            const int rw = redo.x1 - redo.x0, rh = redo.y1 - redo.y0;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
            glBlitFramebuffer(redo.x0, redo.y0, redo.x1, redo.y1, redo.x0, redo.y0, redo.x1, redo.y1,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
            glViewport(0, 0, w, h);
            glEnable(GL_SCISSOR_TEST);
            glScissor(redo.x0, redo.y0, rw, rh);
            drawUi();
            glDisable(GL_SCISSOR_TEST);
            stats.redrawnUiShare = float(rw) * float(rh) / (float(w) * float(h));
        }
        frameValid = true;
        PixelRect show = windowHolds ? redo : all;
        const PixelRect corner{0, 0, 2, 2};
        if (cheapFrame(redo, w, h) && prepareTurn(w, h, corner))
            show.add(corner); // the frame is painted over it
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        if (!show.empty()) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(show.x0, show.y0, show.x1 - show.x0, show.y1 - show.y0);
            paint(frameColor);
            glDisable(GL_SCISSOR_TEST);
        }
        windowValid = windowKeeps;
        windowW = w;
        windowH = h;
    } else {
        // Nothing kept: the frame is drawn whole into the window.
        if (cached) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        drawUi();
        frameValid = false;
    }
    finishFrame();
}

void GlRenderer::Impl::finishFrame() {
    // A turn's picture, drawn with parts alike together, is not kept: the first frame after the turn draws
    // everything again one part at a time, as every later partial redraw draws.
    if (turningNow && stats.redrawn3d) targetValid = frameValid = windowValid = false;
    glBindVertexArray(0);
    evictBatches();
    glUseProgram(0);
    stats.meshes = meshes.size();
    stats.textures = textures.size();
    stats.glyphs = view.atlas().glyphCount();
    stats.atlasRows = atlasTexH;
    stats.failedPrograms = failedPrograms;
}

bool GlRenderer::Impl::ensureTarget(int w, int h) {
    if (target && targetW == w && targetH == h && targetSamples == samples) return true;
    if (target) {
        glDeleteFramebuffers(1, &target);
        glDeleteRenderbuffers(1, &targetColor);
        glDeleteRenderbuffers(1, &targetDepth);
    }
    if (resolved) {
        glDeleteFramebuffers(1, &resolved);
        glDeleteTextures(1, &resolvedColor);
        resolved = resolvedColor = 0;
    }
    targetValid = false;
    glGenFramebuffers(1, &target);
    glGenRenderbuffers(1, &targetColor);
    glGenRenderbuffers(1, &targetDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, targetColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples > 0) {
        glGenFramebuffers(1, &resolved);
        glGenTextures(1, &resolvedColor);
        attachColourTexture(resolved, resolvedColor, w, h);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW = w;
    targetH = h;
    targetSamples = samples;
    if (!ok && samples > 0) {
        samples = 0; // the driver offers no multisampling at this size: do without
        return ensureTarget(w, h);
    }
    return ok;
}

bool GlRenderer::Impl::ensureFrameFbo(int w, int h) {
    if (frameFbo && frameFboW == w && frameFboH == h) return true;
    if (frameFbo) {
        glDeleteFramebuffers(1, &frameFbo);
        glDeleteTextures(1, &frameColor);
    }
    frameValid = false;
    glGenFramebuffers(1, &frameFbo);
    glGenTextures(1, &frameColor);
    attachColourTexture(frameFbo, frameColor, w, h);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frameFboW = w;
    frameFboH = h;
    return ok;
}

void GlRenderer::Impl::paint(GLuint texture) {
    if (!presentTried) {
        presentTried = true;
        std::string error;
        presentProg = link(kPresentVs, kPresentFs, error);
        if (presentProg)
            presentFrame = glGetUniformLocation(presentProg, "uFrame");
        else {
            ++failedPrograms;
            std::fprintf(stderr, "voltikon: present shader: %s\n", error.c_str());
        }
    }
    if (!presentProg) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(presentProg);
    glUniform1i(presentFrame, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
}

void GlRenderer::Impl::scissor(const PixelRect& r) const {
    const int frameW = f->width, frameH = f->height;
    if (drawW == frameW && drawH == frameH) {
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        return;
    }
    // Every edge maps alike wherever it falls, so neighbouring tiles still meet without a gap or an overlap.
    auto sx = [&](int x) { return int((long long)x * drawW / std::max(frameW, 1)); };
    auto sy = [&](int y) { return int((long long)y * drawH / std::max(frameH, 1)); };
    glScissor(sx(r.x0), sy(r.y0), sx(r.x1) - sx(r.x0), sy(r.y1) - sy(r.y0));
}

bool GlRenderer::Impl::ensureLow(int w, int h) {
    if (lowFbo && lowW == w && lowH == h) return true;
    releaseLow();
    glGenFramebuffers(1, &lowFbo);
    glGenTextures(1, &lowColor);
    glGenRenderbuffers(1, &lowDepth);
    attachColourTexture(lowFbo, lowColor, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, lowDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, lowDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    lowW = w;
    lowH = h;
    if (!ok) {
        releaseLow();
        turns.drawSharp(); // not offered at this size
    }
    return ok;
}

void GlRenderer::Impl::releaseLow() {
    if (!lowFbo) return;
    glDeleteFramebuffers(1, &lowFbo);
    glDeleteTextures(1, &lowColor);
    glDeleteRenderbuffers(1, &lowDepth);
    lowFbo = lowColor = lowDepth = 0;
    lowW = lowH = 0;
}

bool GlRenderer::Impl::prepareTurn(int w, int h, const PixelRect& at) {
    if (!turns.prepareNow(software, w, h)) return false;
    if (!ensureLow(coarseSize(w, turns.share()), coarseSize(h, turns.share()))) return false;
    // Stretched as a turn stretches it: nearest pixel, two window pixels a side. What it writes over is drawn
    // again by the caller.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lowFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, 1, 1, at.x0, at.y0, at.x1, at.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats.preparedTurn = true;
    return true;
}

bool GlRenderer::Impl::renderTurning() {
    const int w = f->width, h = f->height;
    const int lw = coarseSize(w, turns.share()), lh = coarseSize(h, turns.share());
    if (!ensureLow(lw, lh)) return false;
    // Nothing kept follows this frame: the first frame with the camera still draws everything again, sharp.
    targetValid = frameValid = windowValid = false;
    stats.redrawn3d = true;
    stats.redrawnShare = stats.redrawnUiShare = 1.0f;
    stats.scale = float(lw) / float(w);

    drawW = lw;
    drawH = lh;
    meshScale = float(lw) / float(w);
    Rig rig = f->rig;
    rig.width = lw; // the studio light's falloff follows the pixels it is drawn in
    rig.height = lh;
    glBindFramebuffer(GL_FRAMEBUFFER, lowFbo);
    glViewport(0, 0, lw, lh);
    draw3d(PixelRect{0, 0, w, h}, rig);
    drawW = w;
    drawH = h;
    meshScale = 1.0f;

    // Each pixel of the picture covers a square of the window's: the cheapest stretch on a software renderer
    // (a filtered one costs it a tenth of the frame more), and in motion the squares do not show.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lowFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, lw, lh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    drawUi();
    return true;
}

} // namespace voltikon::gfx
