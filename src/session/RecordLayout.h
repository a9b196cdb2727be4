#pragma once

#include "session/DynArray.h"

#include <QChar>
#include <QString>
#include <QVariant>
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// Field types of the packed session-model records. Every record describes its layout once, in a
// static `fields(visitor, records...)` that calls visitor(offset, name, fields...) for each field in offset
// order (several records of one type are walked side by side, as Compare does);
// the serializer, the layout check, the size count and Compare all walk that one description.

// A one-byte Boolean that keeps the byte it was read with (non-zero = true), so records round-trip exactly.
struct ByteBool
{
    uint8_t raw = 0;

    constexpr ByteBool() = default;
    constexpr ByteBool(bool value)
        : raw(value ? 1 : 0)
    {
    }
    constexpr operator bool() const { return raw != 0; }
};

// Reserved or unused bytes: never interpreted, carried as read.
template <std::size_t N> using Bytes = std::array<uint8_t, N>;

class QImage;
class TTelemetryObj;

// Object references are no data of a record: stored as 8 zero bytes and read back as null. Copies of a
// record share the object.
using CarNumberImageRef = std::shared_ptr<QImage>;
using TTelemetryList = std::vector<std::unique_ptr<TTelemetryObj>>;
using TelemetryListRef = std::shared_ptr<TTelemetryList>;

namespace layout {

template <class T>
concept PackedRecord = requires
{
    {
        T::PackedSize
        } -> std::convertible_to<int>;
};

template <class T> struct IsDynArray : std::false_type
{
};
template <class E> struct IsDynArray<DynArray<E>> : std::true_type
{
};

template <class T> struct IsSharedPtr : std::false_type
{
};
template <class E> struct IsSharedPtr<std::shared_ptr<E>> : std::true_type
{
};

template <class T> struct IsStdArray : std::false_type
{
};
template <class E, std::size_t N> struct IsStdArray<std::array<E, N>> : std::true_type
{
};

// Fields copied as they lie in the packed record (little-endian numbers, bit-exact doubles).
template <class F> constexpr bool isPlain()
{
    if constexpr (std::is_same_v<F, int32_t> || std::is_same_v<F, int64_t> || std::is_same_v<F, double> ||
                  std::is_same_v<F, uint8_t> || std::is_same_v<F, ByteBool> || std::is_same_v<F, QChar>)
        return true;
    else if constexpr (IsStdArray<F>::value)
        return isPlain<typename F::value_type>();
    else
        return false;
}

template <class F> constexpr int packedSizeOf()
{
    if constexpr (PackedRecord<F>)
        return F::PackedSize;
    else if constexpr (IsStdArray<F>::value)
        return int(std::tuple_size_v<F>) * packedSizeOf<typename F::value_type>();
    else if constexpr (std::is_same_v<F, QVariant>)
        return 24;
    else if constexpr (std::is_same_v<F, QString> || IsDynArray<F>::value || IsSharedPtr<F>::value)
        return 8;
    else {
        static_assert(isPlain<F>(), "not a field type of a packed record");
        return int(sizeof(F));
    }
}

// One field of a record's layout, for checks and tools.
struct LayoutField
{
    int offset = 0;
    const char *name = nullptr;
    int size = 0;
    bool managed = false; // encoded by kind (texts, arrays, nested records, variants) rather than copied
};

template <PackedRecord R> std::vector<LayoutField> recordLayout()
{
    std::vector<LayoutField> result;
    const R record{};
    auto collect = [&result]<class F>(int offset, const char *name, const F &) {
        result.push_back({offset, name, packedSizeOf<F>(), !isPlain<F>() && !IsSharedPtr<F>::value});
    };
    R::fields(collect, record);
    return result;
}

} // namespace layout
