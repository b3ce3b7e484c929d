// The layers include only downwards: engine/ is the ground floor, desktop/ and game/ stand on it side by
// side, app/ on all three. Inside engine/, core/ stands below every service and runtime/ above them all;
// the UI reads the input devices, never the other way. An include that runs the other way fails here,
// naming the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string name;                       // a folder of the tree ("engine", "engine/core")
    std::vector<std::string> neverIncludes; // folders it may not include from
};

const std::vector<std::string>& EngineServices() {
    static const std::vector<std::string> services = {
        "engine/scene", "engine/platform", "engine/physics", "engine/nav",    "engine/input",
        "engine/ui",    "engine/audio",    "engine/anim",    "engine/render",
    };
    return services;
}

std::vector<Layer> MakeLayers() {
    std::vector<Layer> layers = {
        {"engine", {"game", "desktop", "app"}}, {"desktop", {"game", "app"}},    {"game", {"desktop", "app"}},
        {"engine/core", EngineServices()},      {"engine/input", {"engine/ui"}},
    };
    layers[3].neverIncludes.push_back("engine/runtime");
    for (const std::string& service : EngineServices())
        layers.push_back({service, {"engine/runtime"}});
    return layers;
}

const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = MakeLayers();
    return layers;
}

// The folder path an include line names ("game/menus" for #include "game/menus/Menu.h"), if it names one.
std::optional<std::string> IncludedFolder(const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)/[^/">]+[">])");
    std::smatch match;
    if (!std::regex_search(line, match, include)) return std::nullopt;
    return match[1].str();
}

// The folder of `neverIncludes` that `included` lies in, if any.
std::optional<std::string> Forbidden(const Layer& layer, const std::string& included) {
    for (const std::string& folder : layer.neverIncludes)
        if (included == folder || included.starts_with(folder + "/")) return folder;
    return std::nullopt;
}

struct Scan {
    int files = 0;
    std::vector<std::string> wrongWay; // "engine/core/X.cpp:12 includes game/"
};

Scan ScanLayer(const fs::path& root, const Layer& layer) {
    Scan scan;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer.name)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        ++scan.files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const auto folder = IncludedFolder(line);
            if (!folder) continue;
            if (const auto forbidden = Forbidden(layer, *folder))
                scan.wrongWay.push_back(fs::relative(entry.path(), root).string() + ":" +
                                        std::to_string(number) + " includes " + *forbidden + "/");
        }
    }
    return scan;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += "  " + line + "\n";
    return text;
}

} // namespace

TEST(LayerIncludes, AnIncludeLineNamesItsFolder) {
    const struct {
        const char* line;
        std::optional<std::string> folder;
    } cases[] = {
        {R"(#include "game/menus/Menu.h")", "game/menus"},
        {"#include <desktop/render/Gl.h>", "desktop/render"},
        {R"(#include "engine/scene/SceneManager.h")", "engine/scene"},
        {R"(  #  include "app/Screenshot.h")", "app"},
        {R"(#include "Local.h")", std::nullopt},
        {"#include <vector>", std::nullopt},
        {R"(// #include "game/Old.h" was here)", std::nullopt},
        {R"(const char* s = "#include \"game/x.h\"";)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncludedFolder(c.line), c.folder) << c.line;
}

TEST(LayerIncludes, NoLayerIncludesOneAboveOrBesideIt) {
    const fs::path root = AFTERHOURS_SOURCE_DIR;
    for (const auto& layer : Layers()) {
        const Scan scan = ScanLayer(root, layer);
        EXPECT_GT(scan.files, 0) << layer.name << "/ has no sources: the scan looked in the wrong place";
        EXPECT_TRUE(scan.wrongWay.empty()) << layer.name << "/ includes the wrong way:\n"
                                           << Joined(scan.wrongWay);
    }
}

TEST(LayerIncludes, AWrongWayIncludeIsFoundWithItsFileAndLine) {
    const auto core = std::find_if(Layers().begin(), Layers().end(),
                                   [](const Layer& layer) { return layer.name == "engine/core"; });
    ASSERT_NE(core, Layers().end());
    const fs::path root = fs::temp_directory_path() / ("layer-includes-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "engine/core");
    std::ofstream(root / "engine/core/World.cpp") << "#include \"engine/core/World.h\"\n"
                                                  << "#include \"game/menus/Menu.h\"\n"
                                                  << "#include \"engine/scene/SceneManager.h\"\n";
    std::ofstream(root / "engine/core/World.h") << "#pragma once\n#include <desktop/Display.h>\n";
    std::ofstream(root / "engine/core/notes.txt") << "#include \"game/menus/Menu.h\"\n";

    const Scan scan = ScanLayer(root, Layers().front());
    const Scan coreScan = ScanLayer(root, *core);
    fs::remove_all(root);
    EXPECT_EQ(scan.files, 2);
    EXPECT_EQ(std::set<std::string>(scan.wrongWay.begin(), scan.wrongWay.end()),
              (std::set<std::string>{"engine/core/World.cpp:2 includes game/",
                                     "engine/core/World.h:2 includes desktop/"}));
    EXPECT_EQ(coreScan.wrongWay, std::vector<std::string>{"engine/core/World.cpp:3 includes engine/scene/"});
}
