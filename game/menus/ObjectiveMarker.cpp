/*
 * Places, turns and scales the marker once a frame from the target's position and the camera's
 * transform. ScaleAt holds the size rule as a pure function, and LateUpdate feeds it the distance
 * between camera and target.
 */
#include "game/menus/ObjectiveMarker.h"

#include "engine/core/Log.h"

#include <string>

namespace game {

float ObjectiveMarker::ScaleAt(float distance, float minScale, float maxScale, float maxDistance) {
    // With the defaults, 50 m gives t = 0.5 and a scale of 0.5 + 1.5 * 0.5 = 1.25. The test on
    // maxDistance also prevents a division by zero.
    const float t = maxDistance > 0 ? engine::math::Clamp01(distance / maxDistance) : 1.0f;
    return minScale + (maxScale - minScale) * t;
}

void ObjectiveMarker::LateUpdate() {
    if (!target || !cam) return;
    // Written as a negated comparison so that NaN is reported too, matching the branch ScaleAt
    // takes for it.
    if (!(maxDistance > 0) && !warnedDistance) {
        warnedDistance = true;
        engine::Log::Warning("[ObjectiveMarker] maxDistance " + std::to_string(maxDistance) + " on " +
                             GetGameObject().GetName() + " is not above 0; the marker keeps maxScale.");
    }
    engine::Transform& self = GetTransform();
    const engine::Vec3 targetPosition = target->GetPosition();
    const engine::Transform& view = cam->GetTransform();
    self.SetPosition(targetPosition);
    // Forward only: the camera's roll is not copied.
    self.SetRotation(engine::math::LookRotation(view.Forward()));
    const float s =
        ScaleAt(engine::math::Distance(view.GetPosition(), targetPosition), minScale, maxScale, maxDistance);
    self.SetLocalScale({s, s, s});
}

void ObjectiveMarker::Describe(engine::Fields<ObjectiveMarker>& f) {
    f.Field("target", &ObjectiveMarker::target)
        .Field("cam", &ObjectiveMarker::cam)
        .Field("minScale", &ObjectiveMarker::minScale)
        .Field("maxScale", &ObjectiveMarker::maxScale)
        .Field("maxDistance", &ObjectiveMarker::maxDistance);
}

namespace {
const bool registered = engine::RegisterComponent<ObjectiveMarker>("ObjectiveMarker");
}

} // namespace game
