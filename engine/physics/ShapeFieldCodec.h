// Scene data, templates and copies read and write a shape field as its plain value (through its
// assignment, so the write is counted).
#pragma once

#include "engine/core/Reflection.h"
#include "engine/physics/ShapeField.h"

namespace engine {

template <class T>
struct FieldCodec<ShapeField<T>> {
    static auto TypeName() { return FieldCodec<T>::TypeName(); }
    static void Read(ShapeField<T>& out, const Json& value, ReadContext& context) {
        T v = out;
        FieldCodec<T>::Read(v, value, context);
        out = v;
    }
    static Json Write(const ShapeField<T>& v, const WriteContext& context) {
        return FieldCodec<T>::Write(v.Get(), context);
    }
    static void Copy(ShapeField<T>& d, const ShapeField<T>& s, const CopyContext& context) {
        T v = d;
        FieldCodec<T>::Copy(v, s.Get(), context);
        d = v;
    }
};

} // namespace engine
