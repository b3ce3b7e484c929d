// The widgets used as a person uses them: the mouse goes where the frame draws a control, presses, drags
// and lets go; what the game stores is read back from its files and what it shows from the frame.
#include "GameRun.h"

#include "desktop/render/FrameBuilder.h"
#include "engine/platform/Application.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace e2e {
namespace {

using desktop::render::UiItem;
using engine::Vec2;

// A drawn rectangle, in screen pixels from the bottom-left.
struct Drawn {
    Vec2 min, max;
    Vec2 At(float u, float v) const { return min + (max - min) * Vec2(u, v); }
};

Drawn Bounds(const UiItem& item) {
    return {Vec2(item.corners[0]), Vec2(item.corners[2])};
}

class WidgetPlayTest : public GameRun {
protected:
    void SetScreen(int width, int height) {
        world->App().screenWidth = width;
        world->App().screenHeight = height;
    }
    desktop::render::Frame Frame() {
        return desktop::render::BuildFrame(*world, world->App().screenWidth, world->App().screenHeight);
    }
    // Where the label reading `text` is drawn on the screen.
    std::optional<Drawn> Label(const std::string& text) {
        for (const UiItem& item : Frame().screenUi)
            if (item.part == UiItem::Part::Text && item.text == text) return Bounds(item);
        return std::nullopt;
    }
    // The other texts drawn on the row of the label reading `text`, left to right.
    std::vector<std::string> RowBeside(const std::string& text) {
        std::vector<std::pair<float, std::string>> found;
        const std::optional<Drawn> label = Label(text);
        if (!label) return {};
        const float row = (label->min.y + label->max.y) / 2;
        for (const UiItem& item : Frame().screenUi) {
            const Drawn d = Bounds(item);
            if (item.part == UiItem::Part::Text && item.text != text && d.min.y <= row && row <= d.max.y)
                found.emplace_back(d.min.x, item.text);
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> texts;
        for (auto& [x, t] : found)
            texts.push_back(t);
        return texts;
    }
    // The track of the slider drawn on the row of the label reading `text`.
    std::optional<Drawn> TrackBeside(const std::string& text) {
        const std::optional<Drawn> label = Label(text);
        if (!label) return std::nullopt;
        const float row = (label->min.y + label->max.y) / 2;
        for (const UiItem& item : Frame().screenUi) {
            const Drawn d = Bounds(item);
            if (item.part == UiItem::Part::SliderTrack && d.min.y <= row && row <= d.max.y) return d;
        }
        return std::nullopt;
    }
    // Device events at the frames to come, one per frame (half a frame into each, so that no two share
    // one), then plays until they are done.
    void Send(const std::vector<std::string>& events) {
        const double now = world->Time().realtimeSinceStartup;
        std::ostringstream script;
        script << R"([{"t": )" << now << R"(, "device": "Mouse", "present": true})";
        for (std::size_t i = 0; i < events.size(); ++i)
            script << R"(, {"t": )" << now + (static_cast<double>(i) + 1.5) * Step << ", " << events[i]
                   << "}";
        script << "]";
        const engine::InputScriptStatus loaded = this->script.LoadText(script.str());
        ASSERT_TRUE(loaded) << loaded.message;
        Play(static_cast<double>(events.size() + 3) * Step);
    }
    static std::string MoveTo(Vec2 p) {
        std::ostringstream s;
        s << R"("mousePosition": [)" << p.x << ", " << p.y << "]";
        return s.str();
    }
    static std::string Button(bool down) {
        return std::string(R"("mouseButton": "Left", "down": )") + (down ? "true" : "false");
    }
    void ClickLabel(const std::string& text) {
        const std::optional<Drawn> label = Label(text);
        ASSERT_TRUE(label) << "no \"" << text << "\" drawn";
        const Vec2 centre = label->At(0.5f, 0.5f);
        Send({MoveTo(centre), Button(true), Button(false)});
    }
    // Presses on the track at `from` (its share of the width), drags to `to` in small moves, lets go.
    void Drag(const Drawn& track, float from, float to) {
        std::vector<std::string> events{MoveTo(track.At(from, 0.5f)), Button(true)};
        constexpr int Moves = 12;
        for (int i = 1; i <= Moves; ++i)
            events.push_back(MoveTo(track.At(from + (to - from) * static_cast<float>(i) / Moves, 0.5f)));
        events.push_back(Button(false));
        Send(events);
    }
    std::optional<float> StoredSensitivity() const {
        const nlohmann::json settings = ReadDataFile("settings.json");
        if (!settings.is_object() || !settings.contains("sensitivity")) return std::nullopt;
        return settings["sensitivity"].get<float>();
    }
};

TEST_F(WidgetPlayTest, DraggingTheSensitivitySliderWithTheMouseStoresTheNewValue) {
    SetScreen(1280, 720);
    Load("Office");
    Play(0.5);
    EXPECT_FALSE(TrackBeside("Sensitivity")) << "the panel starts closed";
    ClickLabel("Settings");
    const std::optional<Drawn> track = TrackBeside("Sensitivity");
    ASSERT_TRUE(track) << "no slider drawn beside \"Sensitivity\" once the panel is open";

    // From the default (0.15 of 0.01..1) up to nine tenths along the track.
    Drag(*track, 0.14f, 0.9f);
    std::optional<float> stored = StoredSensitivity();
    ASSERT_TRUE(stored) << "no sensitivity in settings.json";
    EXPECT_NEAR(*stored, 0.01f + 0.99f * 0.9f, 0.03f);

    // And back down: the file follows the drag, and the handle is drawn where it was let go.
    Drag(*track, 0.9f, 0.3f);
    stored = StoredSensitivity();
    ASSERT_TRUE(stored);
    EXPECT_NEAR(*stored, 0.01f + 0.99f * 0.3f, 0.03f);
    bool handleThere = false;
    for (const UiItem& item : Frame().screenUi) {
        const Drawn d = Bounds(item);
        const float x = track->At(0.3f, 0.5f).x;
        handleThere = handleThere || (item.part == UiItem::Part::SliderHandle && d.min.x <= x &&
                                      x <= d.max.x && d.min.y <= track->min.y && track->max.y <= d.max.y);
    }
    EXPECT_TRUE(handleThere);
}

// Start opens the panel, which pauses the game, and the pad walks it: the first lean picks the top
// control (the panel's own button), the next one down the sensitivity slider, and a lean right moves it
// a tenth.
TEST_F(WidgetPlayTest, ThePadMovesTheSensitivitySliderOfThePausedPanel) {
    SetScreen(1280, 720);
    Load("Office");
    Play(0.5);
    Send({R"("device": "Gamepad", "present": true)", R"("gamepadTap": "Start")"});
    Play(1.2); // the panel pauses the game a moment after it opens
    ASSERT_EQ(world->GetTimeScale(), 0);
    ASSERT_TRUE(TrackBeside("Sensitivity"));
    const auto lean = [](float x, float y) {
        std::ostringstream s;
        s << R"("stick": "Left", "value": [)" << x << ", " << y << "]";
        return s.str();
    };
    Send({lean(0, -1), lean(0, 0), lean(0, -1), lean(0, 0), lean(1, 0), lean(0, 0)});
    const std::optional<float> stored = StoredSensitivity();
    ASSERT_TRUE(stored) << "no sensitivity in settings.json";
    EXPECT_NEAR(*stored, 0.15f + 0.099f, 1e-4f);
}

// Each of the shop's buttons names what it sells and its price; bought, the price gives way to "Owned",
// which the shop still shows on the next visit, until the progress is cleared.
TEST_F(WidgetPlayTest, TheShopShowsEachItemsNameAndPriceAndWhatIsOwned) {
    SetScreen(1280, 720);
    Load("Shop");
    Play(0.2);
    for (const auto& [name, price] :
         std::vector<std::pair<std::string, std::string>>{{"Vault key", "$50"},
                                                          {"Quick Step", "$50"},
                                                          {"Sprint Shoes", "$120"},
                                                          {"Spring Heels", "$80"},
                                                          {"Coffee", "$5"},
                                                          {"Find cash", "+$200"},
                                                          {"Desk cash", "Collect"}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RowBeside(name), std::vector<std::string>{price});
    }
    EXPECT_TRUE(Label("Clear all progress"));

    ClickLabel("Find cash");
    ClickLabel("Quick Step");
    EXPECT_EQ(RowBeside("Quick Step"), std::vector<std::string>{"Owned"});
    EXPECT_EQ(RowBeside("Spring Heels"), std::vector<std::string>{"$80"});

    RestartProgram();
    SetScreen(1280, 720);
    Load("Shop");
    Play(0.2);
    EXPECT_EQ(RowBeside("Quick Step"), std::vector<std::string>{"Owned"});
    ClickLabel("Clear all progress");
    EXPECT_EQ(RowBeside("Quick Step"), std::vector<std::string>{"$50"});
}

} // namespace
} // namespace e2e
