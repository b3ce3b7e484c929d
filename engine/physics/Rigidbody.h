// The physics-body marker: the colliders on its object and below it belong to it, a hit on them reports
// its object, and they take part in contacts with static colliders. Bodies are kinematic (moved by their
// transform); there is no simulated motion.
#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Fields;

class Rigidbody final : public Component {
public:
    bool isKinematic = true; // kept for scene data; every body is moved by its transform
    bool useGravity = false; // kept for scene data; nothing falls by itself

    static void Describe(Fields<Rigidbody>& f);

protected:
    void Awake() override;
};

} // namespace engine
