#pragma once

#include "storage/VelDynamicCompare.h"
#include "storage/VelDynamicReader.h"
#include "storage/VelDynamicWriter.h"

#include <QByteArray>
#include <QIODevice>

// The record serializer: writes a described value (a packed record, a dynamic array or a text) to a
// stream in the byte layout of session snapshots and reads it back, walking each record's field
// description. Plain fields are copied as the packed record holds them; texts, arrays and nested records
// are encoded by kind.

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
