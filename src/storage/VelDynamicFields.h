#pragma once

#include "session/RecordLayout.h"
#include "storage/VelDynamicErrors.h"
#include "storage/VelDynamicFormat.h"

#include <bit>
#include <type_traits>

// The values the record serializer can store, and its one walk over them: a record through its field
// description, a fixed array element by element, a variant refused. Every pass (writing, sizing, reading)
// says only what it does with the leaves: a plain field, an object reference, a text, an 8-bit text and
// a dynamic array.

static_assert(std::endian::native == std::endian::little, "packed records are copied as little-endian bytes");

namespace veldynamic {

template <class F> constexpr bool isDescribed()
{
    return layout::PackedRecord<F> || layout::IsDynArray<F>::value || std::is_same_v<F, QString> ||
           std::is_same_v<F, AnsiString> || std::is_same_v<F, QVariant> ||
           (layout::IsStdArray<F>::value && !layout::isPlain<F>());
}

// Pass is the class deriving from it, with plain(), reference(), text(), ansi() and array() for the leaves;
// F is const where the pass only reads the value.
template <class Pass> class FieldWalk
{
public:
    template <class F> void operator()(int, const char *, F &field) { value(field); }

    template <class F> void value(F &field)
    {
        using T = std::remove_const_t<F>;
        Pass &pass = static_cast<Pass &>(*this);
        if constexpr (layout::isPlain<T>()) {
            pass.plain(field);
        } else if constexpr (layout::IsSharedPtr<T>::value) {
            pass.reference(field);
        } else if constexpr (std::is_same_v<T, QString>) {
            pass.text(field);
        } else if constexpr (std::is_same_v<T, AnsiString>) {
            pass.ansi(field);
        } else if constexpr (layout::IsDynArray<T>::value) {
            pass.array(field);
        } else if constexpr (layout::PackedRecord<T>) {
            T::fields(pass, field);
        } else if constexpr (layout::IsStdArray<T>::value) {
            for (auto &element : field)
                value(element);
        } else {
            static_assert(std::is_same_v<T, QVariant>);
            throw EVelDynamicInvalidType(TypeKind::Variant);
        }
    }
};

} // namespace veldynamic
