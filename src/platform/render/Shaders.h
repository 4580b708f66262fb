#pragma once

// GLSL sources of the renderer, kept to what GLSL ES 3.0 also accepts.
namespace kerbside::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

constexpr int kMaxLights = 32;

}  // namespace kerbside::shaders
