/*
 * LateUpdate feeds both positions to Facing, which holds all the geometry and no state, and
 * applies the rotation only if there is one.
 */
#include "game/menus/BillboardUI.h"

namespace game {

std::optional<engine::Quat> BillboardUI::Facing(engine::Vec3 position, engine::Vec3 cameraPosition,
                                                bool lockY, bool invert) {
    engine::Vec3 v = position - cameraPosition;
    if (lockY) v.y = 0;
    // A squared length, so the limit is about 3.2 cm. It is tested after the height is dropped:
    // with lockY, a camera straight overhead also gives no direction.
    if (engine::math::Dot(v, v) < 0.001f) return std::nullopt;
    const engine::Quat facing = engine::math::LookRotation(v, {0, 1, 0});
    // Multiplied on the right, the half turn is about the object's own up axis, so a tilt is kept.
    return invert ? facing * engine::math::Euler(0, 180, 0) : facing;
}

void BillboardUI::LateUpdate() {
    if (!targetCamera) return;
    if (auto rotation =
            Facing(GetTransform().GetPosition(), targetCamera->GetTransform().GetPosition(), lockY, invert))
        GetTransform().SetRotation(*rotation);
}

void BillboardUI::Describe(engine::Fields<BillboardUI>& f) {
    f.Field("targetCamera", &BillboardUI::targetCamera)
        .Field("lockY", &BillboardUI::lockY)
        .Field("invert", &BillboardUI::invert);
}

namespace {
const bool registered = engine::RegisterComponent<BillboardUI>("BillboardUI");
}

} // namespace game
