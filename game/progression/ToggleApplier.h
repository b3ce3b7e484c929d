// Switches scene objects on or off by the flag store's flags, once as its scene starts.
#pragma once

#include "engine/core/World.h"

#include <string>
#include <vector>

namespace game {

class ToggleApplier final : public engine::Behaviour {
public:
    struct Binding {
        std::string toggleId;
        engine::Ref<engine::GameObject> obj;
        bool enableWhenTrue = true; // the flag value that switches the object on

        static void Describe(engine::Fields<Binding>& f);
    };

    static void Describe(engine::Fields<ToggleApplier>& f);

protected:
    void Start() override;

private:
    std::vector<Binding> bindings; // designer setting
};

} // namespace game
