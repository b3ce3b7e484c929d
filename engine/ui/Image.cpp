/*
 * Registers Image and describes fillAmount on top of the fields Graphic already describes.
 */
#include "engine/ui/Image.h"

#include "engine/core/Reflection.h"

namespace engine {

void Image::Describe(Fields<Image>& f) {
    f.Base<Graphic>().Field("fillAmount", &Image::fillAmount);
}

const bool imageRegistered = RegisterComponent<Image>("Image");

} // namespace engine
