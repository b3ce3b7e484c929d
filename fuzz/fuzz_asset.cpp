// Asset files: any text either makes an asset or fails with a message.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    engine::Runtime world;
    std::string error;
    if (!world.Assets().LoadFromText("FuzzAsset", fuzz::AsText(data, size), &error) && error.empty())
        fuzz::Fail("an asset failed to load without a message");
    return 0;
}
