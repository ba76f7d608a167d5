// The GPU copies: a mesh per distinct part shape, a texture per picture, and the glyph atlas's texture.
#include "gl/RendererImpl.h"
#include "render/Meshes.h"
#include "render/PictureRaster.h"
#include "voltikon/platform/Resources.h"

namespace voltikon::gfx {

// Builds and uploads a shape the first time its key is asked for. The reference points into the
// cache, so it dies with release(). A first build leaves no VAO bound and a hit leaves the binding
// alone, so bind the returned one before drawing.
const GpuMesh& GlRenderer::Impl::mesh(const MeshKey& key) {
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    MeshData data = buildPrimitive(key.primitive, Vec3(key.sx, key.sy, key.sz), key.segments, key.detail);
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The VAO records the index buffer binding, so this must come while g.vao is bound; it is
    // unbound below so that later buffers do not replace this one.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei s = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, px));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, nx));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, (void*)offsetof(MeshVertex, u));
    glBindVertexArray(0);
    // Counted before the move below, which empties data. Indices are 16-bit, so draws must use
    // GL_UNSIGNED_SHORT.
    g.count = GLsizei(data.indices.size());
    g.data = std::move(data);
    return meshes.emplace(key, g).first->second;
}

GLuint GlRenderer::Impl::texture(const PictureRef& pic) {
    if (!pic) return white;
    auto it = textures.find(pic.get());
    if (it != textures.end()) return it->second.second;
    TexturePixels px = rasterizePicture(resources->pictureRecipe(pic->path));
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The whole mip chain, made here (see halfSize).
    for (int level = 0;; ++level) {
        // Ends only at 1x1, so halfSize must hold a side at 1 while the other still shrinks: 8x4,
        // 4x2, 2x1, 1x1. The mipmap filter below needs every level; with one absent the texture
        // samples black.
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     px.rgba.data());
        if (px.width == 1 && px.height == 1) break;
        px = halfSize(px);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The key is a bare address, so the entry keeps the PictureRef too: a new picture at a freed
    // address would otherwise be handed this texture.
    textures.emplace(pic.get(), std::make_pair(pic, t));
    return t;
}

// Doubles the height until rows fit, stopping at GlyphAtlas::kHeight, and never shrinks: 512 rows
// asked for 600 become 1024. Growing gives the texture a new name, so callers must read atlasTex
// afresh.
void GlRenderer::Impl::growAtlasTexture(int rows) {
    int height = std::max(atlasTexH, kAtlasFirstHeight);
    while (height < rows && height < GlyphAtlas::kHeight)
        height *= 2;
    if (atlasTex && height == atlasTexH) return;
    GLuint grown = 0;
    glGenTextures(1, &grown);
    glBindTexture(GL_TEXTURE_2D, grown);
    // Left undefined: glyphs come with their borders (see GlyphAtlas).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kWidth, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (atlasTex) {
        // No CPU copy to upload again: the glyphs so far are copied over on the GPU.
        GLint drawFbo = 0, readFbo = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlasTex, 0);
        // Copies from the old texture, attached above for reading, into the new one, still bound
        // since it was made. Glyphs keep their texel positions.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GlyphAtlas::kWidth, atlasTexH);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFbo));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFbo));
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &atlasTex);
    }
    atlasTex = grown;
    atlasTexH = height;
}

void GlRenderer::Impl::uploadAtlas() {
    if (view.atlas().uploads().empty()) return;
    // Growing comes before the bind and the uploads, since it replaces atlasTex and copies only
    // what the old texture held.
    if (view.atlas().usedHeight() > atlasTexH) growAtlasTexture(view.atlas().usedHeight());
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    // Glyph rows are one byte a texel and unpadded. With GL's default alignment of 4, a glyph 5
    // wide would be read 8 bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const GlyphAtlas::Upload& u : view.atlas().uploads())
        glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.w, u.h, GL_RED, GL_UNSIGNED_BYTE,
                        view.atlas().uploadPixels() + u.at);
    view.atlas().clearUploads();
}

} // namespace voltikon::gfx
