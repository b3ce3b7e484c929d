// A data asset shared by scenes (an audio clip, a material, a volume profile, an upgrade definition...).
// Assets live as long as the world and keep their values across scene loads.
#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {

struct TypeInfo;
class World;

class Asset : public Object {
public:
    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const TypeInfo* GetType() const { return type; }
    // Called once the fields are read from the asset's file, before anyone sees it; a message fails the
    // load (a clip reads its sound file's header here).
    virtual std::string FinishLoading(World&) { return {}; }

private:
    friend class AssetDatabase;
    std::string name;
    const TypeInfo* type = nullptr;
};

} // namespace engine
