#pragma once

#include "storage/VelDynamicFields.h"
#include "storage/VelDynamicStreams.h"

#include <algorithm>
#include <vector>

// Reading a described value back, and the fewest bytes each kind of value takes: what a count read from the
// stream is held against before anything is allocated.

namespace veldynamic {

class MinimumSizer : public FieldWalk<MinimumSizer>
{
public:
    explicit MinimumSizer(Format format)
        : m_format(format)
    {
    }
    qint64 total() const { return m_total; }

    template <class F> void plain(const F &) { m_total += layout::packedSizeOf<F>(); }
    template <class F> void reference(const F &) { m_total += layout::packedSizeOf<F>(); }
    void text(const QString &) { m_total += m_format.prefixBytes(); }
    void ansi(const AnsiString &) { m_total += m_format.prefixBytes(); }
    template <class E> void array(const DynArray<E> &) { m_total += m_format.countBytes(); }

private:
    Format m_format;
    qint64 m_total = 0;
};

template <class F> qint64 minimumSize(Format format)
{
    const F made{};
    MinimumSizer sizer(format);
    sizer.value(made);
    return sizer.total();
}

class Reader : public FieldWalk<Reader>
{
public:
    Reader(StreamReader &in, Format format)
        : m_in(in)
        , m_format(format)
    {
    }

    template <class F> void plain(F &field) { m_in.read(&field, sizeof(F)); }
    template <class F> void reference(F &field)
    {
        char ignored[8];
        m_in.read(ignored, 8);
        field.reset(); // a stored reference means nothing in this process
    }
    void text(QString &text);
    void ansi(AnsiString &text);

    template <class E> void array(DynArray<E> &array)
    {
        const quint64 stored = m_in.readCount(m_format.countBytes());
        if (stored == 0) {
            array.clear();
            return;
        }
        const qint64 count = checkedCount(stored, minimumSize<E>(m_format));
        std::vector<E> elements;
        // Without a known stream size, grow with the data actually read rather than with the count.
        constexpr qint64 blindReserve = 4096;
        elements.reserve(std::size_t(m_in.remaining() >= 0 ? count : std::min(count, blindReserve)));
        if constexpr (layout::isPlain<E>()) {
            while (qint64(elements.size()) < count) {
                const qint64 chunk = std::min(count - qint64(elements.size()), blindReserve);
                const std::size_t start = elements.size();
                elements.resize(start + std::size_t(chunk));
                m_in.read(elements.data() + start, chunk * qint64(sizeof(E)));
            }
        } else {
            for (qint64 i = 0; i < count; ++i)
                value(elements.emplace_back());
        }
        array = DynArray<E>(std::move(elements));
    }

private:
    // A length or count from the stream is trusted only as far as the bytes left can hold it.
    qint64 checkedCount(quint64 count, qint64 minimumElementSize) const;

    StreamReader &m_in;
    Format m_format;
};

} // namespace veldynamic
