/*
 * On Start, sets each bound object active or inactive once, by the value its flag has at that
 * moment. Later flag changes are not followed here, and without a live store the objects keep the
 * state the scene gave them.
 */
#include "game/progression/ToggleApplier.h"

#include "engine/core/Log.h"
#include "game/progression/TogglesManager.h"

namespace game {

void ToggleApplier::Binding::Describe(engine::Fields<Binding>& f) {
    f.Field("toggleId", &Binding::toggleId)
        .Field("obj", &Binding::obj)
        .Field("enableWhenTrue", &Binding::enableWhenTrue);
}

void ToggleApplier::Describe(engine::Fields<ToggleApplier>& f) {
    f.Field("bindings", &ToggleApplier::bindings);
}

void ToggleApplier::Start() {
    const auto& store = TogglesManager::Instance();
    if (!store) {
        engine::Log::Warning("[ToggleApplier] No TogglesManager; no object switched");
        return;
    }
    // A copy: an object switched on may destroy this applier or set flags of its own.
    const std::vector<Binding> snapshot = bindings;
    // With enableWhenTrue false the test is reversed: a flag that is false, or unknown to the
    // store, switches the object on.
    for (const Binding& binding : snapshot)
        if (binding.obj) binding.obj->SetActive(store->GetToggle(binding.toggleId) == binding.enableWhenTrue);
}

const bool registered = engine::RegisterComponent<ToggleApplier>("ToggleApplier");

} // namespace game
