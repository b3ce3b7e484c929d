// The renderer's GLSL 3.30 programs, as source text. Each is compiled after the prelude, which holds
// the version line and the values the C++ side shares with the shaders.
#pragma once

#include <string>

namespace desktop::render::shaders {

// Meshes, forward-lit by up to MaxLights lights, with exponential fog.
constexpr int MaxLights = 16;
// The version line, then MaxLights and the light kinds (LightPoint, LightSpot, LightDirectional) as
// GLSL constants.
std::string Prelude();
extern const char* const SceneVertex;
extern const char* const SceneFragment;
// Flat and text rectangles of the UI, in the world or on the screen.
extern const char* const UiVertex;
extern const char* const UiFragment;
// A triangle that covers the screen, for the passes below.
extern const char* const FullScreenVertex;
// Screen-space ambient occlusion from the depth buffer.
extern const char* const OcclusionFragment;
// Scales the scene up to the output, then occlusion, colour adjustments, split toning, grain and
// vignette, and the encoding to sRGB.
extern const char* const CompositeFragment;

} // namespace desktop::render::shaders
