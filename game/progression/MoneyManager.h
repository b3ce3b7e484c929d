// The money balance, kept across scene loads and in "money.json"; the shop spends it, pickups add to it.
#pragma once

#include "engine/core/World.h"

#include <string>

namespace game {

class MoneyManager final : public engine::Behaviour {
public:
    // The record of "money.json" (one line).
    struct MoneyData {
        int money = 0;
        static void Describe(engine::Fields<MoneyData>& f);
    };

    static constexpr const char* FileName = "money.json";
    static engine::Ref<MoneyManager> Instance;

    // Balance (no bounds of its own; additions stop at the limits of int instead of wrapping)
    int CurrentMoney() const { return data.money; }
    void AddMoney(int amount);
    bool TrySpendMoney(int amount);
    bool HasEnough(int amount) const { return data.money >= amount; }

    static void Describe(engine::Fields<MoneyManager>& f);

protected:
    void Awake() override;

private:
    void Load();
    void Save();

    MoneyData data;
};

} // namespace game
