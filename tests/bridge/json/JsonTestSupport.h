#pragma once

#include "bridge/json/JsonErrors.h"
#include "bridge/json/TJsonParser.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages; static, so another test file may print texts its own way.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline JsonPtr ParseJson(QByteArrayView utf8)
{
    return TJsonParser().ParseUtf8(utf8);
}

// The message of the EJsonError the action throws, or "(no error)".
inline QString JsonErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EJsonError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}
