// The base of everything a canvas draws (images, text): a colour, and whether pointer ray casts hit it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;
class RectTransform;
class Canvas;

class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    // The nearest canvas above (or on) this graphic.
    Canvas* GetCanvas() const;

    static void Describe(Fields<Graphic>& f);
};

} // namespace engine
