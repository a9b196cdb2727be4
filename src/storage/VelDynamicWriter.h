/*
 * Provides two passes over a described value that share the FieldWalk dispatch: Writer sends the
 * leaves to a StreamWriter, Sizer adds up their sizes. Both apply the same Format limits, so a
 * value that is too long raises the same error in either. A change to the layout of one leaf has
 * to be made in both, and in Reader as well.
 */
#pragma once

#include "storage/VelDynamicFields.h"
#include "storage/VelDynamicStreams.h"

#include <limits>
#include <stdexcept>

// Writing a described value, and counting the bytes that writing it takes: the two passes side by side,
// as they must agree byte for byte.

namespace veldynamic {

class Writer : public FieldWalk<Writer>
{
public:
    Writer(StreamWriter &out, Format format)
        : m_out(out)
        , m_format(format)
    {
    }

    // Copies the memory of the field as it stands, which is why sizeof(F) must equal the packed
    // size that Sizer adds.
    template <class F> void plain(const F &field) { m_out.write(&field, sizeof(F)); }
    // The eight zeros keep the place that Reader::reference() reads and drops.
    template <class F> void reference(const F &) { m_out.writeZeros(8); } // object references are no data
    void text(const QString &text);
    void ansi(const AnsiString &text);

    template <class E> void array(const DynArray<E> &field)
    {
        m_format.checkCount(field.size());
        m_out.writeCount(quint64(field.size()), m_format.countBytes());
        // Plain elements go out as one block; others are walked singly, since each may have its
        // own length.
        if constexpr (layout::isPlain<E>()) {
            if (!field.isEmpty())
                m_out.write(field.begin(), qint64(sizeof(E)) * field.size());
        } else {
            for (const E &element : field)
                value(element);
        }
    }

private:
    StreamWriter &m_out;
    Format m_format;
};

// Holds only a running total, so one Sizer measures one value; a second value() call adds to the
// first.
class Sizer : public FieldWalk<Sizer>
{
public:
    explicit Sizer(Format format)
        : m_format(format)
    {
    }
    qint64 total() const { return m_total; }

    template <class F> void plain(const F &) { add(layout::packedSizeOf<F>()); }
    template <class F> void reference(const F &) { add(layout::packedSizeOf<F>()); }

    void text(const QString &field)
    {
        // Counts without converting the text, and throws on a lone surrogate just as toUtf8()
        // does. With a 4-byte prefix, "aé" takes 4 + 3 bytes as UTF-8 and 4 + 4 as UTF-16.
        const qint64 length = m_format.utf8 ? utf8Length(field) : field.size();
        m_format.checkLength(length);
        add(m_format.prefixBytes());
        add(m_format.utf8 ? length : 2 * length);
    }

    void ansi(const AnsiString &field)
    {
        m_format.checkLength(field.Bytes.size());
        add(m_format.prefixBytes());
        add(field.Bytes.size());
        if (m_format.codePage && !field.Bytes.isEmpty())
            add(2);
    }

    template <class E> void array(const DynArray<E> &field)
    {
        m_format.checkCount(field.size());
        add(m_format.countBytes());
        if constexpr (layout::isPlain<E>()) {
            // Checked by division before multiplying, since the product itself could overflow and
            // checkedAdd() guards only the sum.
            if (field.size() > std::numeric_limits<qint64>::max() / qint64(sizeof(E)))
                throw std::overflow_error("Arithmetic overflow");
            add(qint64(sizeof(E)) * field.size());
        } else {
            for (const E &element : field)
                value(element);
        }
    }

private:
    // Each addition to the total goes through here, so an overflow throws instead of wrapping to a
    // small size.
    void add(qint64 bytes) { m_total = checkedAdd(m_total, bytes); }

    Format m_format;
    qint64 m_total = 0;
};

} // namespace veldynamic
