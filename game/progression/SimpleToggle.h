// Records its flag as true in the flag store the first time its object is switched on, so whatever
// switches that object on is remembered.
#pragma once

#include "engine/core/World.h"

#include <string>

namespace game {

class SimpleToggle final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<SimpleToggle>& f);

protected:
    void OnEnable() override;

private:
    std::string toggleId;  // designer setting
    bool unlocked = false; // this instance has recorded its flag
};

} // namespace game
