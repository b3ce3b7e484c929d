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
// Screen-space ambient occlusion from the depth buffer, OcclusionSamples samples a pixel.
constexpr int OcclusionSamples = 12;
extern const char* const OcclusionFragment;
// The scene to the output: occlusion, colour adjustments, split toning and the encoding to sRGB
// (its grading), then grain and vignette (its finish). Compiled after the prelude and
// CompositeStages(grade, finish): a scene drawn at the output's size takes both in one pass; a smaller
// one is graded at its own size and the finish scales it up, so the grading is paid per scene pixel.
extern const char* const CompositeFragment;
std::string CompositeStages(bool grade, bool finish);

} // namespace desktop::render::shaders
