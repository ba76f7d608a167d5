// The GL back end's set-up, its release and the public face; the frame itself is drawn by Compose.cpp and
// Passes.cpp from the front end's description.
#include "gl/RendererImpl.h"
#include "gl/Shaders.h"
#include <algorithm>

namespace voltikon::gfx {

// ---------------------------------------------------------------- set-up

bool GlRenderer::Impl::init(std::string& error) {
    // A uniform the linker dropped gives -1 here, and glUniform calls ignore -1, so a missing name
    // is no error.
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int mode = 0; mode < 3; ++mode) {
        // GLSL wants #version ahead of everything else, so it is put on here together with MODE,
        // and kUiVs and kUiFs must not bring their own. Mode 1 gets "#define MODE 1" as its second
        // line.
        std::string head = "#version 300 es\n#define MODE " + std::to_string(mode) + "\n";
        uiProg[mode] = link((head + kUiVs).c_str(), (head + kUiFs).c_str(), error);
        // A failed build ends init() with the programs linked so far still in their fields;
        // release() deletes whichever are not 0.
        if (!uiProg[mode]) return false;
    }
    textProg = link(kText3dVs, kText3dFs, error);
    if (!textProg) return false;
    glowProg = link(kGlowVs, kGlowFs, error);
    if (!glowProg) return false;
    backProg = link(kBackVs, kBackFs, error);
    if (!backProg) return false;

    for (int mode = 0; mode < 3; ++mode) {
        uiScreen[mode] = u(uiProg[mode], "uScreen");
        uiTex[mode] = u(uiProg[mode], "uTex");
    }
    textViewProj = u(textProg, "uViewProj");
    textAtlas = u(textProg, "uAtlas");
    glowViewProj = u(glowProg, "uViewProj");
    glowRight = u(glowProg, "uRight");
    glowUp = u(glowProg, "uUpAxis");
    backColor = u(backProg, "uBack");
    backAspect = u(backProg, "uAspect");

    // UI vertices
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const GLsizei us = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    // The last argument is an offset into whatever buffer is bound to GL_ARRAY_BUFFER at this
    // call, and the VAO remembers that buffer. Hence both are bound first; the vertices themselves
    // can come later.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, p0));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, mode));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, us, (void*)offsetof(UiVertex, rgba));

    glGenVertexArrays(1, &textVao);
    glGenBuffers(1, &textVbo);
    glBindVertexArray(textVao);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    const GLsizei ts = sizeof(Text3dVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ts, (void*)offsetof(Text3dVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ts, (void*)offsetof(Text3dVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ts, (void*)offsetof(Text3dVertex, rgba));

    // Glows: a corner, its light's centre and radius, its colour.
    glGenVertexArrays(1, &glowVao);
    glGenBuffers(1, &glowVbo);
    glBindVertexArray(glowVao);
    glBindBuffer(GL_ARRAY_BUFFER, glowVbo);
    // Nine floats, 36 bytes, per vertex: the corner at byte 0, centre and radius at 8, colour at
    // 24. A change here has to reach whatever fills glowVertices.
    const GLsizei gs = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, gs, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, gs, (void*)(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, gs, (void*)(6 * sizeof(float)));
    glowVboBytes = 0;
    glowVertices.reserve(64 * 6 * 9);

    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);

    // texture() returns this texel for a null picture, so its callers get a real texture name
    // either way.
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    growAtlasTexture(kAtlasFirstHeight);

    // Multisampling is cheap on a graphics chip and ruinous on a software renderer.
    const char* rname = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which std::string must not be built from.
    std::string r = rname ? rname : "";
    // A case-sensitive search for part of the name, since drivers add other details around it. A
    // CPU renderer under any other name counts as a graphics chip.
    software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
               r.find("SwiftShader") != std::string::npos || r.find("Software") != std::string::npos;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    maxSamples = int(most);
    // A driver that offers only 2 samples gets 2. maxSamples is kept as well, because setSamples()
    // may go past this choice, even on a software renderer.
    samples = software ? 0 : std::min(4, maxSamples);

    uiUpload.reserve(4096);
    textUpload.reserve(1024);
    meshes.reserve(256);
    batchCache.reserve(256);
    itemRun.reserve(512);
    looks.reserve(512);
    runs.reserve(512);
    batchMembers.reserve(512);
    partData.reserve(std::size_t(kPartRows) * kPartTexels * 4);
    batchVertices.reserve(1 << 16);
    batchIndices.reserve(1 << 15);
    textures.reserve(128);
    // GL calls report no failure themselves but leave a flag that stays until it is read, so this
    // one check covers the set-up calls above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Needs the context current. Names go back to 0 as their objects go, and GL ignores 0 in these
// delete calls, so a half-finished init() can be released too.
void GlRenderer::Impl::release() {
    for (auto& [k, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [k, b] : batchCache) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    batchCache.clear();
    for (auto& [k, t] : textures)
        glDeleteTextures(1, &t.second);
    textures.clear();
    GLuint vaos[] = {uiVao, textVao, quadVao, glowVao};
    glDeleteVertexArrays(4, vaos);
    GLuint bufs[] = {uiVbo, textVbo, quadVbo, glowVbo};
    glDeleteBuffers(4, bufs);
    glowVao = glowVbo = 0;
    glowVboBytes = 0;
    if (target) {
        glDeleteFramebuffers(1, &target);
        glDeleteRenderbuffers(1, &targetColor);
        glDeleteRenderbuffers(1, &targetDepth);
        target = targetColor = targetDepth = 0;
        // The flag falls with the framebuffer, or a later frame would take the kept picture for
        // one it can still show.
        targetValid = false;
    }
    if (resolved) {
        glDeleteFramebuffers(1, &resolved);
        glDeleteTextures(1, &resolvedColor);
        resolved = resolvedColor = 0;
    }
    if (frameFbo) {
        glDeleteFramebuffers(1, &frameFbo);
        glDeleteTextures(1, &frameColor);
        frameFbo = frameColor = 0;
        frameValid = false;
    }
    releaseLow();
    turns.forgetPrepared();
    GLuint texs[] = {white, atlasTex};
    glDeleteTextures(2, texs);
    for (auto& byKind : lit)
        for (auto& byFlat : byKind)
            for (auto& byTexture : byFlat)
                for (LitProgram& L : byTexture) {
                    if (L.prog) glDeleteProgram(L.prog);
                    L = LitProgram{};
                }
    for (ShadowProgram* S : {&shadow, &batchedShadow}) {
        if (S->prog) glDeleteProgram(S->prog);
        *S = ShadowProgram{};
    }
    GLuint tables[] = {partsTex, lightsTex};
    glDeleteTextures(2, tables);
    partsTex = lightsTex = 0;
    lightsStamp = -1;
    for (GLuint p : {uiProg[0], uiProg[1], uiProg[2], textProg, glowProg, backProg, presentProg})
        if (p) glDeleteProgram(p);
    uiProg[0] = uiProg[1] = uiProg[2] = textProg = glowProg = backProg = presentProg = 0;
    // init() does not link presentProg; the flag is cleared with it so that 0 does not read as a
    // build already attempted.
    presentTried = false;
    uiVao = textVao = quadVao = uiVbo = textVbo = quadVbo = white = atlasTex = 0;
    // growAtlasTexture() starts from this height, so a stale 2048 would make the next init()
    // allocate the atlas at full size.
    atlasTexH = 0;
}

// ---------------------------------------------------------------- public face

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
GlRenderer::~GlRenderer() = default;
bool GlRenderer::init(std::string& error) {
    return impl_->init(error);
}
void GlRenderer::render(Engine& engine, int width, int height, const std::vector<Vec2>& markers) {
    impl_->render(engine, width, height, markers);
}
const RenderStats& GlRenderer::stats() const {
    return impl_->stats;
}
void GlRenderer::release() {
    impl_->release();
}
void GlRenderer::setAlwaysRedraw(bool always) {
    impl_->turns.setAlwaysRedraw(always);
}
void GlRenderer::setMotionScale(float share, long long fromPixels) {
    impl_->turns.setMotionScale(share, fromPixels);
}
void GlRenderer::setMotionBudget(float ms) {
    impl_->turns.setBudget(ms);
}
void GlRenderer::frameTook(float ms) {
    // stats still describes the last frame drawn, so call this after that frame and before the
    // next render(). Only frames drawn at reduced scale count: at 0.5 the time is passed on, at 1
    // it is dropped.
    if (impl_->stats.scale < 1.0f) impl_->turns.turningFrameTook(ms);
}
bool GlRenderer::softwareRenderer() const {
    return impl_->software;
}
void GlRenderer::setWindowKeepsFrame(bool keeps) {
    impl_->windowKeeps = keeps;
    // Whichever picture the other way kept has not followed the frames since.
    impl_->windowValid = impl_->targetValid = impl_->frameValid = false;
}
void GlRenderer::setBatchTurns(bool batch) {
    impl_->batchTurns = batch;
}
void GlRenderer::windowChanged() {
    // Only the window's picture is given up; someone else's drawing there does not touch the
    // renderer's own framebuffers, so their flags stay.
    impl_->windowValid = false;
}
void GlRenderer::setSamples(int count) {
    // init() must have run, as it asks the driver for maxSamples. With a maximum of 8, 16 becomes
    // 8 and -1 becomes 0.
    impl_->samples = std::clamp(count, 0, impl_->maxSamples);
    impl_->windowValid = impl_->targetValid = impl_->frameValid = false;
}
int GlRenderer::samples() const {
    return impl_->samples;
}
bool GlRenderer::windowKeepsFrame() const {
    return impl_->windowKeeps;
}

void GlRenderer::readPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
    rgba.resize(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from whichever framebuffer is bound for reading and waits until the GPU has finished
    // drawing it.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

} // namespace voltikon::gfx
