// Writes the live scene back in the scene-file format (the editor's save): every root object with its
// transform, tag, layer, components and their designer values, references as paths, template names
// and asset names. Reading the text back with the scene loader gives the same scene.
#pragma once

#include "engine/core/Json.h"

#include <string>

namespace engine {

class World;
class GameObject;

json::Json WriteSceneJson(World& world);
std::string SceneToText(World& world);
// One object entry (and its children), as a scene file holds it.
json::Json WriteObjectJson(World& world, const GameObject& object);

} // namespace engine
