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

// Returns the mesh shader build that fits this draw, linked when first asked for, and leaves it as
// the current program so callers can set uniforms at once. Null means that it failed to link, and
// the caller then leaves the draw out.
GlRenderer::Impl::LitProgram* GlRenderer::Impl::litProgram(bool flat, bool textured, int lightCount,
                                                           const Rig& rig, int kind) {
    // Counts round up to a build: 3 lights give index 3, which has four slots. A tiled draw takes
    // that build whatever lightCount says, because each tile may name up to four lights.
    const int build = kind == kTiled ? 3 : lightBuild(lightCount);
    LitProgram& L = lit[kind][flat][textured][build];
    if (!L.tried) {
        // Set before linking, so a build that fails is counted and reported once. Later calls skip
        // this block and fall out at the test for a program below.
        L.tried = true;
        // GLSL wants the version line ahead of everything else, so the defines go between it and
        // the shared shader body.
        std::string head = "#version 300 es\n#define LIGHTS " + std::to_string(kLightBuilds[build]) + "\n";
        if (flat) head += "#define FLAT\n";
        if (textured) head += "#define TEXTURED\n";
        if (kind != kSingle) head += "#define BATCHED\n";
        if (kind == kTiled) head += "#define TILED\n#define PART_CELLS " + std::to_string(kPartCells) + "\n";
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
        L.firstRow = u("uFirstRow");
        L.cellX = u("uCellX");
        L.cellY = u("uCellY");
        L.cellY4 = u("uCellY4");
        if (kind != kSingle) {
            // glUniform writes to the current program, so the new one has to be bound first.
            // Sampler units stay with a program once set: the tables are read from units 2 and 3,
            // which leaves 0 to the pictures and 1 to the glyph atlas.
            glUseProgram(L.prog);
            glUniform1i(u("uParts"), 2);
            glUniform1i(u("uLights"), 3);
        }
    }
    if (!L.prog) return nullptr;
    glUseProgram(L.prog);
    // Uniform values stay in a program between draws, so what a whole frame shares is sent at its
    // first use in that frame. It follows that rig, f and the drawn size must not change between
    // draws under one frameStamp.
    if (L.stamp != frameStamp) {
        L.stamp = frameStamp;
        const Vec2 invScreen(1.0f / float(std::max(rig.width, 1)), 1.0f / float(std::max(rig.height, 1)));
        // The key light and the view each have one direction for the whole frame, so the vector
        // half-way between them for the highlight is worked out once here and not per pixel.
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
        // A location is -1 where a build has no such uniform, as with the picture in a build
        // without TEXTURED.
        if (L.tex >= 0) glUniform1i(L.tex, 0);
        if (L.cellX >= 0) {
            // The tiles' edges as splitIntoTiles draws them, mapped as scissor() maps them.
            const int w = f->width, h = f->height;
            // Whole-number division twice, first to the tile edge in screen pixels and then to the
            // drawn size, in 64 bits so the product cannot overflow. An edge at 500 of a 1000 wide
            // screen drawn 333 wide lands at 166, not 166.5.
            auto sx = [&](int c) {
                return float((long long)(w * c / kTileColumns) * drawW / std::max(w, 1));
            };
            auto sy = [&](int r) { return float((long long)(h * r / kTileRows) * drawH / std::max(h, 1)); };
            glUniform3f(L.cellX, sx(1), sx(2), sx(3));
            glUniform4f(L.cellY, sy(1), sy(2), sy(3), sy(4));
            glUniform1f(L.cellY4, sy(5));
        }
    }
    return &L;
}

// The counterpart of litProgram for contact shadows: links on first use, remembers a failure,
// sends the view matrix once a frame and leaves the program bound. The two builds are separate
// objects, each with its own stamp.
GlRenderer::Impl::ShadowProgram* GlRenderer::Impl::shadowProgram(bool batched) {
    ShadowProgram& S = batched ? batchedShadow : shadow;
    if (!S.tried) {
        S.tried = true;
        const std::string head = batched ? "#version 300 es\n#define BATCHED\n" : "#version 300 es\n";
        std::string error;
        S.prog = link((head + kShadowVs).c_str(), (head + kShadowFs).c_str(), error);
        if (!S.prog) {
            ++failedPrograms;
            std::fprintf(stderr, "voltikon: shadow shader: %s\n", error.c_str());
        } else {
            S.model = glGetUniformLocation(S.prog, "uModel");
            S.viewProj = glGetUniformLocation(S.prog, "uViewProj");
            S.strength = glGetUniformLocation(S.prog, "uStrength");
            S.firstRow = glGetUniformLocation(S.prog, "uFirstRow");
            if (batched) {
                glUseProgram(S.prog);
                glUniform1i(glGetUniformLocation(S.prog, "uParts"), 2);
            }
        }
    }
    if (!S.prog) return nullptr;
    glUseProgram(S.prog);
    if (S.stamp != frameStamp) {
        S.stamp = frameStamp;
        glUniformMatrix4fv(S.viewProj, 1, GL_FALSE, glm::value_ptr(f->viewProj));
    }
    return &S;
}

// Draws one contact shadow by itself. Blending and depth state are the caller's, and of the
// material nothing but the alpha of _Color is read.
void GlRenderer::Impl::drawShadow(const DrawItem& it) {
    const ShadowProgram* S = shadowProgram(false);
    if (!S) return;
    glUniformMatrix4fv(S->model, 1, GL_FALSE, glm::value_ptr(it.model));
    // The material's alpha is how dark the shadow is at its darkest.
    glUniform1f(S->strength, std::clamp(it.material->color("_Color").w, 0.0f, 1.0f));
    const GpuMesh& m = meshOf(it);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += m.count / 3;
}

// Draws one part in a call of its own, lit by the set handed in, which need not be it.set:
// drawMeshes calls this once per tile run, with that run's lights and the scissor on its tiles.
// partRow repeats the material sums below for batched draws, so a change here has to be made there
// too.
void GlRenderer::Impl::drawPart(const DrawItem& it, const LightSet& set, const Rig& rig) {
    if (it.shadow) {
        drawShadow(it);
        return;
    }
    const Material& m = *it.material;
    const bool textured = it.textured;
    const LitProgram* L = litProgram(it.flat, textured, set.count, rig);
    if (!L) return;
    // Binds on the active texture unit, which drawMeshes and groupRuns leave at 0, where uTex
    // looks.
    if (textured) glBindTexture(GL_TEXTURE_2D, texture(it.picture));
    Vec4 c = m.color("_Color");
    glUniformMatrix4fv(L->model, 1, GL_FALSE, glm::value_ptr(it.model));
    // The inverse transpose keeps normals square to the surface under uneven scaling. A part
    // stretched by 2 along x needs the x of its normals multiplied by 0.5, where the model matrix
    // itself would double it.
    glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.model));
    glUniformMatrix3fv(L->normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    Vec3 lc = toLinear(c);
    // The colour goes to linear light for the shading sums; alpha is a share and not a light
    // level, so it passes unchanged.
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
            // The reciprocal is sent in place of the range. The floor of 1e-4 turns a range of
            // zero into 10000 where it would otherwise divide by zero.
            pos[i * 4 + 3] = 1.0f / std::max(ld.range, 1e-4f);
            col[i * 3 + 0] = ld.color.x;
            col[i * 3 + 1] = ld.color.y;
            col[i * 3 + 2] = ld.color.z;
        }
        // Sends every slot of the build, not just set.count: the uniforms still hold the previous
        // draw's lights, and the zeros must overwrite them. A set of 3 writes 4 slots, the last
        // one black.
        glUniform4fv(L->lightPos, slots, pos);
        glUniform3fv(L->lightColor, slots, col);
    }
    const GpuMesh& gm = meshOf(it);
    glBindVertexArray(gm.vao);
    glDrawElements(GL_TRIANGLES, gm.count, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += gm.count / 3;
}

// Packs into one table row what drawPart sends as uniforms. By texel: 0 to 3 the model matrix, 4
// to 6 the normal matrix, 7 colour and alpha, 8 emission and highlight exponent, 9 highlight
// amount, 10 to 13 light positions, 14 to 17 light colours, and from kPartCells on the lights of
// each tile. The vertex shader reads by these places, so both have to change together.
void GlRenderer::Impl::partRow(const DrawItem& it, float* row) const {
    // Clears what the previous pass or frame left in the buffer. Zero also has a meaning here: an
    // unused light slot is black and an unused tile entry names no light.
    std::fill_n(row, kPartTexels * 4, 0.0f);
    std::copy_n(glm::value_ptr(it.model), 16, row);
    const Material& m = *it.material;
    const Vec4 c = m.color("_Color");
    if (it.shadow) {
        // A shadow's strength takes the place where other parts keep their alpha, the fourth float
        // of texel 7. The rest of its row stays zero.
        row[7 * 4 + 3] = std::clamp(c.w, 0.0f, 1.0f);
        return;
    }
    // As drawPart sets them (see there).
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.model));
    // Each column of the 3x3 matrix gets a texel to itself, so the source moves on by 3 floats and
    // the row by 4. The fourth float stays zero.
    for (int col = 0; col < 3; ++col)
        std::copy_n(glm::value_ptr(nm) + col * 3, 3, row + (4 + col) * 4);
    const Vec3 lc = toLinear(c);
    row[28] = lc.x;
    row[29] = lc.y;
    row[30] = lc.z;
    row[31] = c.w;
    const Vec3 em = m.hasColor("_EmissionColor") ? toLinear(m.color("_EmissionColor")) : Vec3(0.0f);
    auto g = m.floats.find("_Glossiness");
    const float gloss = g == m.floats.end() ? 0.45f : std::clamp(g->second, 0.0f, 1.0f);
    row[32] = em.x;
    row[33] = em.y;
    row[34] = em.z;
    row[35] = std::exp2(1.0f + gloss * 6.0f);
    row[36] = 0.05f + 0.45f * gloss;
    if (it.runCount > 0) {
        // Each tile's lights, by their place in the lights table (0: none).
        const int w = f->width, h = f->height;
        for (int r = it.firstRun; r < it.firstRun + it.runCount; ++r) {
            const TileRun& run = f->tileRuns[std::size_t(r)];
            for (int cy = 0; cy < kTileRows; ++cy)
                for (int cx = 0; cx < kTileColumns; ++cx) {
                    // A cell ends where the next one starts, since both edges come from the same
                    // rounded division. The tiles therefore cover the screen with no gap or
                    // overlap even when the size does not divide evenly.
                    const PixelRect cell{w * cx / kTileColumns, h * cy / kTileRows,
                                         w * (cx + 1) / kTileColumns, h * (cy + 1) / kTileRows};
                    if ((cell & run.rect).empty()) continue;
                    float* which = row + (kPartCells + cy * kTileColumns + cx) * 4;
                    for (int i = 0; i < run.set.count; ++i)
                        which[i] = float(run.set.lights[i] + 1);
                }
        }
        return;
    }
    // The positions take texels 10 to 13 and the colours 14 to 17, ending right before kPartCells
    // at 18. Room for a fifth light would mean moving the colours and kPartCells.
    for (int i = 0; i < it.set.count; ++i) {
        const LightData& ld = f->lights[it.set.lights[i]];
        float* pos = row + (10 + i) * 4;
        float* col = row + (14 + i) * 4;
        pos[0] = ld.position.x;
        pos[1] = ld.position.y;
        pos[2] = ld.position.z;
        pos[3] = 1.0f / std::max(ld.range, 1e-4f);
        col[0] = ld.color.x;
        col[1] = ld.color.y;
        col[2] = ld.color.z;
    }
}

// Reduces an item to the state one draw call must have in common, as a hash that groupRuns
// compares.
std::uint64_t GlRenderer::Impl::lookOf(const DrawItem& it) const {
    // Not the lights: each part's are in its row, and the run takes the build of the most any of them has
    // (the slots past a part's own lights stay dark and add nothing).
    Hasher h;
    h.value(it.shadow);
    // Contact shadows stop here: their program takes neither a picture nor the flat define, so
    // they can all share a draw.
    if (it.shadow) return h.h;
    h.value(tiledNow(it));
    h.value(it.flat);
    h.value(it.textured);
    // Pictures are compared by address, so two objects with the same image do not share a draw.
    h.value(it.textured ? it.picture.get() : nullptr);
    return h.h;
}

// Sorts one pass's items into runs and uploads their table rows, leaving itemRun, runs and
// batchMembers for drawMeshes to walk. It draws nothing. Items it leaves at -1 are drawn by
// themselves.
void GlRenderer::Impl::groupRuns(const std::vector<DrawItem>& items, bool anyOrder) {
    // Drawn whole this frame, with the one set of lights it takes. A turning frame's picture has few pixels:
    // each tile's draw would cost the software renderer more in setting up the part's triangles again than
    // it saves on shading.
    auto whole = [&](const DrawItem& it) {
        return it.runCount == 0 || (drawW != f->width && it.setHoldsAll) || tiledNow(it);
    };
    itemRun.assign(items.size(), -1);
    // partRows is deliberately not reset here. draw3d does that once per picture, so the rows of
    // the see-through pass follow those of the solid pass in the same table.
    runs.clear();
    batchMembers.clear();
    looks.clear();
    // Member list and table rows grow in step from here, so the k-th member of a run has row
    // run.row + k. The shader finds a part's row by that sum.
    auto open = [&]() { runs.push_back(BatchRun{int(batchMembers.size()), 0, partRows, false}); };
    auto add = [&](int item) {
        if (partRows == kPartRows) return; // the table is full: drawn alone
        batchMembers.push_back(item);
        ++runs.back().count;
        ++partRows;
        itemRun[std::size_t(item)] = int(runs.size()) - 1;
    };
    if (anyOrder) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (whole(items[i])) looks.emplace_back(lookOf(items[i]), int(i));
        // Alike items together, each kind in the items' order (nearest first).
        std::sort(looks.begin(), looks.end());
        // Looks 9, 5, 9 for items 0, 1, 2 sort to (5,1), (9,0), (9,2) and make two runs: item 1
        // alone, and items 0 and 2 together. The order of the runs means nothing, since drawMeshes
        // draws each when it meets its first member.
        for (std::size_t k = 0; k < looks.size(); ++k) {
            if (k == 0 || looks[k].first != looks[k - 1].first) open();
            add(looks[k].second);
        }
    } else {
        std::uint64_t last = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!whole(items[i])) continue;
            const std::uint64_t look = lookOf(items[i]);
            // A run may not reach across an item that is left out or looks different, as that
            // would change the blending order. Looks A, A, B, A make three runs, of 2, 1 and 1,
            // and the last A does not join the first two.
            if (i == 0 || itemRun[i - 1] < 0 || look != last) open();
            add(int(i));
            last = look;
        }
    }
    // Nothing was grouped, either because no item is drawn whole or because the table was already
    // full. Past this point runs has at least one entry.
    if (batchMembers.empty()) return;
    // This pass's rows of the table, in one upload.
    const int first = runs.front().row;
    const std::size_t rowFloats = std::size_t(kPartTexels) * 4;
    partData.resize(batchMembers.size() * rowFloats);
    for (std::size_t k = 0; k < batchMembers.size(); ++k)
        partRow(items[std::size_t(batchMembers[k])], partData.data() + k * rowFloats);
    if (!partsTex) {
        glGenTextures(1, &partsTex);
        glBindTexture(GL_TEXTURE_2D, partsTex);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, kPartTexels, kPartRows);
        // Both filters must be nearest. OpenGL ES 3.0 does not filter 32-bit float textures, the
        // default minifying filter expects mipmaps that are not there, and blended neighbours
        // would mix up matrix values.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, partsTex);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, kPartTexels, GLsizei(batchMembers.size()), GL_RGBA, GL_FLOAT,
                    partData.data());
    // The lights are the same for both passes of a frame, so the second one skips this.
    if (lightsStamp != frameStamp) {
        lightsStamp = frameStamp;
        if (!lightsTex) {
            glGenTextures(1, &lightsTex);
            glBindTexture(GL_TEXTURE_2D, lightsTex);
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, 2, kTableLights + 1);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        // As drawPart sets a light's slot; the first entry stays dark.
        float table[(kTableLights + 1) * 8] = {};
        // Leaving out lights past the table's end does not touch tiled draws: tiledNow turns them
        // down in a frame with more lights than kTableLights.
        const std::size_t n = std::min<std::size_t>(f->lights.size(), kTableLights);
        for (std::size_t i = 0; i < n; ++i) {
            const LightData& ld = f->lights[i];
            float* e = table + (i + 1) * 8;
            e[0] = ld.position.x;
            e[1] = ld.position.y;
            e[2] = ld.position.z;
            e[3] = 1.0f / std::max(ld.range, 1e-4f);
            e[4] = ld.color.x;
            e[5] = ld.color.y;
            e[6] = ld.color.z;
        }
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, lightsTex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, GLsizei(n + 1), GL_RGBA, GL_FLOAT, table);
    }
    // Later code binds pictures without choosing a unit, so unit 0 has to be the active one on the
    // way out.
    glActiveTexture(GL_TEXTURE0);
}

// Returns one vertex and index buffer with the run's meshes joined, from the cache or built now.
// It holds shapes and part numbers but no place, colour or light, so parts can move or change
// colour without a new upload.
const GpuBatch& GlRenderer::Impl::batch(const std::vector<DrawItem>& items, const BatchRun& run) {
    Hasher h;
    for (int k = run.first; k < run.first + run.count; ++k)
        h.value(MeshKeyHash{}(meshKeyOf(items[std::size_t(batchMembers[std::size_t(k)])])));
    h.value(run.count);
    auto found = batchCache.find(h.h);
    if (found != batchCache.end()) {
        // Marks the batch as in use, which keeps evictBatches from deleting it.
        found->second.used = frameStamp;
        return found->second;
    }
    batchVertices.clear();
    batchIndices.clear();
    for (int k = run.first; k < run.first + run.count; ++k) {
        const MeshData& data = mesh(meshKeyOf(items[std::size_t(batchMembers[std::size_t(k)])])).data;
        // Nine floats make a vertex, so this is the number of vertices already written. After a
        // first mesh of 24 vertices, index 3 of the second becomes 27. The indices are widened to
        // 32 bits because the joined total can pass 65535.
        const auto base = std::uint32_t(batchVertices.size() / 9);
        // Counted from the start of the run and not as a table row, so the batch stays good
        // wherever the run lands in the table. drawRun supplies the offset as uFirstRow.
        const float part = float(k - run.first);
        for (const MeshVertex& v : data.vertices)
            batchVertices.insert(batchVertices.end(), {v.px, v.py, v.pz, v.nx, v.ny, v.nz, v.u, v.v, part});
        for (std::uint16_t i : data.indices)
            batchIndices.push_back(base + i);
    }
    GpuBatch b;
    b.used = frameStamp;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    // The vertex array records the index buffer binding and the attribute layout, so it must be
    // bound before either is set, and is unbound at the end so that later binds do not alter it.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batchVertices.size() * sizeof(float)), batchVertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batchIndices.size() * sizeof(std::uint32_t)),
                 batchIndices.data(), GL_STATIC_DRAW);
    // A vertex is 36 bytes: position at 0, normal at 12, texture coordinates at 24 and part number
    // at 32.
    const GLsizei s = 9 * sizeof(float);
    for (GLuint a = 0; a < 4; ++a)
        glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, (void*)(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, (void*)(6 * sizeof(float)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, s, (void*)(8 * sizeof(float)));
    glBindVertexArray(0);
    b.count = GLsizei(batchIndices.size());
    // An unordered_map does not move its elements when it grows, so the reference stays good until
    // evictBatches erases the entry.
    return batchCache.emplace(h.h, b).first->second;
}

// Draws one run that groupRuns made, whose table rows must already be uploaded. The first member
// stands for all of them in choosing program and picture, since they share a look.
void GlRenderer::Impl::drawRun(const std::vector<DrawItem>& items, const BatchRun& run, const Rig& rig,
                               const PixelRect& clip) {
    auto member = [&](int k) -> const DrawItem& {
        return items[std::size_t(batchMembers[std::size_t(run.first + k)])];
    };
    bool shows = false;
    for (int k = 0; k < run.count && !shows; ++k)
        shows = !(member(k).rect & clip).empty();
    if (!shows) return; // nothing of it falls where this frame draws
    const DrawItem& lead = member(0);
    // One ordinary part goes the plain way and needs no batch buffer. A tiled one cannot, because
    // its lights per tile are in its table row.
    if (run.count == 1 && !tiledNow(lead)) {
        drawPart(lead, lead.set, rig);
        return;
    }
    // Every member is drawn, those outside the clip cut away by the scissor: a run that keeps its members
    // keeps its batch.
    if (lead.shadow) {
        const ShadowProgram* S = shadowProgram(true);
        if (!S) return;
        glUniform1i(S->firstRow, run.row);
    } else {
        // Members with 1, 2 and 3 lights are drawn together with the four-slot build. For a tiled
        // run the count makes no difference.
        int most = 0;
        for (int k = 0; k < run.count; ++k)
            most = std::max(most, member(k).set.count);
        const LitProgram* L =
            litProgram(lead.flat, lead.textured, most, rig, tiledNow(lead) ? kTiled : kBatched);
        if (!L) return;
        if (lead.textured) glBindTexture(GL_TEXTURE_2D, texture(lead.picture));
        // Has to follow litProgram, which binds the program this is written to.
        glUniform1i(L->firstRow, run.row);
    }
    const GpuBatch& b = batch(items, run);
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += b.count / 3;
}

void GlRenderer::Impl::evictBatches() {
    // Batches no frame has drawn for a while: the parts they held changed shape or left, or the turn ended.
    constexpr int kKeep = 120;
    // The sweep runs once in 120 frames, so an unused batch lives for 120 to 239 frames: one last
    // drawn at frame 1 is 119 old at frame 120 and stays, then goes at frame 240.
    if (frameStamp % kKeep != 0) return;
    for (auto it = batchCache.begin(); it != batchCache.end();) {
        if (frameStamp - it->second.used < kKeep) {
            ++it;
            continue;
        }
        // The map entry holds the GL names as plain numbers and frees nothing by itself, so they
        // must be deleted before it is erased. erase returns the next entry, which is why the loop
        // header has no step.
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = batchCache.erase(it);
    }
}

// Draws one list of items within clip. The caller sets blending, depth state and a scissor equal
// to clip, and the scissor is back at clip on return. anyOrder allows alike items to be drawn out
// of turn, which suits solid parts but not blended ones.
void GlRenderer::Impl::drawMeshes(const std::vector<DrawItem>& items, const Rig& rig, const PixelRect& clip,
                                  bool anyOrder) {
    if (items.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    // While the view turns every frame draws everything again: parts alike share a draw. A still frame draws
    // each part with its own, so that a kept picture and a partial redraw agree to the pixel.
    if (turningNow && batchTurns)
        groupRuns(items, anyOrder);
    else
        itemRun.assign(items.size(), -1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (itemRun[i] >= 0) {
            // The whole run is drawn at the place of its first member, and the others find it
            // marked. The mark is set even when drawRun finds nothing inside the clip, so the test
            // is not repeated for each member.
            BatchRun& run = runs[std::size_t(itemRun[i])];
            if (!run.drawn) drawRun(items, run, rig, clip);
            run.drawn = true;
            continue;
        }
        if ((it.rect & clip).empty()) continue; // nothing of it falls where this frame draws
        if (it.runCount == 0 || (drawW != f->width && it.setHoldsAll)) {
            drawPart(it, it.set, rig);
            continue;
        }
        // A large part is drawn once per run of tiles, each time with that run's lights. The
        // scissor cuts the same triangles to the run's area, so each pixel gets the lights of its
        // own tile.
        for (int r = it.firstRun; r < it.firstRun + it.runCount; ++r) {
            const TileRun& run = f->tileRuns[std::size_t(r)];
            const PixelRect rect = run.rect & clip;
            if (rect.empty()) continue;
            scissor(rect);
            drawPart(it, run.set, rig);
        }
        // The following parts, and the passes after this one, count on the scissor being the full
        // clip again.
        scissor(clip);
    }
    glBindVertexArray(0);
}

void GlRenderer::Impl::drawTextMeshes() {
    if (f->text3d.empty()) return;
    // Comes before atlasFit, since the upload may make the texture taller and so change the
    // factor.
    uploadAtlas();
    textUpload.assign(f->text3d.begin(), f->text3d.end());
    // With a texture 256 rows tall out of an atlas of 2048 the factor is 8, so a glyph made at v
    // 0.1 is read at 0.8. The frame's own vertices stay untouched, as the factor may differ next
    // time.
    const float fit = atlasFit();
    for (Text3dVertex& v : textUpload)
        v.v *= fit;
    const std::vector<Text3dVertex>& text3d = textUpload;
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    std::size_t bytes = text3d.size() * sizeof(Text3dVertex);
    if (bytes > textVboBytes) {
        // Grows to at least double, so text that lengthens bit by bit does not reallocate every
        // frame: 1100 bytes into a buffer of 1000 makes it 2000. The old contents are lost, which
        // is harmless as the whole list is written next.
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
    // This blend takes colours already multiplied by their alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so parts in front hide the text, but glyph quads leave no depth
    // behind that could hide what is drawn later.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Shifts the text's depth a little towards the viewer, so that letters lying in the plane of a
    // face do not flicker against it.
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
    // The backdrop's depth equals the cleared value of 1.0. A strict less-than test would reject
    // it on exactly the pixels it is there to fill.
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

// Adds a soft square of light around each lamp that is bright enough and touches clip, all in one
// draw. It reads the camera's matrix, so draw3d calls it when the frame has a camera.
void GlRenderer::Impl::drawGlows(const PixelRect& clip) {
    if (f->lights.empty()) return;
    const Mat4& camWorld = f->camWorld;
    // The first three columns of the camera's world matrix are its right, up and backward axes,
    // since a GL camera looks along its negative z. Normalizing removes any scale.
    Vec3 right = glm::normalize(Vec3(camWorld[0])), up = glm::normalize(Vec3(camWorld[1]));
    Vec3 back = glm::normalize(Vec3(camWorld[2]));
    glowVertices.clear();
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    for (const LightData& L : f->lights) {
        float strength = std::max({L.color.x, L.color.y, L.color.z});
        if (strength <= 0.001f || (L.shown & clip).empty()) continue;
        float radius = haloRadius(L.range);
        // Pulled towards the camera so the halo overlaps the lamp that carries the light.
        Vec3 center = L.position + back * (radius * 0.6f);
        // Back to display gamma for an additive layer; bright lights saturate, dim ones stay faint.
        Vec3 gc = glm::sqrt(L.color / std::max(1.0f, strength)) * std::min(1.0f, strength) * 0.55f;
        // Two triangles of six vertices, nine floats each. The corner is kept apart from the
        // centre and radius, so the square can be turned to the camera with the right and up
        // vectors sent below.
        for (int v = 0; v < 6; ++v)
            glowVertices.insert(glowVertices.end(), {corners[v * 2], corners[v * 2 + 1], center.x, center.y,
                                                     center.z, radius, gc.x, gc.y, gc.z});
    }
    if (glowVertices.empty()) return;
    // All in one draw, in the lights' order: blended as the squares one by one were.
    glBindBuffer(GL_ARRAY_BUFFER, glowVbo);
    const std::size_t bytes = glowVertices.size() * sizeof(float);
    if (bytes > glowVboBytes) {
        glowVboBytes = std::max(bytes, glowVboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(glowVboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), glowVertices.data());
    glUseProgram(glowProg);
    glUniformMatrix4fv(glowViewProj, 1, GL_FALSE, glm::value_ptr(f->viewProj));
    glUniform3fv(glowRight, 1, glm::value_ptr(right));
    glUniform3fv(glowUp, 1, glm::value_ptr(up));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Parts in front still hide a glow through the depth test, while the glows do not cut into
    // each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(glowVao);
    const auto count = GLsizei(glowVertices.size() / 9);
    glDrawArrays(GL_TRIANGLES, 0, count);
    ++stats.drawCalls;
    stats.triangles += count / 3;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

// Draws the 3D picture into the bound framebuffer in a fixed order: solid parts, text, backdrop,
// see-through parts, glows. The later steps test against the depth that the solid parts leave and
// write none themselves.
void GlRenderer::Impl::draw3d(const PixelRect& clip, const Rig& rig) {
    partRows = 0;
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
    drawMeshes(f->opaque, rig, clip, true);
    // Text writes no depth, so the backdrop that follows paints over any glyph pixel without a
    // solid part behind it.
    drawTextMeshes();
    drawBackdrop();
    if (!f->transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Drawn in list order with no depth writes, so one see-through part does not block
        // another. This has to come after the backdrop, as blending needs the final colour behind
        // it.
        drawMeshes(f->transparent, rig, clip, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (f->hasCamera) drawGlows(clip);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
}

// Draws the widgets over whatever the bound framebuffer holds, in screen pixels and with no depth
// test, so a later batch covers an earlier one.
void GlRenderer::Impl::drawUi() {
    if (f->ui.empty()) return;
    const int w = f->width, h = f->height;

    uploadAtlas();
    uiUpload.assign(f->ui.begin(), f->ui.end());
    const float fit = atlasFit();
    // Mode 1 marks glyph vertices, the ones that read the atlas. The others keep their v, as their
    // textures are used at full height.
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
    // Each program keeps its own uniforms, so all three get the screen size before any batch is
    // drawn. The loop leaves the last program bound, and current starts at -1 so that the first
    // batch binds its own.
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
