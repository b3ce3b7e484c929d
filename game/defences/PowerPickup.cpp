#include "game/defences/PowerPickup.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/PowerManager.h"
#include "game/shared/JsonFile.h"

#include <algorithm>
#include <optional>

namespace game {

namespace {

using engine::json::Json;

constexpr const char* SaveFailed = "[PowerPickup] Save failed: ";

// The id as the file holds it: a JSON string, quotes included.
std::string QuotedId(std::string_view id) {
    return engine::json::Dump(Json(std::string(id)), false);
}

// The world save record in `text`, read as the clock reads it (missing fields keep their defaults, a
// null list reads as empty); nullopt when the text holds no record or does not parse as one, and then
// `why` says what is wrong with it (empty for empty text).
std::optional<WorldTimer::SaveData> ReadWorldRecord(std::string_view text, std::string& why) {
    engine::json::ParseResult parsed = engine::json::Parse(text);
    if (parsed.empty) return std::nullopt;
    if (!parsed.value || !parsed.value->is_object()) {
        why = parsed.value ? "expected a JSON object" : parsed.error;
        return std::nullopt;
    }
    Json& object = *parsed.value;
    for (const char* list : {"entities", "claimedPickups"})
        if (object.contains(list) && object[list].is_null()) object.erase(list);
    if (object.contains("entities") && object["entities"].is_array())
        for (Json& element : object["entities"])
            if (element.is_null()) element = Json::object();
    WorldTimer::SaveData record;
    engine::ReadContext context;
    engine::ReadRecord(engine::TypeOf<WorldTimer::SaveData>(), &record, object, context);
    if (context.Failed()) {
        why = context.errors.front();
        return std::nullopt;
    }
    return record;
}

// Appends `id` to the record's claims and writes the whole record back; an id already there leaves the
// file untouched.
template <class Record>
void AppendClaim(engine::DataFolder& data, Record& record, const std::string& id) {
    std::vector<std::string>& claimed = record.claimedPickups;
    if (std::find(claimed.begin(), claimed.end(), id) != claimed.end()) return;
    claimed.push_back(id);
    if (engine::IoResult written = data.Write(WorldTimer::SaveFileName, engine::RecordToJson(record, true));
        !written)
        engine::Log::Error(SaveFailed + written.error);
}

} // namespace

bool PowerPickup::SaveFileHasClaimed(const engine::DataFolder& data, std::string_view id) {
    if (!data.Exists(WorldTimer::SaveFileName)) return false;
    std::string error;
    const std::optional<std::string> text = data.Read(WorldTimer::SaveFileName, &error);
    if (!text) {
        engine::Log::Warning("[PowerPickup] Could not read the world save, so '" + std::string(id) +
                             "' counts as not claimed: " + error);
        return false;
    }
    // A plain text search: the id in quotes in any field counts, and "Battery_1" is not found inside
    // "Battery_10".
    return text->find(QuotedId(id)) != std::string::npos;
}

void PowerPickup::WriteClaimed(engine::DataFolder& data, const std::string& id) {
    std::optional<WorldTimer::SaveData> record;
    if (data.Exists(WorldTimer::SaveFileName)) {
        std::string error;
        const std::optional<std::string> text = data.Read(WorldTimer::SaveFileName, &error);
        // A save we cannot read may still be good: never replace it with a claims-only record.
        if (!text) {
            engine::Log::Error(SaveFailed + error);
            return;
        }
        std::string why;
        record = ReadWorldRecord(*text, why);
        // Broken text is kept aside, so that the claims-only record written in its place destroys nothing.
        if (!record && !why.empty())
            KeepUnusableFileAside(data, WorldTimer::SaveFileName, "PowerPickup", why);
    }
    if (record) {
        AppendClaim(data, *record, id);
    } else {
        PickupSaveWrapper claimsOnly;
        AppendClaim(data, claimsOnly, id);
    }
}

void PowerPickup::Awake() {
    playerCam = engine::Camera::Main(GetWorld());
}

void PowerPickup::Start() {
    if (TakesPartInClaims() && SaveFileHasClaimed(GetWorld().Data(), uniqueID))
        GetGameObject().SetActive(false);
}

void PowerPickup::LateUpdate() {
    if (!uiCanvas || !playerCam) return;
    // Faces the way the camera looks, not the camera itself.
    const engine::Vec3 position = uiCanvas->GetPosition();
    uiCanvas->LookAt(position + playerCam->GetTransform().Forward(), {0, 1, 0});
}

void PowerPickup::CollectPower() {
    // Collected once: a second call before the end of the frame adds nothing.
    if (!IsAlive()) return;
    if (PowerManager::Instance) PowerManager::Instance->AddPower(powerAmount);
    if (TakesPartInClaims()) WriteClaimed(GetWorld().Data(), uniqueID);
    if (collectSound && collectSound->clip)
        engine::PlayClipAtPoint(GetWorld(), collectSound->clip.Get(), GetTransform().GetPosition());
    GetWorld().Destroy(GetGameObject());
}

void PowerPickup::PickupSaveWrapper::Describe(engine::Fields<PickupSaveWrapper>& f) {
    f.Field("claimedPickups", &PickupSaveWrapper::claimedPickups);
}

void PowerPickup::Describe(engine::Fields<PowerPickup>& f) {
    f.Field("powerAmount", &PowerPickup::powerAmount)
        .Field("collectSound", &PowerPickup::collectSound)
        .Field("uniqueID", &PowerPickup::uniqueID)
        .Field("dontSave", &PowerPickup::dontSave)
        .Field("uiCanvas", &PowerPickup::uiCanvas)
        .Operation("CollectPower", &PowerPickup::CollectPower);
}

namespace {
const bool registered = engine::RegisterComponent<PowerPickup>("PowerPickup");
}

} // namespace game
