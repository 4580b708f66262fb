/*
 * Draws a frame with OpenGL: the world into a scene target, that image scaled onto a present
 * target, the UI on top, and finally a copy to the window. Render drives this for a window, while
 * DrawFrame stops at the present target, from which ReadPixels and SaveScreenshot read. The GL
 * objects live in Impl, which uploads meshes and textures when first drawn, keeps them by id and
 * version, and frees those long unused. Initialize must succeed, with a GL context current, before
 * anything is drawn.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <unordered_map>

#include <spdlog/spdlog.h>
#include <stb_image_write.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/Window.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

// The depth texture, its viewport, the texel snapping in FitShadow and the texel size given to the
// shader all rest on this one number.
constexpr int kShadowMapSize = 2048;
// Checked only on every 120th frame, so entries live a little longer: one last used in frame 100
// is 500 frames old at frame 600 and goes at frame 720.
constexpr int kEvictAfterFrames = 600;

// Every uniform any of the programs reads; each program looks all of them up once when it
// is linked (those it lacks are -1, which GL ignores).
enum class Uniform {
    AmbientGround,
    AmbientSky,
    Area,
    CameraPos,
    CameraRight,
    Color,
    Cover,
    CoverST,
    Emission,
    EmissionFromAlpha,
    Fog,
    FogColor,
    FogMode,
    FogParams,
    Ground,
    Horizon,
    InvViewProj,
    LightColor,
    LightCount,
    LightDir,
    LightPos,
    LightViewProj,
    Lightmap,
    MainTex,
    Night,
    Screen,
    ShadowMap,
    ShadowTexel,
    Shadows,
    Size,
    SmoothAlpha,
    Smoothness,
    Snow,
    SunColor,
    SunDir,
    SunSize,
    Tex,
    TexST,
    Time,
    Top,
    Unlit,
    UseCover,
    UseLightmap,
    Velocity,
    ViewProj,
    // Must stay last: it gives the size of the location table.
    Count
};

// Must follow the order of the enum, because Link stores the location of name i under enum value
// i. The assertion below catches a missing name but not two swapped ones.
constexpr const char* kUniformNames[] = {
    "uAmbientGround", "uAmbientSky",    "uArea",        "uCameraPos",  "uCameraRight",
    "uColor",         "uCover",         "uCoverST",     "uEmission",   "uEmissionFromAlpha",
    "uFog",           "uFogColor",      "uFogMode",     "uFogParams",  "uGround",
    "uHorizon",       "uInvViewProj",   "uLightColor",  "uLightCount", "uLightDir",
    "uLightPos",      "uLightViewProj", "uLightmap",    "uMainTex",    "uNight",
    "uScreen",        "uShadowMap",     "uShadowTexel", "uShadows",    "uSize",
    "uSmoothAlpha",   "uSmoothness",    "uSnow",        "uSunColor",   "uSunDir",
    "uSunSize",       "uTex",           "uTexST",       "uTime",       "uTop",
    "uUnlit",         "uUseCover",      "uUseLightmap", "uVelocity",   "uViewProj"};
static_assert(std::size(kUniformNames) == static_cast<std::size_t>(Uniform::Count));

struct Program {
    GLuint id = 0;
    std::array<GLint, static_cast<std::size_t>(Uniform::Count)> locations{};
    GLint U(Uniform u) const { return locations[static_cast<std::size_t>(u)]; }
};

// Returns 0 after logging when the stage does not compile; on success the caller owns the shader.
GLuint CompileStage(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    // The version line is a string of its own in front of the source, because GLSL wants it before
    // anything else; it differs between desktop GL and ES.
    const char* parts[] = {shaders::VersionLine(!epoxy_is_desktop_gl()), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        spdlog::error("Shader did not compile: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const char* vs, const char* fs) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    GLuint v = CompileStage(GL_VERTEX_SHADER, vs);
    GLuint f = CompileStage(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Attached shaders are only marked here and go away together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof(log), nullptr, log);
        spdlog::error("Shader program did not link: {}", log);
        return false;
    }
    // Locations are known only after a successful link, and they belong to this program alone.
    for (std::size_t i = 0; i < p.locations.size(); ++i) {
        p.locations[i] = glGetUniformLocation(p.id, kUniformNames[i]);
    }
    return true;
}

// The GPU copy of one mesh. The version is the mesh's own at the last upload, and lastUsed is the
// frame that Evict measures age from.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    unsigned version = 0;
    int lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    unsigned version = 0;
    int lastUsed = 0;
};

// An offscreen framebuffer backed by renderbuffers, so it can be drawn to, blitted and read back
// but not sampled. Zero samples means no multisampling, and depth stays 0 for a target made
// without it.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
};

void DestroyTarget(Target& t) {
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
    }
    if (t.color) {
        glDeleteRenderbuffers(1, &t.color);
    }
    if (t.depth) {
        glDeleteRenderbuffers(1, &t.depth);
    }
    // Clearing the names and the size makes a second call harmless and lets EnsureTarget see that
    // the target has to be built.
    t = Target{};
}

Vector3 Rgb(const Vector4& c) {
    return Vector3(c);
}

}  // namespace

struct Renderer::Impl {
    // True only after Init succeeded and until Release; the public methods test it before they
    // make GL calls.
    bool ready = false;
    // Goes up at the start of each Draw, so the first frame drawn is number 1.
    int frame = 0;
    Program lit, depth, sky, ui, lines, particles;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GLuint instanceVbo = 0;
    GLuint skyVao = 0, skyVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0, uiPageVbo = 0;
    // Runs of the UI list drawn in one call each, with the textures each takes.
    struct UiRun {
        // Start and count are in indices, not bytes. Only the first textureCount entries are
        // meaningful, and entry t is bound to texture unit t.
        std::uint32_t indexStart = 0, indexCount = 0;
        std::array<const Texture*, shaders::kUiTextures> textures{};
        int textureCount = 0;
    };
    std::vector<UiRun> uiRuns;
    // One value per UI vertex: the slot of its texture within the run that draws it.
    std::vector<float> uiPages;
    GLuint lineVao = 0, lineVbo = 0;
    GLuint particleVao = 0, particleQuad = 0, particleSeeds = 0;
    // How many particles the seed buffer has values for; all particle systems draw from that
    // buffer.
    int particleCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    Target scene;
    Target present;  // colour is a renderbuffer; read back for screenshots
    RenderQueue queue;
    RenderStats stats;
    UiDrawSource* uiSource = nullptr;
    // Version of the UI list now in the buffers. 0 stands for nothing uploaded, so a list to be
    // drawn needs another number.
    std::uint64_t uploadedUiVersion = 0;
    // Refreshed only in frames with shadows. In other frames it keeps an old value, which does no
    // harm because the Shadows uniform is then 0 for every batch.
    Matrix4x4 lightViewProj{1.0f};
    bool high = false;  // quality with multisampling and shadows
    bool shadowsOn = false;
    float anisotropy = 1.0f;

    struct Viewport {
        int width, height;            // the present target: the window's drawable
        int sceneWidth, sceneHeight;  // the 3D view, smaller at low quality
    };
    struct SceneLights {
        const Light* sun = nullptr;  // the brightest directional light
        std::vector<const Light*> local;
    };

    bool Init();
    void Release();
    GpuMesh& Upload(const Mesh& mesh);
    GLuint Bind(const Texture* texture, int unit);
    void EnsureTarget(Target& t, int w, int h, int samples, bool withDepth);
    void Draw(int width, int height);
    Viewport SizeTargets(int width, int height);
    SceneLights GatherLights() const;
    void DrawView(const Camera& cam, const Viewport& view);
    void SetLitUniforms(const Camera& cam, const Matrix4x4& viewProj, SceneLights& lights);
    void DrawTransparent();
    void Compose(const Viewport& view);
    void DrawShadows();
    void DrawBatches(const std::vector<DrawBatch>& batches, bool depthOnly);
    void SetInstanceAttributes(std::uint32_t first);
    void DrawSky(const Camera& cam, const Matrix4x4& viewProj, const Light* sun);
    void DrawParticles(const Camera& cam, const Matrix4x4& viewProj);
    void DrawLines(const Matrix4x4& viewProj);
    void DrawUI(int width, int height);
    void SplitUiRuns(const UIDrawList& list);
    void Evict();
};

// Builds everything that lasts from frame to frame: programs, vertex layouts and the shadow map.
// The first program that fails to link ends it with false.
bool Renderer::Impl::Init() {
    if (!Link(lit, shaders::kLitVertex, shaders::kLitFragment) ||
        !Link(depth, shaders::kDepthVertex, shaders::kDepthFragment) ||
        !Link(sky, shaders::kSkyVertex, shaders::kSkyFragment) ||
        !Link(ui, shaders::kUiVertex, shaders::kUiFragment) ||
        !Link(lines, shaders::kLineVertex, shaders::kLineFragment) ||
        !Link(particles, shaders::kParticleVertex, shaders::kParticleFragment)) {
        return false;
    }
    // A software rasteriser (llvmpipe, softpipe) filters anisotropically at such a cost that a
    // street scene takes minutes a frame; there the plain mipmaps are kept.
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = rendererName && (std::strstr(rendererName, "llvmpipe") ||
                                           std::strstr(rendererName, "softpipe") ||
                                           std::strstr(rendererName, "swrast"));
    if (!software && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        // Capped at 8 samples. Where the extension is missing or skipped the value stays 1, and
        // Bind then leaves the setting alone.
        anisotropy = std::min(anisotropy, 8.0f);
    }
    glGenBuffers(1, &instanceVbo);

    // One oversized triangle covers the whole screen: its long edge runs from (3, -1) to (-1, 3)
    // and just touches the corner (1, 1). This avoids the diagonal seam of two triangles.
    const float tri[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    glGenVertexArrays(1, &skyVao);
    glGenBuffers(1, &skyVbo);
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
    glGenBuffers(1, &uiPageVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    // The element buffer binding is recorded in the vertex array, so DrawUI gets its indices back
    // by binding uiVao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    // An attribute remembers the array buffer bound when its pointer is set, which is how the
    // texture slots can come from a second buffer beside the interleaved vertices.
    glBindBuffer(GL_ARRAY_BUFFER, uiPageVbo);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineVbo);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // A line vertex is 7 floats, 28 bytes: position first, then colour from byte 12. DrawLines
    // packs its data in the same order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    // The corners run round the square, as the triangle fan in DrawParticles needs.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleQuad);
    glGenBuffers(1, &particleSeeds);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleSeeds);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Advances the seed once per particle instead of once per corner, so the four corners of a
    // quad share it.
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the result of a depth comparison rather than the depth, and linear
    // filtering can blend neighbouring results into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum noColour = GL_NONE;  // glDrawBuffer is desktop-only; this form is in ES too
    // The framebuffer has depth only. With colour output still switched on, desktop GL 3.3 would
    // call it incomplete.
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        spdlog::error("Shadow map target is not usable");
        return false;
    }
    return true;
}

// Needs the GL context still current. Clearing ready at the end turns a second call, such as the
// destructor's after Shutdown, into a no-op.
void Renderer::Impl::Release() {
    if (!ready) {
        return;
    }
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [id, t] : textures) {
        glDeleteTextures(1, &t.id);
    }
    textures.clear();
    for (Program* p : {&lit, &depth, &sky, &ui, &lines, &particles}) {
        glDeleteProgram(p->id);
    }
    GLuint buffers[] = {instanceVbo, skyVbo,  uiVbo,        uiIbo,
                        uiPageVbo,   lineVbo, particleQuad, particleSeeds};
    glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
    GLuint arrays[] = {skyVao, uiVao, lineVao, particleVao};
    glDeleteVertexArrays(4, arrays);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    DestroyTarget(scene);
    DestroyTarget(present);
    // The next UI buffers start out empty, so even an unchanged list has to be uploaded again.
    uploadedUiVersion = 0;
    ready = false;
}

// Returns the GPU copy of a mesh, creating or refreshing it when needed. The reference points into
// the map and holds until Evict erases the entry; adding other meshes does not move it.
GpuMesh& Renderer::Impl::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.id()];
    g.lastUsed = frame;
    // The vertex array must be tested as well as the version: a mesh that was never recalculated
    // is at version 0, just like a fresh entry.
    if (g.vao && g.version == mesh.version()) {
        return g;
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        // Twelve floats make 48 bytes a vertex: position at 0, normal at 12, uv at 24, colour at
        // 32. The loop that fills the data below must keep this order.
        const GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(8 * sizeof(float)));
        // Attributes 4 to 7 take the columns of the model matrix and 8 the lightmap scale and
        // offset, one set per instance. Their pointers are set for each batch by
        // SetInstanceAttributes.
        for (int i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribDivisor(4 + i, 1);
        }
    } else {
        // The vertex array brings back its index buffer, but the array buffer is not part of that
        // state and has to be bound by hand before the upload.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    std::vector<float> data;
    std::size_t n = mesh.positions.size();
    data.reserve(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 p = mesh.positions[i];
        // Lists shorter than the positions are filled up: normals point up, uvs are zero and
        // colours white.
        Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vec3::up;
        Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0.0f);
        Vector4 c = i < mesh.colors.size() ? mesh.colors[i] : Vector4(1.0f);
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(std::uint32_t),
                 mesh.indices.data(), GL_STATIC_DRAW);
    g.version = mesh.version();
    return g;
}

// Leaves the texture bound to the given unit, uploading it first when it is new or its version
// changed. Null stands for plain white, which leaves the material's colour as it is. Filter and
// wrap modes are set only along with the pixels, so a change to them shows once the version moves
// too.
GLuint Renderer::Impl::Bind(const Texture* texture, int unit) {
    if (!texture) {
        texture = Textures::White().get();
    }
    GpuTexture& g = textures[texture->id()];
    g.lastUsed = frame;
    // Chosen before the early return, because binding acts on whichever unit is active.
    glActiveTexture(GL_TEXTURE0 + unit);
    if (g.id && g.version == texture->version()) {
        glBindTexture(GL_TEXTURE_2D, g.id);
        return g.id;
    }
    if (!g.id) {
        glGenTextures(1, &g.id);
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are read without padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    bool mips = texture->filterMode == FilterMode::Trilinear;
    if (mips) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // Only trilinear textures get mipmaps. A mipmap filter on a texture with a single level would
    // make it incomplete, so the others use plain filters.
    GLint minFilter = texture->filterMode == FilterMode::Point ? GL_NEAREST
                      : mips                                   ? GL_LINEAR_MIPMAP_LINEAR
                                                               : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    // Roads and facades seen at a slant stay sharp with anisotropic filtering, where offered.
    if (mips && anisotropy > 1.0f) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }
    GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = texture->version();
    return g.id;
}

void Renderer::Impl::EnsureTarget(Target& t, int w, int h, int samples, bool withDepth) {
    // Rebuilds only when the size or sample count changes. Depth is not compared, so a target must
    // be asked for with the same withDepth each time.
    if (t.fbo && t.width == w && t.height == h && t.samples == samples) {
        return;
    }
    DestroyTarget(t);
    t.width = w;
    t.height = h;
    t.samples = samples;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    // With 0 samples this gives ordinary storage, so one call serves both kinds of target.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        spdlog::warn("Render target {}x{} ({} samples) is incomplete", w, h, samples);
    }
}

void Renderer::Impl::SetInstanceAttributes(std::uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // An instance is 80 bytes, a matrix of 64 and a vector of 16. Instance 3 starts at byte 240,
    // its second column lies at 256 and its lightmap values at 304.
    auto base = static_cast<std::uintptr_t>(first) * sizeof(DrawInstance);
    for (int i = 0; i < 4; ++i) {
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<void*>(base + i * sizeof(Vector4)));
    }
    glVertexAttribPointer(
        8, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
        reinterpret_cast<void*>(base + offsetof(DrawInstance, lightmapScaleOffset)));
}

// Draws batches with the depth or the lit program. The caller must have made that program current,
// set its per-frame uniforms and uploaded the instances the batches point to.
void Renderer::Impl::DrawBatches(const std::vector<DrawBatch>& batches, bool depthOnly) {
    Program& p = depthOnly ? depth : lit;
    const Material* current = nullptr;
    for (const DrawBatch& b : batches) {
        // The whole-mesh marker is -1, which GetSubMesh would answer with an empty range for a
        // mesh that has sub-meshes, so it is handled first.
        SubMesh sub = b.subMesh == kWholeMesh
                          ? SubMesh{0, static_cast<std::uint32_t>(b.mesh->indices.size())}
                          : b.mesh->GetSubMesh(b.subMesh);
        if (sub.indexCount == 0) {
            continue;
        }
        GpuMesh& g = Upload(*b.mesh);
        glBindVertexArray(g.vao);
        SetInstanceAttributes(b.firstInstance);
        if (!depthOnly) {
            // Batches come grouped by material, so its state is set once per run of them.
            const Material& m = *b.material;
            if (&m != current) {
                current = &m;
                glUniform4fv(p.U(Uniform::Color), 1, glm::value_ptr(m.color));
                glUniform4f(p.U(Uniform::TexST), m.mainTextureScale.x, m.mainTextureScale.y,
                            m.mainTextureOffset.x, m.mainTextureOffset.y);
                glUniform3fv(p.U(Uniform::Emission), 1, glm::value_ptr(Rgb(m.emissionColor)));
                glUniform1i(p.U(Uniform::EmissionFromAlpha), m.emissionFromTextureAlpha ? 1 : 0);
                glUniform1f(p.U(Uniform::Smoothness), m.smoothness);
                glUniform1i(p.U(Uniform::SmoothAlpha), m.smoothnessFromVertexAlpha ? 1 : 0);
                glUniform1i(p.U(Uniform::Unlit), m.shader == ShaderKind::Unlit ? 1 : 0);
                Bind(m.mainTexture.get(), 0);
                // Set either way for each new material, since the passes before may have left
                // culling on or off.
                if (m.doubleSided) {
                    glDisable(GL_CULL_FACE);
                } else {
                    glEnable(GL_CULL_FACE);
                }
            }
            // Shadows and lightmap are set for every batch, as batches of one material can differ
            // in them.
            glUniform1i(p.U(Uniform::Shadows), shadowsOn && b.receiveShadows ? 1 : 0);
            const auto& maps = LightmapSettings::lightmaps;
            // Renderers with index -1, an index past the list or an entry without a texture fall
            // back to real-time light.
            bool lightmapped = b.lightmapIndex >= 0 &&
                               b.lightmapIndex < static_cast<int>(maps.size()) &&
                               maps[b.lightmapIndex].lightmapColor;
            glUniform1i(p.U(Uniform::UseLightmap), lightmapped ? 1 : 0);
            if (lightmapped) {
                Bind(maps[b.lightmapIndex].lightmapColor.get(), 1);
            }
        }
        // GL takes the start as a byte offset, at 4 bytes an index: index 36 becomes byte 144.
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.indexStart) * 4),
            static_cast<GLsizei>(b.instanceCount));
        ++stats.drawCalls;
        // 36 indices drawn as 10 instances count as 120 triangles. The shadow pass adds to these
        // totals as well.
        stats.triangles += static_cast<int>(sub.indexCount / 3 * b.instanceCount);
    }
}

namespace {

// An orthographic light view over the part of the world near the camera.
Matrix4x4 FitShadow(const Camera& cam, const Light& sun) {
    Vector3 dir = Vec3::Normalized(sun.transform()->forward());
    // Half the shadow distance: the default 80 gives a box 80 wide, centred 32 ahead of the
    // camera. It thus reaches 8 behind the camera and 72 in front along the view.
    float radius = RenderSettings::shadowDistance * 0.5f;
    Vector3 centre = cam.transform()->position() + cam.transform()->forward() * radius * 0.8f;
    // With the sun nearly overhead, world up would run almost parallel to the view direction and
    // leave the light's axes undefined.
    Vector3 up = std::abs(dir.y) > 0.95f ? Vec3::forward : Vec3::up;
    // Standing three radii back, with a far plane at six, lets tall things between the sun and the
    // box still cast into it.
    Matrix4x4 view = glm::lookAtLH(centre - dir * radius * 3.0f, centre, up);
    // Snap to whole shadow-map texels so shadows do not shimmer as the camera moves.
    float texel = 2.0f * radius / kShadowMapSize;
    Vector4 origin = view * Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    // The remainder is how far the world origin lies off the texel grid. At 80 wide a texel is
    // 0.0390625, so an origin at 1.0 is 25.6 texels; taking off 0.0234375 puts it on 25 exactly.
    Vector2 snap{std::fmod(origin.x, texel), std::fmod(origin.y, texel)};
    view = glm::translate(Matrix4x4(1.0f), Vector3(-snap, 0.0f)) * view;
    // Depth runs from -1 to 1 here, as Frustum::FromMatrix assumes when the same matrix culls the
    // casters.
    Matrix4x4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
    return proj * view;
}

}  // namespace

// Runs after the instance upload and before the scene target is bound, since it changes both
// framebuffer and viewport.
void Renderer::Impl::DrawShadows() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Both sides of a face are drawn, so open or single-sided meshes cast a shadow whichever way
    // they look.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, or lit surfaces would shadow
    // themselves in patches.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth.U(Uniform::LightViewProj), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // DrawBatches counts into one total, so the shadow share is the difference.
    const int before = stats.drawCalls;
    DrawBatches(queue.shadowCasters, true);
    stats.shadowDrawCalls = stats.drawCalls - before;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Needs a skybox to be set, which DrawView checks. Drawn after the opaque surfaces, so the depth
// test can drop the sky behind them.
void Renderer::Impl::DrawSky(const Camera& cam, const Matrix4x4& viewProj, const Light* sun) {
    const Material* m = RenderSettings::skybox.get();
    glUseProgram(sky.id);
    Matrix4x4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(sky.U(Uniform::InvViewProj), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky.U(Uniform::CameraPos), 1, glm::value_ptr(cam.transform()->position()));
    glUniform3fv(sky.U(Uniform::Top), 1, glm::value_ptr(Rgb(m->skyTopColor)));
    glUniform3fv(sky.U(Uniform::Horizon), 1, glm::value_ptr(Rgb(m->skyHorizonColor)));
    glUniform3fv(sky.U(Uniform::Ground), 1, glm::value_ptr(Rgb(m->skyGroundColor)));
    // Without a directional light the sky uses a fixed direction and white.
    Vector3 sunDir = sun ? Vec3::Normalized(sun->transform()->forward())
                         : Vec3::Normalized(Vector3(0.3f, -0.6f, 0.7f));
    Vector3 sunColor = sun ? Rgb(sun->color) * sun->intensity : Vector3(1.0f);
    glUniform3fv(sky.U(Uniform::SunDir), 1, glm::value_ptr(sunDir));
    glUniform3fv(sky.U(Uniform::SunColor), 1, glm::value_ptr(sunColor));
    // Keeps the size above zero for the shader.
    glUniform1f(sky.U(Uniform::SunSize), std::max(m->sunSize, 0.001f));
    glUniform1i(sky.U(Uniform::Night), m->night ? 1 : 0);
    glUniform1i(sky.U(Uniform::Fog), RenderSettings::fog ? 1 : 0);
    glUniform3fv(sky.U(Uniform::FogColor), 1, glm::value_ptr(Rgb(RenderSettings::fogColor)));
    glDepthMask(GL_FALSE);
    // GL_LEQUAL accepts a fragment at depth 1, the cleared value, which GL_LESS would refuse.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    // Depth writes and the comparison go back to what the later passes expect; culling may stay
    // off because DrawBatches sets it per material.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::Impl::DrawParticles(const Camera& cam, const Matrix4x4& viewProj) {
    glUseProgram(particles.id);
    glUniformMatrix4fv(particles.U(Uniform::ViewProj), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(particles.U(Uniform::CameraPos), 1, glm::value_ptr(cam.transform()->position()));
    glUniform3fv(particles.U(Uniform::CameraRight), 1, glm::value_ptr(cam.transform()->right()));
    glUniform1f(particles.U(Uniform::Time),
                static_cast<float>(std::fmod(Time::realtimeAsDouble(), 3600.0)));
    glBindVertexArray(particleVao);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are hidden by solid things but do not hide one another or what is blended after
    // them.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (!ps->isPlaying() || ps->count <= 0) {
            continue;
        }
        // An upper limit on the work and the seed buffer, whatever the count asks for.
        int count = std::min(ps->count, 20000);
        // The buffer only grows. Systems of 4000 and 6000 leave it at 6000, and the smaller one
        // uses the first 4000. The fixed generator seed repeats the same sequence, so growing
        // keeps the seeds already in use.
        if (count > particleCapacity) {
            std::mt19937 rng(1234);
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            std::vector<float> seeds(static_cast<std::size_t>(count) * 4);
            for (float& s : seeds) {
                s = u(rng);
            }
            glBindBuffer(GL_ARRAY_BUFFER, particleSeeds);
            glBufferData(GL_ARRAY_BUFFER, seeds.size() * sizeof(float), seeds.data(),
                         GL_STATIC_DRAW);
            particleCapacity = count;
        }
        bool snow = ps->kind == ParticleKind::Snow;
        // Wind (0.5, 0, 0.3) and a fall speed of 12 give (0.5, -12, 0.3).
        Vector3 velocity = ps->wind + Vector3(0.0f, -ps->fallSpeed, 0.0f);
        glUniform3fv(particles.U(Uniform::Area), 1, glm::value_ptr(ps->area));
        glUniform3fv(particles.U(Uniform::Velocity), 1, glm::value_ptr(velocity));
        glUniform1f(particles.U(Uniform::Size), ps->size);
        glUniform1i(particles.U(Uniform::Snow), snow ? 1 : 0);
        glUniform4fv(particles.U(Uniform::Color), 1, glm::value_ptr(ps->color));
        glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, count);
        ++stats.drawCalls;
    }
    // Must be restored: clearing depth obeys this mask, and DrawShadows clears before it sets the
    // mask itself.
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawLines(const Matrix4x4& viewProj) {
    const auto& segments = DebugLines::segments();
    if (segments.empty()) {
        return;
    }
    std::vector<float> data;
    // Two ends of 7 floats each, with the segment's colour repeated because both vertices need it.
    data.reserve(segments.size() * 14);
    for (const auto& s : segments) {
        data.insert(data.end(), {s.a.x, s.a.y, s.a.z, s.color.r, s.color.g, s.color.b, s.color.a,
                                 s.b.x, s.b.y, s.b.z, s.color.r, s.color.g, s.color.b, s.color.a});
    }
    glUseProgram(lines.id);
    glUniformMatrix4fv(lines.U(Uniform::ViewProj), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(segments.size() * 2));
    ++stats.drawCalls;
}

void Renderer::Impl::DrawUI(int width, int height) {
    // Looked up on first use and tried again each frame until the module is there; the pointer is
    // then kept.
    if (!uiSource) {
        uiSource = dynamic_cast<UiDrawSource*>(Engine::Current().ModuleAt(ModuleSlot::Canvases));
        if (!uiSource) {
            return;
        }
    }
    const UIDrawList& uiList = uiSource->UiDrawData();
    if (uiList.indices.empty()) {
        return;
    }
    glViewport(0, 0, width, height);
    // The UI has no depth: later commands cover earlier ones, so the list's order is the drawing
    // order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
    // where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.id);
    glUniform2f(ui.U(Uniform::Screen), static_cast<float>(width), static_cast<float>(height));
    // Slot t reads unit t, matching the loop that binds a run's textures. If kUiTextures grows
    // this list must grow too, as missing entries become 0.
    static constexpr GLint kUnits[shaders::kUiTextures] = {0, 1, 2, 3};
    glUniform1iv(ui.U(Uniform::Tex), shaders::kUiTextures, kUnits);
    glBindVertexArray(uiVao);
    // An unchanged list keeps its buffers and runs from the frame before. SplitUiRuns has to come
    // before the uploads because it fills uiPages.
    if (uiList.version != uploadedUiVersion) {
        uploadedUiVersion = uiList.version;
        SplitUiRuns(uiList);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, uiList.vertices.size() * sizeof(UIVertex),
                     uiList.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, uiPageVbo);
        glBufferData(GL_ARRAY_BUFFER, uiPages.size() * sizeof(float), uiPages.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, uiList.indices.size() * sizeof(std::uint32_t),
                     uiList.indices.data(), GL_STREAM_DRAW);
    }
    for (const UiRun& run : uiRuns) {
        // Bound every frame even when the list is unchanged, which also refreshes changed textures
        // and keeps them from being evicted.
        for (int t = 0; t < run.textureCount; ++t) {
            Bind(run.textures[t], t);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(run.indexStart) * 4));
        ++stats.drawCalls;
    }
    glDisable(GL_BLEND);
}

// Joins the list's commands, in their order, into runs of as many textures as one draw takes,
// and gives each vertex the place of its texture in its run.
void Renderer::Impl::SplitUiRuns(const UIDrawList& list) {
    uiRuns.clear();
    uiPages.assign(list.vertices.size(), 0.0f);
    for (const auto& cmd : list.commands) {
        UiRun* run = uiRuns.empty() ? nullptr : &uiRuns.back();
        int slot = -1;
        for (int t = 0; run && t < run->textureCount; ++t) {
            slot = run->textures[t] == cmd.texture ? t : slot;
        }
        // A command joins the last run only if its indices follow on directly and its texture is
        // already there or a slot is free. With four slots, textures A B A C D E give one run with
        // A, B, C, D and a second with E.
        const bool joins = run && run->indexStart + run->indexCount == cmd.indexStart &&
                           (slot >= 0 || run->textureCount < shaders::kUiTextures);
        if (!joins) {
            run = &uiRuns.emplace_back();
            run->indexStart = cmd.indexStart;
            // A slot found in the old run means nothing in the new one.
            slot = -1;
        }
        if (slot < 0) {
            slot = run->textureCount++;
            run->textures[slot] = cmd.texture;
        }
        run->indexCount += cmd.indexCount;
        for (std::uint32_t i = cmd.indexStart; i < cmd.indexStart + cmd.indexCount; ++i) {
            // The slot is stored per vertex, so commands whose textures get different slots must
            // not share vertices.
            uiPages[list.indices[i]] = static_cast<float>(slot);
        }
    }
}

// Frees GPU copies by age, since nothing here reports when a mesh or texture is destroyed. One
// that is drawn again later is simply uploaded anew.
void Renderer::Impl::Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // Erasing returns the next entry, so the iterator moves on only in the other branch.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// The frame: the 3D view into the scene target (shadows, opaque, sky, particles, transparent,
// debug lines), scaled onto the present target, the UI over it.
void Renderer::Impl::Draw(int width, int height) {
    // Counted before anything is drawn, so the lastUsed stamps carry this frame's number.
    ++frame;
    stats = RenderStats{};
    const Viewport view = SizeTargets(width, height);
    if (Camera* cam = Camera::current()) {
        DrawView(*cam, view);
    } else {
        // With no camera the scene target is still cleared, or Compose would show the last view
        // again.
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glViewport(0, 0, view.sceneWidth, view.sceneHeight);
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Segments last one frame and are dropped even if no camera drew them.
    DebugLines::Clear();
    Compose(view);
    if (frame % 120 == 0) {
        Evict();
    }
}

Renderer::Impl::Viewport Renderer::Impl::SizeTargets(int width, int height) {
    int quality = QualitySettings::GetQualityLevel();
    // DrawView reads this flag for shadows, so the targets must be sized first in each frame.
    high = quality >= 3;
    float scale = (quality <= 1 ? 0.75f : 1.0f) * QualitySettings::renderScale();
    // At quality 1 and a render scale of 1, a window of 1920 x 1080 gets a view of 1440 x 810. The
    // lower bound of 1 keeps a tiny window from asking for an empty target.
    Viewport view{width, height, std::max(1, static_cast<int>(width * scale)),
                  std::max(1, static_cast<int>(height * scale))};
    EnsureTarget(scene, view.sceneWidth, view.sceneHeight, high ? 4 : 0, true);
    EnsureTarget(present, width, height, 0, false);
    return view;
}

Renderer::Impl::SceneLights Renderer::Impl::GatherLights() const {
    SceneLights lights;
    for (const Light* l : Light::All()) {
        if (l->type == LightType::Directional) {
            // On equal intensity the first light listed stays the sun. The others are left out, as
            // the shader takes a single one.
            if (!lights.sun || l->intensity > lights.sun->intensity) {
                lights.sun = l;
            }
        } else if (l->intensity > 0.0f) {
            // Lamps turned down to zero are dropped so they do not take up one of the shader's
            // limited places.
            lights.local.push_back(l);
        }
    }
    return lights;
}

void Renderer::Impl::DrawView(const Camera& cam, const Viewport& view) {
    SceneLights lights = GatherLights();
    // Taken from the window, not from the smaller scene target, because the image is stretched to
    // the window and must look right there.
    const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    shadowsOn = high && lights.sun && lights.sun->shadows;
    Frustum shadowVolume{};
    if (shadowsOn) {
        lightViewProj = FitShadow(cam, *lights.sun);
        shadowVolume = Frustum::FromMatrix(lightViewProj);
    }
    // Without shadows the null volume leaves the caster list empty.
    queue.Build(cam, aspect, shadowsOn ? &shadowVolume : nullptr);
    stats.visibleRenderers = queue.visibleRenderers;
    stats.culledRenderers = queue.culledRenderers;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // One upload serves the shadow, opaque and transparent passes, so it must come before the
    // first of them.
    glBufferData(GL_ARRAY_BUFFER, queue.instances.size() * sizeof(DrawInstance),
                 queue.instances.data(), GL_STREAM_DRAW);
    if (shadowsOn) {
        DrawShadows();
    }

    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glViewport(0, 0, view.sceneWidth, view.sceneHeight);
    Vector4 clear = cam.backgroundColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // Must be on before the clear, which would otherwise leave the old depth in place.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Meshes are wound clockwise seen from the front, the opposite of GL's default.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const Matrix4x4 viewProj = cam.projectionMatrix(aspect) * cam.worldToCameraMatrix();

    SetLitUniforms(cam, viewProj, lights);
    // DrawParticles leaves blending on, and opaque surfaces have to overwrite what is there.
    glDisable(GL_BLEND);
    DrawBatches(queue.opaque, false);
    // The sky comes before the blended passes: they write no depth, so a sky drawn later would
    // paint over them.
    if (cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox) {
        DrawSky(cam, viewProj, lights.sun);
    }
    DrawParticles(cam, viewProj);
    DrawTransparent();
    DrawLines(viewProj);
}

// Makes the lit program current and sets what holds for the whole view; DrawBatches adds the
// values per material and batch. It also reorders the caller's list of local lights.
void Renderer::Impl::SetLitUniforms(const Camera& cam, const Matrix4x4& viewProj,
                                    SceneLights& lights) {
    glUseProgram(lit.id);
    glUniformMatrix4fv(lit.U(Uniform::ViewProj), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(lit.U(Uniform::LightViewProj), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1i(lit.U(Uniform::MainTex), 0);
    glUniform1i(lit.U(Uniform::Lightmap), 1);
    glUniform1i(lit.U(Uniform::ShadowMap), 2);
    // The UI binds its own textures to the same units, so the shadow map and the cover are bound
    // afresh every frame.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glUniform1f(lit.U(Uniform::ShadowTexel), 1.0f / kShadowMapSize);
    glUniform1i(lit.U(Uniform::Cover), 3);
    const Texture* cover = RenderSettings::surfaceCover.get();
    glUniform1i(lit.U(Uniform::UseCover), cover ? 1 : 0);
    if (cover) {
        Bind(cover, 3);
        glUniform4fv(lit.U(Uniform::CoverST), 1,
                     glm::value_ptr(RenderSettings::surfaceCoverScaleOffset));
    }
    const Light* sun = lights.sun;
    // Without a sun the colour is black, and the direction only has to be a valid one.
    Vector3 sunDir = sun ? Vec3::Normalized(sun->transform()->forward()) : Vec3::down;
    Vector3 sunColor = sun ? Rgb(sun->color) * sun->intensity : Vector3(0.0f);
    glUniform3fv(lit.U(Uniform::SunDir), 1, glm::value_ptr(sunDir));
    glUniform3fv(lit.U(Uniform::SunColor), 1, glm::value_ptr(sunColor));
    Vector3 ambient = Rgb(RenderSettings::ambientLight);
    glUniform3fv(lit.U(Uniform::AmbientSky), 1, glm::value_ptr(ambient));
    glUniform3fv(lit.U(Uniform::AmbientGround), 1, glm::value_ptr(ambient * 0.55f));
    Vector3 eye = cam.transform()->position();
    glUniform3fv(lit.U(Uniform::CameraPos), 1, glm::value_ptr(eye));
    DebugLines::SetViewpoint(eye);
    // The lamps nearest the camera, as many as the shader takes.
    std::vector<const Light*>& local = lights.local;
    std::sort(local.begin(), local.end(), [&](const Light* a, const Light* b) {
        // Ranks lamps by the distance to the edge of their reach, negative when the camera is
        // inside it. A lamp 30 away with range 25 scores 5 and comes before one 12 away with range
        // 4, which scores 8.
        return Vec3::Distance(a->transform()->position(), eye) - a->range <
               Vec3::Distance(b->transform()->position(), eye) - b->range;
    });
    int count = std::min<int>(static_cast<int>(local.size()), shaders::kMaxLights);
    std::vector<Vector4> pos(count), col(count), dir(count);
    for (int i = 0; i < count; ++i) {
        const Light* l = local[i];
        // Position and range share one vector, and the floor keeps the range above zero.
        pos[i] = Vector4(l->transform()->position(), std::max(l->range, 0.01f));
        // The shader tells the kinds apart by w: 0 point, 1 spot, 2 point already baked.
        const float kind = l->type == LightType::Spot ? 1.0f : l->baked ? 2.0f : 0.0f;
        col[i] = Vector4(Rgb(l->color) * l->intensity, kind);
        // The cosine of half the cone can be compared directly with a dot product of directions: a
        // cone of 30 degrees gives cos 15, about 0.966.
        dir[i] = Vector4(Vec3::Normalized(l->transform()->forward()),
                         std::cos(l->spotAngle * 0.5f * Mathf::Deg2Rad));
    }
    glUniform1i(lit.U(Uniform::LightCount), count);
    // The vectors are empty when no lamp is left, and then there is no first element to point to.
    if (count > 0) {
        glUniform4fv(lit.U(Uniform::LightPos), count, glm::value_ptr(pos[0]));
        glUniform4fv(lit.U(Uniform::LightColor), count, glm::value_ptr(col[0]));
        glUniform4fv(lit.U(Uniform::LightDir), count, glm::value_ptr(dir[0]));
    }
    // The numbers are an agreement with the shader: 0 no fog, 1 linear, 2 exponential, 3
    // exponential squared.
    int fogMode = !RenderSettings::fog                              ? 0
                  : RenderSettings::fogMode == FogMode::Linear      ? 1
                  : RenderSettings::fogMode == FogMode::Exponential ? 2
                                                                    : 3;
    glUniform1i(lit.U(Uniform::FogMode), fogMode);
    glUniform3f(lit.U(Uniform::FogParams), RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance, RenderSettings::fogDensity);
    glUniform3fv(lit.U(Uniform::FogColor), 1, glm::value_ptr(Rgb(RenderSettings::fogColor)));
}

void Renderer::Impl::DrawTransparent() {
    if (queue.transparent.empty()) {
        return;
    }
    // Sky and particles switched programs. The lit program's uniforms survived that, as they
    // belong to the program.
    glUseProgram(lit.id);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are tested against depth but do not write it; their far-to-near order
    // comes from the queue.
    glDepthMask(GL_FALSE);
    DrawBatches(queue.transparent, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::Compose(const Viewport& view) {
    // Equal sizes are copied pixel for pixel; otherwise linear filtering smooths the stretch.
    const bool sameSize = view.sceneWidth == view.width && view.sceneHeight == view.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, present.fbo);
    glBlitFramebuffer(0, 0, view.sceneWidth, view.sceneHeight, 0, 0, view.width, view.height,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // The UI is drawn after the scaling and at full window size, so it stays sharp when the 3D
    // view is rendered smaller.
    glBindFramebuffer(GL_FRAMEBUFFER, present.fbo);
    DrawUI(view.width, view.height);
    // Unbinding keeps a later index buffer binding from landing in the last array used.
    glBindVertexArray(0);
}

// Makes no GL calls, so a renderer can exist before there is a context.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    DebugLines::AddDrawer();
}

Renderer::~Renderer() {
    impl_->Release();
    DebugLines::RemoveDrawer();
}

// Calling it again once it has succeeded changes nothing and returns true.
bool Renderer::Initialize() {
    if (impl_->ready) {
        return true;
    }
    const bool es = !epoxy_is_desktop_gl();
    // The version is major times ten plus minor, so 33 is 3.3, and a context at 31 is reported as
    // 3.1.
    if (epoxy_gl_version() < (es ? 30 : 33)) {
        spdlog::error("{} is needed; this context offers {}.{}",
                      es ? "OpenGL ES 3.0" : "OpenGL 3.3", epoxy_gl_version() / 10,
                      epoxy_gl_version() % 10);
        return false;
    }
    impl_->ready = impl_->Init();
    if (impl_->ready) {
        spdlog::info("Renderer on {} ({})", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    return impl_->ready;
}

void Renderer::Shutdown() {
    impl_->Release();
}

bool Renderer::ready() const {
    return impl_->ready;
}

void Renderer::Render() {
    Window* window = Engine::Current().FindModule<Window>();
    if (!impl_->ready || !window || !window->isOpen()) {
        // Drops the lines gathered for a frame that will not be drawn, or they would pile up.
        DebugLines::Clear();
        return;
    }
    int w = window->drawableWidth(), h = window->drawableHeight();
    // A window without any drawable area has nothing to render into.
    if (w <= 0 || h <= 0) {
        return;
    }
    DrawFrame(w, h);
    // True for frames 1, 601, 1201 and so on, as the counter already includes the frame just
    // drawn.
    if (impl_->frame % 600 == 1) {
        const RenderStats& st = impl_->stats;
        spdlog::debug("Frame {}: {} draw calls, {} triangles, {} renderers drawn, {} culled",
                      impl_->frame, st.drawCalls, st.triangles, st.visibleRenderers,
                      st.culledRenderers);
    }
    // The window gets a copy, so the finished frame stays in the present target for ReadPixels
    // after the buffers are swapped.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->present.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    window->Present();
}

// Needs no window: the result stays in the present target. Builds without NDEBUG also collect GL
// errors after each frame.
void Renderer::DrawFrame(int width, int height) {
    if (impl_->ready) {
        impl_->Draw(width, height);
#ifndef NDEBUG
        DrainGlErrors();
#endif
    }
}

bool Renderer::gles() const {
    return impl_->ready && !epoxy_is_desktop_gl();
}

int Renderer::DrainGlErrors() {
    if (!impl_->ready) {
        return drawErrors_;
    }
    // GL can hold several error flags and hands out one per call, so it is asked until none is
    // left. The returned number is the total so far, not just what this call found.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++drawErrors_;
        spdlog::error("GL error 0x{:04x} in frame {}", e, impl_->frame);
    }
    return drawErrors_;
}

// Returns the last frame as RGBA rows from top to bottom. Before any frame was drawn, or when not
// ready, the result is empty and both sizes are 0.
std::vector<std::uint8_t> Renderer::ReadPixels(int& width, int& height) {
    width = impl_->present.width;
    height = impl_->present.height;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    if (!impl_->ready || !impl_->present.fbo) {
        width = height = 0;
        return {};
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->present.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    std::vector<std::uint8_t> out(rows.size());
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // In an image 3 rows high, output row 0 is copied from GL's row 2.
        std::copy_n(&rows[(height - 1 - y) * stride], stride, &out[y * stride]);
    }
    // Alpha in the target is only a leftover of drawing and would make parts of a saved picture
    // see-through.
    for (std::size_t i = 3; i < out.size(); i += 4) {
        out[i] = 255;
    }
    return out;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = ReadPixels(w, h);
    if (pixels.empty()) {
        spdlog::warn("No frame has been drawn; no screenshot written");
        return false;
    }
    // The last argument is the row length in bytes, with 4 per pixel and no padding; a result of 0
    // means the file was not written.
    if (!stbi_write_png(file.string().c_str(), w, h, 4, pixels.data(), w * 4)) {
        spdlog::error("Could not write the screenshot to {}", file.string());
        return false;
    }
    spdlog::info("Screenshot {}x{} written to {}", w, h, file.string());
    return true;
}

// Figures of the latest frame, through a reference whose contents the next Draw resets.
const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

}  // namespace kerbside
