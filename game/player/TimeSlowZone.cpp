/*
 * Sets a multiplier on the player controller and remembers that controller as the current one.
 * Leaving resets the multiplier through the controller found in the contact, while disabling or
 * destroying the zone goes through the remembered one and needs no contact.
 */
#include "game/player/TimeSlowZone.h"

#include "game/player/HorrorPlayerController.h"

namespace game {

namespace {

bool IsPlayer(const engine::Collider& other) {
    return other.GetGameObject().CompareTag("Player");
}

} // namespace

void TimeSlowZone::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayer(other)) ApplySpeed(other.GetGameObject().GetComponent<HorrorPlayerController>());
}

// Every physics step, so another writer's value does not last while the player stays inside.
void TimeSlowZone::OnTriggerStay(engine::Collider& other) {
    if (IsPlayer(other)) ApplySpeed(other.GetGameObject().GetComponent<HorrorPlayerController>());
}

void TimeSlowZone::OnTriggerExit(engine::Collider& other) {
    if (IsPlayer(other)) ResetSpeed(other.GetGameObject().GetComponent<HorrorPlayerController>());
}

void TimeSlowZone::OnDisable() {
    ReleaseCurrentPlayer();
}

void TimeSlowZone::OnDestroy() {
    ReleaseCurrentPlayer();
}

void TimeSlowZone::ApplySpeed(HorrorPlayerController* player) {
    if (!player) return;
    currentPlayer = player;
    // The zone's factor is read at each call, so a change made during a stay takes effect at the
    // next physics step.
    player->speedMultiplier = speedMultiplier;
}

void TimeSlowZone::ResetSpeed(HorrorPlayerController* player) {
    if (!player) return;
    // Goes to 1 whatever was set before; an overlapping zone puts its own factor back at its next
    // step.
    player->speedMultiplier = 1;
    if (currentPlayer == player) currentPlayer = nullptr;
}

void TimeSlowZone::ReleaseCurrentPlayer() {
    if (!currentPlayer) return;
    HorrorPlayerController& player = *currentPlayer;
    // Forgotten before the reset, so a disable followed by a destroy resets the player only once.
    currentPlayer = nullptr;
    player.speedMultiplier = 1;
}

void TimeSlowZone::Describe(engine::Fields<TimeSlowZone>& f) {
    f.Field("speedMultiplier", &TimeSlowZone::speedMultiplier);
}

const bool registered = engine::RegisterComponent<TimeSlowZone>("TimeSlowZone");

} // namespace game
