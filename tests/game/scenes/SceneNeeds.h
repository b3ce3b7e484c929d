// What a placed component needs of the scene data before its Part can act: the references that must be
// set and the events that must have a listener. Each subsystem keeps its table beside its tests; the
// scene audit checks every copy of the component in every scene the game reaches.
#pragma once

#include <string>
#include <vector>

namespace scenes {

struct SceneNeeds {
    std::string component;
    std::vector<std::string> references; // fields that must be set (a list: set and no empty entry)
    std::vector<std::string> events;     // events that must have a listener bound in the scene data
    std::string whenSceneHolds = {};     // when set, the needs hold only in scenes with this component
};

} // namespace scenes
