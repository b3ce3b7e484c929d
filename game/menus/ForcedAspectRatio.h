// Sets the render scale of the run's render pipeline as its scene starts; it holds for later scenes.
#pragma once

#include "engine/core/World.h"

namespace game {

class ForcedAspectRatio final : public engine::Behaviour {
public:
    float renderScale = 0.6f; // share of the screen resolution rendered, 0.1 to 1

    void SetRenderScale(float scale);

    static void Describe(engine::Fields<ForcedAspectRatio>& f);

protected:
    void Start() override;
};

} // namespace game
