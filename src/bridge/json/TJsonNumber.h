/*
 * A JSON number node: one double fixed at construction, so changing a number in a tree means
 * storing a new node.
 */
#pragma once

#include "bridge/json/TJson.h"

class TJsonNumber final : public TJson
{
public:
    explicit TJsonNumber(double value)
        : m_value(value)
    {
    }

    double Value() const { return m_value; }

    JsonPtr Clone() const override;
    void WriteTo(QString &text) const override;
    double AsNumber() const override { return m_value; }
    bool IsNumber() const override { return true; }

private:
    const double m_value;
};
