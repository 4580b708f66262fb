#pragma once

#include <vector>

// GLSL sources of the renderer, kept to what GLSL ES 3.0 also accepts. They carry no version
// line: the renderer puts the one its context needs in front.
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
// Textures one UI draw takes (the size of the UI shader's uTex).
constexpr int kUiTextures = 4;

// "#version 330 core" for desktop OpenGL, "#version 300 es" for OpenGL ES.
const char* VersionLine(bool es);

struct Pair {
    const char* name;
    const char* vertex;
    const char* fragment;
};
// Every program the renderer links.
const std::vector<Pair>& All();

}  // namespace kerbside::shaders
