/*
 * Lets a graphic look up its rectangle and its canvas when asked; neither is stored here, so
 * moving the graphic to another parent needs no update.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Describe(Fields<Graphic>& f) {
    f.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Requires<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return FindCanvasInParents(GetGameObject());
}

} // namespace engine
