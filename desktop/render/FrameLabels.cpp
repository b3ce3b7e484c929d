#include "desktop/render/FrameLabels.h"

namespace desktop::render {
namespace {

ScreenRect RectOf(const UiItem& item) {
    return {{item.corners[0].x, item.corners[0].y}, {item.corners[2].x, item.corners[2].y}};
}

} // namespace

std::optional<ScreenRect> FindLabel(const Frame& frame, std::string_view label) {
    const std::vector<UiItem>& items = frame.screenUi;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].text != label) continue;
        const ScreenRect text = RectOf(items[i]);
        for (std::size_t j = i; j-- > 0;) {
            if (!items[j].text.empty()) continue;
            const ScreenRect plate = RectOf(items[j]);
            if (plate.Contains(text.Centre())) return plate;
        }
        return text;
    }
    return std::nullopt;
}

} // namespace desktop::render
