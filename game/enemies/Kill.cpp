#include "game/enemies/Kill.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "game/shared/DeathLines.h"
#include "game/shared/GameNames.h"

namespace game {

void Kill::Start() {
    if (DeathPanel_black) DeathPanel_black->SetTrigger("IdlePanel");
    if (Player) playerCollider = Player->GetComponent<engine::Collider>();
}

void Kill::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag(names::PlayerTag) || hasDied) return;
    hasDied = true;
    engine::Log::Info(death_lines::Kill);
    if (playerCollider) playerCollider->SetEnabled(false);
    if (DeathPanel_black) DeathPanel_black->SetTrigger("DeathEffects");
    if (ExtraSoundCue) ExtraSoundCue->Stop();
    if (Ambience) Ambience->Stop();
    if (Deathsound) Deathsound->Play();
    Ending::Run(GetWorld(), "Death (" + GetGameObject().GetName() + ")", WaitForAfewSeconds(GetWorld()));
}

// Static and given the world, so nothing after the wait touches the Kill that started it.
engine::Routine Kill::WaitForAfewSeconds(engine::World& world) {
    co_await engine::Wait(WaitBeforeReset);
    world.Prefs().DeleteAll();
    // A failed save is only logged, and the scene still loads.
    if (engine::IoResult saved = world.Prefs().Save(); !saved)
        engine::Log::Error("[Kill] Could not save the cleared preference store: " + saved.error);
    world.Scenes().LoadScene(names::OfficeScene);
}

void Kill::Ending::Run(engine::World& world, const std::string& name, engine::Routine routine) {
    Ending& ending = world.CreateObject(name).AddComponent<Ending>();
    ending.StartRoutine(std::move(routine));
}

void Kill::Describe(engine::Fields<Kill>& f) {
    f.Field("Player", &Kill::Player)
        .Field("Deathsound", &Kill::Deathsound)
        .Field("Ambience", &Kill::Ambience)
        .Field("ExtraSoundCue", &Kill::ExtraSoundCue)
        .Field("DeathPanel_black", &Kill::DeathPanel_black);
}

namespace {
const bool registered = engine::RegisterComponent<Kill>("Kill");
const bool endingRegistered = engine::RegisterComponent<Kill::Ending>("DeathEnding");
} // namespace

} // namespace game
