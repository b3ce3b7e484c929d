// A money object in the world that, once collected, stays hidden for 180 s of real time: shown or
// hidden once before the first frame, hidden by CollectMoney (bound to a UI control in the scene data).
#pragma once

#include "engine/core/World.h"

#include <optional>
#include <string>

namespace game {

class MoneyData final : public engine::Behaviour {
public:
    static constexpr float HiddenSeconds = 180; // real s after a collection

    std::string moneyID;
    engine::Ref<engine::GameObject> moneyObject;

    void CollectMoney();

    // Whether a money object shows, given when its id was last collected (none: never) and the time now.
    static bool IsShown(std::optional<float> collectedAt, float now);

    static void Describe(engine::Fields<MoneyData>& f);

protected:
    void Start() override;

private:
    void CheckMoneyState();
};

} // namespace game
