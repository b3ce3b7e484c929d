// The menu and level buttons that change scene by name, and a trigger that opens a location panel while
// the player stands in it.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

class LevelTrans final : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> LocationPanel; // bool "Open"; required when this object has a trigger

    // Buttons
    void OnPlayButtonClicked(); // starts the office at night index 2
    void Office();              // the story scene
    void Shop();
    void StartButton();
    void mainmenu();
    void Extras();
    void CrashGameButton(); // quits

    static void Describe(engine::Fields<LevelTrans>& f);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void SetOpen(const engine::Collider& other, bool open);
    void Load(const char* scene);
};

} // namespace game
