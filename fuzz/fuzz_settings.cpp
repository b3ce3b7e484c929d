// "settings.json" as the settings panel reads it (SettingsMenu::SettingsData); after a change the file
// it writes reads back as its record.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/menus/SettingsMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::SettingsMenu::SettingsData>(text);

    engine::Runtime world;
    fuzz::PutFile(world, game::SettingsMenu::FileName, text);
    engine::GameObject& panel = world.CreateObject("SettingsPanel");
    auto& fov = panel.AddComponent<engine::Slider>();
    fov.minValue = 30;
    fov.maxValue = 120;
    auto& occlusion = panel.AddComponent<engine::Toggle>();
    auto& menu = panel.AddComponent<game::SettingsMenu>();
    menu.settingsPanel = &panel;
    menu.howToPlayPanel = &panel;
    menu.fovSlider = &fov;
    menu.ambientOcclusionToggle = &occlusion;
    world.StepFrames(1, 1.0f / 30); // the start reads the file
    fov.SetValue(90);
    occlusion.SetIsOn(!occlusion.isOn);
    fuzz::CheckStoredRecord<game::SettingsMenu::SettingsData>(world, game::SettingsMenu::FileName);
    return 0;
}
