// A label that shows the money balance, refreshed when switched on and every frame.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class MoneyDisplay final : public engine::Behaviour {
public:
    // The label's text: the prefix, then the balance as a plain decimal integer ("$120", "$-20").
    static std::string Label(const std::string& prefix, int balance);

    static void Describe(engine::Fields<MoneyDisplay>& f);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void UpdateDisplay();

    // MoneyDisplay
    engine::Ref<engine::Text> moneyText;
    std::string prefix = "$";

    bool warnedNoStore = false; // the missing store is reported once, not every frame
};

} // namespace game
