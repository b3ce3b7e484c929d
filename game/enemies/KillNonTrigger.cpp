#include "game/enemies/KillNonTrigger.h"

#include "engine/core/Log.h"
#include "game/enemies/Kill.h"
#include "game/shared/DeathLines.h"
#include "game/shared/GameNames.h"

namespace game {

void KillNonTrigger::Start() {
    if (DeathPanel_black) DeathPanel_black->SetTrigger("IdlePanel");
    if (Player) playerCollider = Player->GetComponent<engine::Collider>();
}

void KillNonTrigger::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.object || !collision.object->CompareTag(names::PlayerTag) || hasDied) return;
    hasDied = true;
    engine::Log::Info(death_lines::KillNonTrigger);
    if (playerCollider) playerCollider->SetEnabled(false);
    if (DeathPanel_black) DeathPanel_black->SetTrigger("DeathEffects");
    if (ExtraSoundCue) ExtraSoundCue->Stop();
    if (Ambience) Ambience->Stop();
    if (Deathsound) Deathsound->Play();
    Kill::Ending::Run(GetWorld(), "Death (" + GetGameObject().GetName() + ")",
                      Kill::WaitForAfewSeconds(GetWorld()));
}

void KillNonTrigger::Describe(engine::Fields<KillNonTrigger>& f) {
    f.Field("Player", &KillNonTrigger::Player)
        .Field("Deathsound", &KillNonTrigger::Deathsound)
        .Field("Ambience", &KillNonTrigger::Ambience)
        .Field("ExtraSoundCue", &KillNonTrigger::ExtraSoundCue)
        .Field("DeathPanel_black", &KillNonTrigger::DeathPanel_black);
}

namespace {
const bool registered = engine::RegisterComponent<KillNonTrigger>("KillNonTrigger");
}

} // namespace game
