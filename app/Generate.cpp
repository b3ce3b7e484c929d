#include "app/Generate.h"

#include "app/RunFiles.h"
#include "app/RunSession.h"
#include "desktop/PngEncoder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/DataFolder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneWriter.h"
#include "game/tools/OfficeGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace app {
namespace {

using game::OfficeGenerator;

// ---- The picture ----

struct Rgb {
    std::uint8_t r, g, b;
};

// A picture in memory with three bytes a pixel, stored row by row without padding; EncodePng
// relies on that layout. The drawing methods clip to the picture, so shapes may reach over its
// edges.
class Image {
public:
    // The cast makes the size product run in std::size_t instead of int.
    Image(int width, int height, Rgb background)
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 3) {
        FillRect(0, 0, width, height, background);
    }
    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }

    // The right and bottom edges are excluded: FillRect(0, 0, 2, 1, c) sets two pixels, and
    // rectangles that share an edge do not overlap. If clipping leaves x1 <= x0 or y1 <= y0,
    // nothing is drawn.
    void FillRect(int x0, int y0, int x1, int y1, Rgb c) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width), y1 = std::min(y1, height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Put(x, y, c);
    }
    // Walks the bounding box, here with both ends included, and sets the pixels whose centre lies
    // within the radius.
    void FillCircle(float cx, float cy, float radius, Rgb c) {
        const int x0 = static_cast<int>(std::floor(cx - radius)),
                  x1 = static_cast<int>(std::ceil(cx + radius));
        const int y0 = static_cast<int>(std::floor(cy - radius)),
                  y1 = static_cast<int>(std::ceil(cy + radius));
        for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) {
                // The half moves from a pixel's corner to its centre. A circle of radius 1.5 at
                // (10, 10) sets the four pixels with x and y in 9 to 10; at (10.5, 10.5) it sets
                // nine.
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= radius * radius) Put(x, y, c);
            }
    }
    // Text in a 5 x 7 pixel font, each font pixel `scale` image pixels; unknown characters are blank.
    void DrawText(int x, int y, std::string_view text, int scale, Rgb c);

private:
    // Does no bounds check: x must be in [0, width) and y in [0, height). FillRect and FillCircle
    // clip their loops before they call it.
    void Put(int x, int y, Rgb c) {
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }

    int width;
    int height;
    std::vector<std::uint8_t> pixels; // RGB rows, top first
};

struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows; // five bits a row, the leftmost pixel highest
};

// DrawText searches this table from start to end and turns a to z into capitals first, so a new
// letter belongs here as a capital. A character without an entry takes up its width but draws
// nothing.
constexpr Glyph Font[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

void Image::DrawText(int x, int y, std::string_view text, int scale, Rgb c) {
    for (char raw : text) {
        const char ch = (raw >= 'a' && raw <= 'z') ? static_cast<char>(raw - 'a' + 'A') : raw;
        for (const Glyph& g : Font) {
            if (g.c != ch) continue;
            // Column 0 tests bit 0x10 and column 4 tests 0x01. Each set bit becomes a scale x
            // scale square: at scale 2, row 2, column 3 of a glyph at (16, 100) fills x 22 to 23
            // and y 104 to 105.
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[static_cast<std::size_t>(row)] & (0x10 >> col))
                        FillRect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                 y + (row + 1) * scale, c);
        }
        // Five columns and one blank column as the gap, so 12 pixels at scale 2. Unknown
        // characters advance too, which is how a space works.
        x += 6 * scale;
    }
}

namespace palette {
constexpr Rgb Background{28, 28, 34};
constexpr Rgb Room{214, 210, 196};
constexpr Rgb Wall{48, 46, 52};
constexpr Rgb Doorway{232, 150, 48};
constexpr Rgb Table{139, 94, 52};
constexpr Rgb Chair{70, 130, 200};
constexpr Rgb Bookshelf{128, 70, 160};
constexpr Rgb Light{250, 222, 60};
constexpr Rgb Entity{214, 40, 40};
constexpr Rgb Spawn{40, 170, 80};
constexpr Rgb Text{235, 235, 235};
} // namespace palette

// The office seen from above, north up: rooms, walls with their doorways, furniture, lights, entities
// and the spawn, with a legend below.
Image DrawMap(const OfficeGenerator& generator) {
    const int w = generator.gridWidth, h = generator.gridHeight;
    // The longer side sets the scale: 5 x 5 rooms would give 240 and are held to 64 pixels, while
    // 64 x 10 rooms give 1200 / 64 = 18.
    const int cell = std::clamp(1200 / std::max(w, h), 6, 64); // px per room
    // Walls are drawn this far to both sides of a cell edge, so the full thickness is twice the
    // value: 4 pixels at cell 64, and 2 at cell 18, where the division yields 0 and the minimum of
    // 1 applies.
    const int margin = 16, wall = std::max(1, cell / 24);
    const int textScale = 2, lineHeight = 10 * textScale;
    const char* legend[] = {"ROOM",      "WALL",  "DOORWAY", "TABLE", "CHAIR",
                            "BOOKSHELF", "LIGHT", "ENTITY",  "SPAWN"};
    // Matched to legend by index, so both arrays need the same order and length; the loop at the
    // end runs over the length of legend.
    const Rgb legendColours[] = {palette::Room,  palette::Wall,   palette::Doorway,
                                 palette::Table, palette::Chair,  palette::Bookshelf,
                                 palette::Light, palette::Entity, palette::Spawn};
    const int legendWidth = 6 * textScale * 12 + 2 * lineHeight;
    const int mapWidth = w * cell, mapHeight = h * cell;
    // Two lines for the title and its gap, then one per legend row: 20 * (9 + 2) = 220 pixels.
    const int legendHeight = lineHeight * (static_cast<int>(std::size(legend)) + 2);
    Image image(std::max(mapWidth, legendWidth) + 2 * margin, mapHeight + 3 * margin + legendHeight,
                palette::Background);

    // World (x, z) to picture pixels: room (0, 0) bottom left, north up.
    auto px = [&](float x) { return margin + (x / generator.roomSize + 0.5f) * cell; };
    // z is subtracted because picture rows run downwards. Room (0, 0) is centred on the world
    // origin, hence the half: with 5 rows of 64 pixels, z = 0 gives 16 + 320 - 32 = 304.
    auto py = [&](float z) { return margin + mapHeight - (z / generator.roomSize + 0.5f) * cell; };

    // Later shapes cover earlier ones, so the order from here on is floor, walls, doorways,
    // objects and finally the spawn.
    image.FillRect(margin, margin, margin + mapWidth, margin + mapHeight, palette::Room);
    // Every cell edge is a wall; an open inner wall shows its doorway in the middle third.
    for (int x = 0; x <= w; ++x)
        image.FillRect(margin + x * cell - wall, margin, margin + x * cell + wall, margin + mapHeight,
                       palette::Wall);
    for (int y = 0; y <= h; ++y)
        image.FillRect(margin, margin + mapHeight - y * cell - wall, margin + mapWidth,
                       margin + mapHeight - y * cell + wall, palette::Wall);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // Room rows count upwards but pixels count downwards, so the top edge uses y + 1. With
            // 5 rows of 64 pixels, row 0 starts at pixel 272 and row 4 at 16, the margin.
            const int left = margin + x * cell, top = margin + mapHeight - (y + 1) * cell;
            // The doorway is painted over the wall at the same thickness. At cell 64 it runs from
            // 21 to 43 pixels below the top of the room.
            if (generator.IsOpenRight(x, y))
                image.FillRect(left + cell - wall, top + cell / 3, left + cell + wall, top + cell - cell / 3,
                               palette::Doorway);
            if (generator.IsOpenUp(x, y))
                image.FillRect(left + cell / 3, top - wall, left + cell - cell / 3, top + wall,
                               palette::Doorway);
        }

    const engine::Transform* root = generator.GetRoot();
    // Calls draw with the name and transform of each direct child of a folder under the root. A
    // missing root or folder draws nothing.
    auto each = [&](const char* folderName, auto draw) {
        const engine::Transform* folder = root ? root->Find(folderName) : nullptr;
        if (!folder) return;
        for (const engine::Transform* t : folder->Children())
            draw(t->GetGameObject().GetName(), *t);
    };
    const float unit = static_cast<float>(cell);
    // The name prefix chooses the shape; furniture with another prefix is left out of the picture.
    each("Furniture", [&](const std::string& name, const engine::Transform& t) {
        const engine::Vec3 p = t.GetPosition();
        const float x = px(p.x), y = py(p.z);
        if (name.starts_with("Table_")) {
            // The added 1 makes up for the excluded right and bottom edges, so a table still
            // covers at least one pixel when a cell is only 6 pixels wide.
            image.FillRect(static_cast<int>(x - unit * 0.1f), static_cast<int>(y - unit * 0.06f),
                           static_cast<int>(x + unit * 0.1f) + 1, static_cast<int>(y + unit * 0.06f) + 1,
                           palette::Table);
        } else if (name.starts_with("Chair_")) {
            // The minimum radius keeps chairs visible on small cells: at 6 pixels, 0.04 of a cell
            // is 0.24, which could miss every pixel centre.
            image.FillCircle(x, y, std::max(1.5f, unit * 0.04f), palette::Chair);
        } else if (name.starts_with("Shelf_")) {
            // Along the wall it stands against: north and south walls run across, east and west along.
            const engine::Vec3 f = t.Forward();
            const bool across = std::fabs(f.z) > std::fabs(f.x);
            // These are half sizes. A shelf whose forward direction is mainly along z gets its
            // long side across the picture, the others get it upright.
            const float hx = across ? unit * 0.15f : unit * 0.03f, hy = across ? unit * 0.03f : unit * 0.15f;
            image.FillRect(static_cast<int>(x - hx), static_cast<int>(y - hy), static_cast<int>(x + hx) + 1,
                           static_cast<int>(y + hy) + 1, palette::Bookshelf);
        }
    });
    each("Lights", [&](const std::string&, const engine::Transform& t) {
        const engine::Vec3 p = t.GetPosition();
        image.FillCircle(px(p.x), py(p.z), std::max(1.5f, unit * 0.05f), palette::Light);
    });
    each("Entities", [&](const std::string&, const engine::Transform& t) {
        const engine::Vec3 p = t.GetPosition();
        image.FillCircle(px(p.x), py(p.z), std::max(2.0f, unit * 0.1f), palette::Entity);
    });
    // The spawn is the world origin. The larger pale circle goes first and shows as a rim around
    // the green one: radii 7.68 and 5.76 at cell 64.
    image.FillCircle(px(0), py(0), std::max(2.5f, unit * 0.12f), palette::Text);
    image.FillCircle(px(0), py(0), std::max(2.0f, unit * 0.09f), palette::Spawn);

    int y = margin * 2 + mapHeight;
    // Without a last seed the title shows "-" in its place.
    const std::string title = "SEED " +
                              (generator.GetLastSeed() ? std::to_string(*generator.GetLastSeed()) : "-") +
                              "  " + std::to_string(w) + " X " + std::to_string(h);
    image.DrawText(margin, y, title, textScale, palette::Text);
    y += lineHeight * 2;
    for (std::size_t i = 0; i < std::size(legend); ++i, y += lineHeight) {
        // The colour sample is 14 pixels square, the height of a glyph at this scale, so it lines
        // up with its label.
        image.FillRect(margin, y, margin + 7 * textScale, y + 7 * textScale, legendColours[i]);
        image.DrawText(margin + 7 * textScale + lineHeight / 2, y, legend[i], textScale, palette::Text);
    }
    return image;
}

bool EncodeMap(const Image& image, std::string& bytes, std::string& error) {
    return desktop::EncodePng(image.Width(), image.Height(), desktop::PngChannels::Rgb, image.Pixels(), bytes,
                              error);
}

// ---- The run ----

void Apply(const GenerateOptions& o, OfficeGenerator& g) {
    // An option that was given replaces the value loaded with the scene; an empty one leaves it
    // alone.
    if (o.seed) {
        g.useRandomSeed = false;
        g.seed = *o.seed;
    }
    // The global generator starts the same in every process; a fresh seed needs fresh entropy.
    if (o.randomSeed) g.useRandomSeed = true;
    // Tests the generator's flag and not the option, so a scene that asks for a random seed by
    // itself gets fresh entropy as well. After --seed the flag is off and the global generator is
    // left untouched.
    if (g.useRandomSeed) engine::Random::Seed(std::random_device{}());
    if (o.width) g.gridWidth = *o.width;
    if (o.height) g.gridHeight = *o.height;
    if (o.roomSize) g.roomSize = *o.roomSize;
    if (o.roomHeight) g.roomHeight = *o.roomHeight;
    if (o.entityCount) g.entityCount = *o.entityCount;
    if (o.tableDensity) g.tableDensity = *o.tableDensity;
    if (o.chairDensity) g.chairDensity = *o.chairDensity;
    if (o.bookshelfDensity) g.bookshelfDensity = *o.bookshelfDensity;
    if (o.lightDensity) g.lightDensity = *o.lightDensity;
    if (o.doorwayChance) g.doorwayChance = *o.doorwayChance;
}

// Counts direct children only; a missing root or folder counts as 0.
int CountPlaced(const engine::Transform* root, const char* folderName) {
    const engine::Transform* folder = root ? root->Find(folderName) : nullptr;
    return folder ? folder->ChildCount() : 0;
}

} // namespace

int Generate(const GenerateOptions& options) {
    RunFiles files;
    files.outputs.push_back({"--out", options.out});
    if (!options.map.empty()) files.outputs.push_back({"--map", options.map});
    files.scenesFolder = engine::Runtime::DefaultScenesRoot();
    if (const std::string refused = CheckRunFiles(files); !refused.empty()) {
        std::fprintf(stderr, "afterhours: %s\n", refused.c_str());
        return 2;
    }
    SessionOptions sessionOptions;
    sessionOptions.log = {stdout, false, true};
    RunSession session(sessionOptions);
    if (!session.Start(options.scene)) return 2;
    engine::World& world = session.World();
    auto* generator = world.FindObjectOfType<OfficeGenerator>(true);
    if (!generator) {
        std::fprintf(stderr, "afterhours: scene '%s' holds no OfficeGenerator\n", options.scene.c_str());
        return 2;
    }
    Apply(options, *generator);

    const engine::OperationInfo* command = generator->GetType().FindOperation("Generate");
    if (!command || !command->editorCommand) {
        std::fprintf(stderr, "afterhours: OfficeGenerator has no \"Generate\" command\n");
        return 2;
    }
    const engine::Transform* before = generator->GetRoot();
    command->invoke(generator, {});
    const engine::Transform* root = generator->GetRoot();
    if (!root || root == before) {
        std::fprintf(stderr, "afterhours: the office was not generated (see the error above)\n");
        return 1;
    }

    // The office has to be walkable: the mesh baked when the scene loaded knew nothing of it.
    engine::NavMesh& navigation = world.GetSystem<engine::NavMesh>();
    if (!navigation.Bake()) engine::Log::Warning("Navigation: nothing walkable in the generated office");

    // Everything is made before anything is written.
    std::string error;
    const std::string sceneText = engine::SceneToText(world);
    std::string png;
    if (!options.map.empty() && !EncodeMap(DrawMap(*generator), png, error)) {
        std::fprintf(stderr, "afterhours: cannot draw the map: %s\n", error.c_str());
        return 1;
    }
    if (engine::IoResult written = engine::WriteFileAt(options.out, sceneText); !written) {
        std::fprintf(stderr, "afterhours: %s\n", written.error.c_str());
        return 1;
    }
    if (engine::IoResult written =
            options.map.empty() ? engine::IoResult{} : engine::WriteFileAt(options.map, png);
        !written) {
        std::fprintf(stderr, "afterhours: map not written: %s\n", written.error.c_str());
        return 1;
    }

    std::printf(
        "summary: seed %d, %d x %d rooms, %d walls and doorways, %d furniture, %d lights, %d entities, "
        "navigation %d polygons; wrote %s%s%s\n",
        generator->GetLastSeed().value_or(0), generator->gridWidth, generator->gridHeight,
        CountPlaced(root, "Walls"), CountPlaced(root, "Furniture"), CountPlaced(root, "Lights"),
        CountPlaced(root, "Entities"), navigation.PolygonCount(), options.out.c_str(),
        options.map.empty() ? "" : " and ", options.map.c_str());
    return 0;
}

} // namespace app
