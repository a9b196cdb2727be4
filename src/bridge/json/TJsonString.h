#pragma once

#include "bridge/json/TJson.h"

class TJsonString final : public TJson
{
public:
    explicit TJsonString(QString value)
        : m_value(std::move(value))
    {
    }

    const QString &Value() const { return m_value; }
    // The clock value and zone offset (minutes) of a JSON date/time; 0 when the text is none.
    double DateTime() const;
    int DateTimeOffset() const;

    JsonPtr Clone() const override;
    void WriteTo(QString &text) const override;
    double AsDateTime() const override;
    int AsDateTimeOffset() const override;
    const QString &AsString() const override { return m_value; }
    bool IsDateTime() const override;
    bool IsString() const override { return true; }

private:
    const QString m_value;
};
