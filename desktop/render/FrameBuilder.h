// The pure half of the renderer: walks the engine's state (cameras, renderers, lights, fog, volumes,
// canvases) into a frame description. It reads and never writes: no material or profile copy is made,
// and no service is added (a world without the rendering service draws its defaults).
#pragma once

#include "desktop/render/Frame.h"

namespace engine {
class World;
}

namespace desktop::render {

// A frame of `width` x `height` output pixels; the UI's screen pixels (the application's screen size)
// are scaled onto it.
Frame BuildFrame(const engine::World& world, int width, int height);
// The same into a kept frame, reusing its buffers.
void BuildFrame(const engine::World& world, int width, int height, Frame& frame);

// The volumes' blend: each active volume in priority order moves every overridden value toward its
// own by its weight.
PostValues BlendVolumes(const engine::World& world);

} // namespace desktop::render
