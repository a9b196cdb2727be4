#pragma once

#include "session/RecordLayout.h"

#include <QByteArray>
#include <QFlags>
#include <QIODevice>
#include <QString>
#include <cstring>
#include <stdexcept>

// The record serializer: writes a described value (a packed record, a dynamic array or a text) to a
// stream in the byte layout of session snapshots and reads it back, walking each record's field
// description. Plain fields are copied as the packed record holds them; texts, arrays and nested records
// are encoded by kind.

enum TVelDynamicOption {
    vdoAnsiStringCodePage = 1,   // a non-empty 8-bit string is followed by its 2-byte code page
    vdoUTF16ToUTF8 = 2,          // texts are stored as UTF-8
    vdoLimitToWordSize = 4,      // lengths and counts take 2 bytes (at most 65535)
    vdoCPUArchCompatibility = 8, // array counts take 4 bytes; stream version 1
};
Q_DECLARE_FLAGS(TVelDynamicOptions, TVelDynamicOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVelDynamicOptions)

// The kinds of managed values; only the first six can be stored.
enum class TypeKind { LString, WString, UString, Array, Record, DynArray, Variant };
QString typeKindName(TypeKind kind);

class EVelDynamic : public std::runtime_error
{
public:
    explicit EVelDynamic(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

class EVelDynamicInvalidType : public EVelDynamic
{
public:
    explicit EVelDynamicInvalidType(TypeKind kind);
    TypeKind typeKind() const { return m_typeKind; }

private:
    TypeKind m_typeKind;
};

class EVelDynamicLimit : public EVelDynamic
{
public:
    EVelDynamicLimit(qint64 length, qint64 maximum);
    qint64 length() const { return m_length; }
    qint64 maximum() const { return m_maximum; }

private:
    qint64 m_length;
    qint64 m_maximum;
};

class EVelDynamicWordLimit : public EVelDynamicLimit
{
public:
    using EVelDynamicLimit::EVelDynamicLimit;
};

// A stream that takes or gives fewer bytes than asked: "Stream write error" / "Stream read error".
class EStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An 8-bit string with its code page.
struct AnsiString
{
    QByteArray Bytes;
    uint16_t CodePage = 0;
};

namespace veldynamic {

struct Format
{
    bool utf8 = false;
    bool word = false;
    bool codePage = false;
    bool cpuArch = false;

    explicit Format(TVelDynamicOptions options);
    int countBytes() const { return word ? 2 : (cpuArch ? 4 : 8); }
    int prefixBytes() const { return word ? 2 : 4; }
    void checkLength(qint64 length) const;
    void checkCount(qint64 count) const;
};

QByteArray blockHeader(TVelDynamicOptions options, quint16 version);
// The options of an accepted header, or false when the block is of another version.
bool acceptHeader(const QByteArray &header, quint16 version, bool forceCPUArchOnV1,
                  TVelDynamicOptions &options);

qint64 utf8Length(const QString &text);
QByteArray toUtf8(const QString &text);
QString fromUtf8(const QByteArray &bytes);
qint64 checkedAdd(qint64 a, qint64 b);

// Buffers writes so a record costs a few device calls, not one per field.
class StreamWriter
{
public:
    explicit StreamWriter(QIODevice &device);
    void write(const void *data, qint64 size)
    {
        if (m_used + size > BufferSize)
            flush();
        if (size > BufferSize) {
            writeThrough(data, size);
            return;
        }
        std::memcpy(m_buffer.get() + m_used, data, std::size_t(size));
        m_used += size;
    }
    void writeZeros(qint64 size)
    {
        static constexpr char zeros[8] = {};
        write(zeros, size);
    }
    void writeCount(quint64 value, int bytes) { write(&value, bytes); } // little-endian host
    void flush();

private:
    static constexpr qint64 BufferSize = 1 << 16;
    void writeThrough(const void *data, qint64 size);

    QIODevice &m_device;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_used = 0;
};

// Reads through a window peeked from the device and consumes only what was used, so the device stands
// right after the value when reading ends.
class StreamReader
{
public:
    explicit StreamReader(QIODevice &device);
    void read(void *data, qint64 size)
    {
        if (m_pos + size <= m_window.size()) {
            std::memcpy(data, m_window.constData() + m_pos, std::size_t(size));
            m_pos += size;
        } else {
            readSlow(static_cast<char *>(data), size);
        }
    }
    quint64 readCount(int bytes)
    {
        quint64 value = 0;
        read(&value, bytes);
        return value;
    }
    // Bytes left in the device, or -1 when the device cannot tell.
    qint64 remaining() const;
    void finish();

private:
    void readSlow(char *data, qint64 size);

    QIODevice &m_device;
    // The device's size when reading began, or -1 when it cannot tell: asking a file each time costs a
    // system call per text read.
    qint64 m_size = -1;
    QByteArray m_window;
    qint64 m_pos = 0;
};

template <class F> constexpr bool isDescribed()
{
    return layout::PackedRecord<F> || layout::IsDynArray<F>::value || std::is_same_v<F, QString> ||
           std::is_same_v<F, AnsiString> || std::is_same_v<F, QVariant> ||
           (layout::IsStdArray<F>::value && !layout::isPlain<F>());
}

class Writer
{
public:
    Writer(StreamWriter &out, Format format)
        : m_out(out)
        , m_format(format)
    {
    }

    template <class F> void operator()(int, const char *, const F &field) { value(field); }

    template <class F> void value(const F &field)
    {
        if constexpr (layout::isPlain<F>()) {
            m_out.write(&field, sizeof(F));
        } else if constexpr (layout::IsSharedPtr<F>::value) {
            m_out.writeZeros(8); // object references are no data
        } else if constexpr (std::is_same_v<F, QString>) {
            writeText(field);
        } else if constexpr (std::is_same_v<F, AnsiString>) {
            writeAnsi(field);
        } else if constexpr (layout::IsDynArray<F>::value) {
            using E = typename F::value_type;
            m_format.checkCount(field.size());
            m_out.writeCount(quint64(field.size()), m_format.countBytes());
            if constexpr (layout::isPlain<E>()) {
                if (!field.isEmpty())
                    m_out.write(field.begin(), qint64(sizeof(E)) * field.size());
            } else {
                for (const E &element : field)
                    value(element);
            }
        } else if constexpr (layout::PackedRecord<F>) {
            F::fields(*this, field);
        } else if constexpr (layout::IsStdArray<F>::value) {
            for (const auto &element : field)
                value(element);
        } else {
            static_assert(std::is_same_v<F, QVariant>);
            throw EVelDynamicInvalidType(TypeKind::Variant);
        }
    }

private:
    void writeText(const QString &text);
    void writeAnsi(const AnsiString &text);

    StreamWriter &m_out;
    Format m_format;
};

class Sizer
{
public:
    explicit Sizer(Format format)
        : m_format(format)
    {
    }
    qint64 total() const { return m_total; }

    template <class F> void operator()(int, const char *, const F &field) { value(field); }

    template <class F> void value(const F &field)
    {
        if constexpr (layout::isPlain<F>() || layout::IsSharedPtr<F>::value) {
            add(layout::packedSizeOf<F>());
        } else if constexpr (std::is_same_v<F, QString>) {
            const qint64 length = m_format.utf8 ? utf8Length(field) : field.size();
            m_format.checkLength(length);
            add(m_format.prefixBytes());
            add(m_format.utf8 ? length : 2 * length);
        } else if constexpr (std::is_same_v<F, AnsiString>) {
            m_format.checkLength(field.Bytes.size());
            add(m_format.prefixBytes());
            add(field.Bytes.size());
            if (m_format.codePage && !field.Bytes.isEmpty())
                add(2);
        } else if constexpr (layout::IsDynArray<F>::value) {
            using E = typename F::value_type;
            m_format.checkCount(field.size());
            add(m_format.countBytes());
            if constexpr (layout::isPlain<E>()) {
                if (field.size() > std::numeric_limits<qint64>::max() / qint64(sizeof(E)))
                    throw std::overflow_error("Arithmetic overflow");
                add(qint64(sizeof(E)) * field.size());
            } else {
                for (const E &element : field)
                    value(element);
            }
        } else if constexpr (layout::PackedRecord<F>) {
            F::fields(*this, field);
        } else if constexpr (layout::IsStdArray<F>::value) {
            for (const auto &element : field)
                value(element);
        } else {
            static_assert(std::is_same_v<F, QVariant>);
            throw EVelDynamicInvalidType(TypeKind::Variant);
        }
    }

private:
    void add(qint64 bytes) { m_total = checkedAdd(m_total, bytes); }

    Format m_format;
    qint64 m_total = 0;
};

// The fewest bytes a value of type F can take in a stream: what a count read from the stream is held
// against before anything is allocated.
class MinimumSizer
{
public:
    explicit MinimumSizer(Format format)
        : m_format(format)
    {
    }
    qint64 total() const { return m_total; }

    template <class F> void operator()(int, const char *, const F &field) { value(field); }

    template <class F> void value(const F &field)
    {
        if constexpr (layout::isPlain<F>() || layout::IsSharedPtr<F>::value)
            m_total += layout::packedSizeOf<F>();
        else if constexpr (std::is_same_v<F, QString> || std::is_same_v<F, AnsiString>)
            m_total += m_format.prefixBytes();
        else if constexpr (layout::IsDynArray<F>::value)
            m_total += m_format.countBytes();
        else if constexpr (layout::PackedRecord<F>)
            F::fields(*this, field);
        else if constexpr (layout::IsStdArray<F>::value) {
            for (const auto &element : field)
                value(element);
        } else {
            static_assert(std::is_same_v<F, QVariant>);
            throw EVelDynamicInvalidType(TypeKind::Variant);
        }
    }

private:
    Format m_format;
    qint64 m_total = 0;
};

template <class F> qint64 minimumSize(Format format)
{
    MinimumSizer sizer(format);
    sizer.value(F{});
    return sizer.total();
}

class Reader
{
public:
    Reader(StreamReader &in, Format format)
        : m_in(in)
        , m_format(format)
    {
    }

    template <class F> void operator()(int, const char *, F &field) { value(field); }

    template <class F> void value(F &field)
    {
        if constexpr (layout::isPlain<F>()) {
            m_in.read(&field, sizeof(F));
        } else if constexpr (layout::IsSharedPtr<F>::value) {
            char ignored[8];
            m_in.read(ignored, 8);
            field.reset(); // a stored reference means nothing in this process
        } else if constexpr (std::is_same_v<F, QString>) {
            readText(field);
        } else if constexpr (std::is_same_v<F, AnsiString>) {
            readAnsi(field);
        } else if constexpr (layout::IsDynArray<F>::value) {
            readArray(field);
        } else if constexpr (layout::PackedRecord<F>) {
            F::fields(*this, field);
        } else if constexpr (layout::IsStdArray<F>::value) {
            for (auto &element : field)
                value(element);
        } else {
            static_assert(std::is_same_v<F, QVariant>);
            throw EVelDynamicInvalidType(TypeKind::Variant);
        }
    }

private:
    void readText(QString &text);
    void readAnsi(AnsiString &text);
    // A length or count from the stream is trusted only as far as the bytes left can hold it.
    qint64 checkedCount(quint64 count, qint64 minimumElementSize) const;

    template <class E> void readArray(DynArray<E> &array)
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

    StreamReader &m_in;
    Format m_format;
};

class Comparer
{
public:
    template <class F> void operator()(int, const char *, const F &a, const F &b)
    {
        if (m_equal)
            m_equal = equal(a, b);
    }
    bool result() const { return m_equal; }

    template <class F> bool equal(const F &a, const F &b)
    {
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
            throw EVelDynamicInvalidType(TypeKind::Variant);
        }
    }

private:
    bool m_equal = true;
};

void preAllocate(QIODevice &stream, qint64 size);

} // namespace veldynamic

class TVelDynamic
{
public:
    TVelDynamic() = delete;

    template <class T>
    static void WriteTo(QIODevice &stream, const T &value, quint16 version, TVelDynamicOptions options,
                        bool preAllocSize = false)
    {
        static_assert(veldynamic::isDescribed<T>());
        if (preAllocSize)
            veldynamic::preAllocate(stream, GetSize(value, options));
        veldynamic::StreamWriter out(stream);
        const QByteArray header = veldynamic::blockHeader(options, version);
        out.write(header.constData(), header.size());
        veldynamic::Writer(out, veldynamic::Format(options)).value(value);
        out.flush();
    }

    template <class T> static void WriteToNH(QIODevice &stream, const T &value, TVelDynamicOptions options)
    {
        static_assert(veldynamic::isDescribed<T>());
        veldynamic::StreamWriter out(stream);
        veldynamic::Writer(out, veldynamic::Format(options)).value(value);
        out.flush();
    }

    // False, with the stream and the value untouched, when the block is of another caller or stream
    // version. A failing read raises and leaves the value untouched too.
    template <class T>
    static bool ReadFrom(QIODevice &stream, T &value, quint16 version,
                         bool forceCPUArchCompatibilityOnStreamV1 = false)
    {
        static_assert(veldynamic::isDescribed<T>());
        const QByteArray header = stream.peek(4);
        if (header.size() < 4)
            throw EStreamError("Stream read error");
        TVelDynamicOptions options;
        if (!veldynamic::acceptHeader(header, version, forceCPUArchCompatibilityOnStreamV1, options))
            return false;
        veldynamic::StreamReader in(stream);
        char skipped[4];
        in.read(skipped, 4);
        readValue(in, value, options);
        return true;
    }

    template <class T> static void ReadFromNH(QIODevice &stream, T &value, TVelDynamicOptions options)
    {
        static_assert(veldynamic::isDescribed<T>());
        veldynamic::StreamReader in(stream);
        readValue(in, value, options);
    }

    template <class T> static qint64 GetSizeNH(const T &value, TVelDynamicOptions options)
    {
        static_assert(veldynamic::isDescribed<T>());
        veldynamic::Sizer sizer{veldynamic::Format(options)};
        sizer.value(value);
        return sizer.total();
    }

    template <class T> static qint64 GetSize(const T &value, TVelDynamicOptions options)
    {
        return veldynamic::checkedAdd(GetSizeNH(value, options), 4);
    }

    template <class T> static bool Compare(const T &a, const T &b)
    {
        static_assert(veldynamic::isDescribed<T>());
        return veldynamic::Comparer().equal(a, b);
    }

private:
    template <class T>
    static void readValue(veldynamic::StreamReader &in, T &value, TVelDynamicOptions options)
    {
        T result{};
        veldynamic::Reader(in, veldynamic::Format(options)).value(result);
        in.finish();
        value = std::move(result);
    }
};
