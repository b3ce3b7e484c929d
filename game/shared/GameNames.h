// The names of tags, layers and scenes that the game's code refers to.
#pragma once

namespace game::names {

// Tags
inline constexpr const char* PlayerTag = "Player";
inline constexpr const char* EnemyTag = "Enemy";
// The tag's text is "UG", unlike the constant's name, so a search through scene data needs the
// short form.
inline constexpr const char* CompatibilityHiddenTag = "UG";
inline constexpr const char* LocationOfficeTag = "LocationOffice";
inline constexpr const char* VaultDoorTag = "VaultDoor";

// Layers
inline constexpr const char* DoorPanelLayer = "UserDont";
// The same text as EnemyTag, but this one names a layer; changing one constant leaves the other as
// it is.
inline constexpr const char* EnemyLayer = "Enemy";

// Scenes
inline constexpr const char* NewMainMenuScene = "NewMainMenu";
// A different scene from NewMainMenuScene, so the two constants cannot stand in for each other.
inline constexpr const char* MainMenuScene = "MainMenu";
inline constexpr const char* LivingRoomScene = "LivingRoom";
inline constexpr const char* StoryScene = "Story";
inline constexpr const char* OfficeScene = "Office";
inline constexpr const char* BasementScene = "Basement";
inline constexpr const char* ShopScene = "Shop";
inline constexpr const char* ExtrasScene = "Extras";
inline constexpr const char* TrialScene = "Trial";

} // namespace game::names
