/*
 * Compares two values of the same type member by member, choosing the test for each type at
 * compile time. A record's fields() calls operator() once per field pair, which passes it to
 * equal(); equal() calls itself for elements and starts a fresh Comparer for a nested record. The
 * outcome gathers in one flag, read through result() after the walk.
 */
#pragma once

#include "storage/VelDynamicFields.h"

#include <cstring>

// Two described values compared as their stored bytes would be: object references are no data.

namespace veldynamic {

class Comparer
{
public:
    template <class F> void operator()(int, const char *, const F &a, const F &b)
    {
        // The walk over the fields cannot be stopped early, so after the first difference the
        // remaining fields are passed over without being compared.
        if (m_equal)
            m_equal = equal(a, b);
    }
    bool result() const { return m_equal; }

    template <class F> bool equal(const F &a, const F &b)
    {
        // Bitwise, so for floating-point values 0.0 and -0.0 differ, while two NaNs with the same
        // bits are equal.
        if constexpr (layout::isPlain<F>()) {
            return std::memcmp(&a, &b, sizeof(F)) == 0;
        } else if constexpr (layout::IsSharedPtr<F>::value) {
            return true; // object references are no data
        } else if constexpr (std::is_same_v<F, QString>) {
            return a == b;
        } else if constexpr (std::is_same_v<F, AnsiString>) {
            return a.Bytes == b.Bytes;
        } else if constexpr (layout::IsDynArray<F>::value) {
            using E = typename F::value_type;
            if (a.size() != b.size())
                return false;
            // Two empty arrays are equal here already, so memcmp is not handed the pointers of
            // arrays without elements.
            if (a.isEmpty())
                return true;
            if constexpr (layout::isPlain<E>()) {
                return std::memcmp(a.begin(), b.begin(), sizeof(E) * std::size_t(a.size())) == 0;
            } else {
                for (qsizetype i = 0; i < a.size(); ++i) {
                    if (!equal(a[i], b[i]))
                        return false;
                }
                return true;
            }
        } else if constexpr (layout::PackedRecord<F>) {
            Comparer nested;
            F::fields(nested, a, b);
            return nested.m_equal;
        } else if constexpr (layout::IsStdArray<F>::value) {
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!equal(a[i], b[i]))
                    return false;
            }
            return true;
        } else {
            static_assert(std::is_same_v<F, QVariant>);
            // Raised even when both variants hold the same value, since the type itself is
            // refused.
            throw EVelDynamicInvalidType(TypeKind::Variant);
        }
    }

private:
    bool m_equal = true;
};

} // namespace veldynamic
