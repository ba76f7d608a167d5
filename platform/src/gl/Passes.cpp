// The passes that draw one frame description: the 3D picture (solid parts, 3D text, the backdrop,
// see-through parts and contact shadows, the glows around lights) with each part lit by the lights its
// description names, tile by tile where it says so; then the widget batches.
#include "gl/RendererImpl.h"
#include "gl/Shaders.h"
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace voltikon::gfx {

GlRenderer::Impl::LitProgram* GlRenderer::Impl::litProgram(bool flat, bool textured, int lightCount,
                                                           const Rig& rig) {
    const int build = lightBuild(lightCount);
    LitProgram& L = lit[flat][textured][build];
    if (!L.tried) {
        L.tried = true;
        std::string head = "#version 300 es\n#define LIGHTS " + std::to_string(kLightBuilds[build]) + "\n";
        if (flat) head += "#define FLAT\n";
        if (textured) head += "#define TEXTURED\n";
        std::string error;
        L.prog = link((head + kLitVs).c_str(), (head + kLitFs).c_str(), error);
        if (!L.prog) {
            // Never expected of shipped shaders; the rendering tests count these.
            ++failedPrograms;
            std::fprintf(stderr, "voltikon: mesh shader (%s): %s\n", head.c_str(), error.c_str());
            return nullptr;
        }
        auto u = [&](const char* n) { return glGetUniformLocation(L.prog, n); };
        L.model = u("uModel");
        L.viewProj = u("uViewProj");
        L.normalMat = u("uNormalMat");
        L.color = u("uColor");
        L.emission = u("uEmission");
        L.specK = u("uSpecK");
        L.specAmount = u("uSpecAmount");
        L.viewDir = u("uViewDir");
        L.keyDir = u("uKeyDir");
        L.keyHalf = u("uKeyHalf");
        L.invScreen = u("uInvScreen");
        L.keyColor = u("uKeyColor");
        L.fillDir = u("uFillDir");
        L.fillColor = u("uFillColor");
        L.sky = u("uSky");
        L.ground = u("uGround");
        L.up = u("uUp");
        L.lightPos = u("uLightPos");
        L.lightColor = u("uLightColor");
        L.tex = u("uTex");
    }
    if (!L.prog) return nullptr;
    glUseProgram(L.prog);
    if (L.stamp != frameStamp) {
        L.stamp = frameStamp;
        const Vec2 invScreen(1.0f / float(std::max(rig.width, 1)), 1.0f / float(std::max(rig.height, 1)));
        const Vec3 keyHalf = glm::normalize(rig.keyDir + rig.viewDir);
        glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, glm::value_ptr(f->viewProj));
        glUniform3fv(L.viewDir, 1, glm::value_ptr(rig.viewDir));
        glUniform3fv(L.keyDir, 1, glm::value_ptr(rig.keyDir));
        glUniform3fv(L.keyHalf, 1, glm::value_ptr(keyHalf));
        glUniform2fv(L.invScreen, 1, glm::value_ptr(invScreen));
        glUniform3f(L.keyColor, 0.66f, 0.63f, 0.58f);
        glUniform3fv(L.fillDir, 1, glm::value_ptr(rig.fillDir));
        glUniform3f(L.fillColor, 0.07f, 0.09f, 0.13f);
        glUniform3f(L.sky, 0.22f, 0.235f, 0.27f);
        glUniform3f(L.ground, 0.06f, 0.055f, 0.05f);
        glUniform3fv(L.up, 1, glm::value_ptr(rig.up));
        if (L.tex >= 0) glUniform1i(L.tex, 0);
    }
    return &L;
}

void GlRenderer::Impl::drawShadow(const DrawItem& it) {
    if (!shadowTried) {
        shadowTried = true;
        std::string error;
        shadowProg = link(kShadowVs, kShadowFs, error);
        if (!shadowProg) {
            ++failedPrograms;
            std::fprintf(stderr, "voltikon: shadow shader: %s\n", error.c_str());
        } else {
            shadowModel = glGetUniformLocation(shadowProg, "uModel");
            shadowViewProj = glGetUniformLocation(shadowProg, "uViewProj");
            shadowStrength = glGetUniformLocation(shadowProg, "uStrength");
        }
    }
    if (!shadowProg) return;
    glUseProgram(shadowProg);
    if (shadowStamp != frameStamp) {
        shadowStamp = frameStamp;
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, glm::value_ptr(f->viewProj));
    }
    glUniformMatrix4fv(shadowModel, 1, GL_FALSE, glm::value_ptr(it.model));
    // The material's alpha is how dark the shadow is at its darkest.
    glUniform1f(shadowStrength, std::clamp(it.material->color("_Color").w, 0.0f, 1.0f));
    const GpuMesh& m = meshOf(it);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += m.count / 3;
}

void GlRenderer::Impl::drawPart(const DrawItem& it, const LightSet& set, const Rig& rig) {
    if (it.shadow) {
        drawShadow(it);
        return;
    }
    const Material& m = *it.material;
    const bool textured = it.textured;
    const LitProgram* L = litProgram(it.flat, textured, set.count, rig);
    if (!L) return;
    if (textured) glBindTexture(GL_TEXTURE_2D, texture(it.picture));
    Vec4 c = m.color("_Color");
    glUniformMatrix4fv(L->model, 1, GL_FALSE, glm::value_ptr(it.model));
    glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.model));
    glUniformMatrix3fv(L->normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    Vec3 lc = toLinear(c);
    glUniform4f(L->color, lc.x, lc.y, lc.z, c.w);
    Vec3 em = m.hasColor("_EmissionColor") ? toLinear(m.color("_EmissionColor")) : Vec3(0.0f);
    glUniform3fv(L->emission, 1, glm::value_ptr(em));
    auto g = m.floats.find("_Glossiness");
    float gloss = g == m.floats.end() ? 0.45f : std::clamp(g->second, 0.0f, 1.0f);
    // Smoother surfaces: a tighter and brighter highlight.
    glUniform1f(L->specK, std::exp2(1.0f + gloss * 6.0f));
    glUniform1f(L->specAmount, 0.05f + 0.45f * gloss);
    const int slots = kLightBuilds[lightBuild(set.count)];
    if (slots > 0) {
        // Slots past the set's lights stay dark: no colour, so they add nothing.
        float pos[kMaxLightsPerDraw * 4] = {};
        float col[kMaxLightsPerDraw * 3] = {};
        for (int i = 0; i < set.count; ++i) {
            const LightData& ld = f->lights[set.lights[i]];
            pos[i * 4 + 0] = ld.position.x;
            pos[i * 4 + 1] = ld.position.y;
            pos[i * 4 + 2] = ld.position.z;
            pos[i * 4 + 3] = 1.0f / std::max(ld.range, 1e-4f);
            col[i * 3 + 0] = ld.color.x;
            col[i * 3 + 1] = ld.color.y;
            col[i * 3 + 2] = ld.color.z;
        }
        glUniform4fv(L->lightPos, slots, pos);
        glUniform3fv(L->lightColor, slots, col);
    }
    const GpuMesh& gm = meshOf(it);
    glBindVertexArray(gm.vao);
    glDrawElements(GL_TRIANGLES, gm.count, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += gm.count / 3;
}

void GlRenderer::Impl::drawMeshes(const std::vector<DrawItem>& items, const Rig& rig, const PixelRect& clip) {
    if (items.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    for (const DrawItem& it : items) {
        if ((it.rect & clip).empty()) continue; // nothing of it falls where this frame draws
        // A turning frame's picture has few pixels: each tile's draw costs the software renderer more in
        // setting up the part's triangles again than it saves on shading.
        if (it.runCount == 0 || (drawW != f->width && it.setHoldsAll)) {
            drawPart(it, it.set, rig);
            continue;
        }
        for (int i = it.firstRun; i < it.firstRun + it.runCount; ++i) {
            const TileRun& run = f->tileRuns[std::size_t(i)];
            const PixelRect r = run.rect & clip;
            if (r.empty()) continue;
            scissor(r);
            drawPart(it, run.set, rig);
        }
        scissor(clip);
    }
    glBindVertexArray(0);
}

void GlRenderer::Impl::drawTextMeshes() {
    if (f->text3d.empty()) return;
    uploadAtlas();
    textUpload.assign(f->text3d.begin(), f->text3d.end());
    const float fit = atlasFit();
    for (Text3dVertex& v : textUpload)
        v.v *= fit;
    const std::vector<Text3dVertex>& text3d = textUpload;
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    std::size_t bytes = text3d.size() * sizeof(Text3dVertex);
    if (bytes > textVboBytes) {
        textVboBytes = std::max(bytes, textVboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(textVboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), text3d.data());
    glUseProgram(textProg);
    glUniformMatrix4fv(textViewProj, 1, GL_FALSE, glm::value_ptr(f->viewProj));
    glUniform1i(textAtlas, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(textVao);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(text3d.size()));
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += int(text3d.size() / 3);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::drawBackdrop() {
    const Vec4& back = f->back;
    const int w = f->width, h = f->height;
    // Drawn after the solid meshes at the far plane, so only the pixels they left uncovered pay for it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(backProg);
    glUniform3f(backColor, back.x, back.y, back.z);
    glUniform1f(backAspect, float(w) / float(std::max(h, 1)));
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::Impl::drawGlows(const PixelRect& clip) {
    if (f->lights.empty()) return;
    const Mat4& camWorld = f->camWorld;
    Vec3 right = glm::normalize(Vec3(camWorld[0])), up = glm::normalize(Vec3(camWorld[1]));
    Vec3 back = glm::normalize(Vec3(camWorld[2]));
    glUseProgram(glowProg);
    glUniformMatrix4fv(glowViewProj, 1, GL_FALSE, glm::value_ptr(f->viewProj));
    glUniform3fv(glowRight, 1, glm::value_ptr(right));
    glUniform3fv(glowUp, 1, glm::value_ptr(up));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quadVao);
    for (const LightData& L : f->lights) {
        float strength = std::max({L.color.x, L.color.y, L.color.z});
        if (strength <= 0.001f || (L.shown & clip).empty()) continue;
        float radius = haloRadius(L.range);
        // Pulled towards the camera so the halo overlaps the lamp that carries the light.
        Vec3 center = L.position + back * (radius * 0.6f);
        // Back to display gamma for an additive layer; bright lights saturate, dim ones stay faint.
        Vec3 gc = glm::sqrt(L.color / std::max(1.0f, strength)) * std::min(1.0f, strength) * 0.55f;
        glUniform3fv(glowCenter, 1, glm::value_ptr(center));
        glUniform1f(glowRadius, radius);
        glUniform3fv(glowColor, 1, glm::value_ptr(gc));
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats.drawCalls;
        stats.triangles += 2;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::draw3d(const PixelRect& clip, const Rig& rig) {
    // Only the part that changed is drawn again; the rest of the kept picture stays as it was.
    glEnable(GL_SCISSOR_TEST);
    scissor(clip);
    // Depth only: the backdrop paints every pixel that no mesh covers.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    drawMeshes(f->opaque, rig, clip);
    drawTextMeshes();
    drawBackdrop();
    if (!f->transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawMeshes(f->transparent, rig, clip);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (f->hasCamera) drawGlows(clip);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::Impl::drawUi() {
    if (f->ui.empty()) return;
    const int w = f->width, h = f->height;

    uploadAtlas();
    uiUpload.assign(f->ui.begin(), f->ui.end());
    const float fit = atlasFit();
    for (UiVertex& v : uiUpload)
        if (v.mode == 1.0f) v.v *= fit;
    const std::vector<UiVertex>& ui = uiUpload;
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    std::size_t bytes = ui.size() * sizeof(UiVertex);
    if (bytes > uiVboBytes) {
        uiVboBytes = std::max(bytes, uiVboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ui.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int mode = 0; mode < 3; ++mode) {
        glUseProgram(uiProg[mode]);
        glUniform2f(uiScreen[mode], float(w), float(h));
        glUniform1i(uiTex[mode], 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    int current = -1;
    for (const UiBatch& b : f->batches) {
        if (b.count == 0) continue;
        if (b.mode != current) {
            glUseProgram(uiProg[b.mode]);
            current = b.mode;
        }
        // Glyphs: the atlas texture as it is now, which may have grown since the batch was made.
        glBindTexture(GL_TEXTURE_2D, b.mode == 1 ? atlasTex : b.mode == 2 ? white : texture(b.picture));
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats.drawCalls;
        stats.triangles += b.count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

} // namespace voltikon::gfx
