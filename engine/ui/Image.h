// A flat coloured rectangle of the UI (headless: no texture is drawn).
#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
public:
    // The drawn share of a filled image (progress bars), 0..1.
    float fillAmount = 1;

    static void Describe(Fields<Image>& f);
};

} // namespace engine
