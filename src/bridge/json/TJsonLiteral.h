#pragma once

#include "bridge/json/TJson.h"

// null, false and true exist once per process, shared by every tree and every thread: Clone gives the same
// instance and JsonDeleter never frees it, so a test for false or true is a test of identity.
class TJsonLiteral : public TJson
{
public:
    JsonPtr Clone() const override;
    bool IsLiteral() const override { return true; }

protected:
    TJsonLiteral() = default;
};

class TJsonNull final : public TJsonLiteral
{
public:
    void WriteTo(QString &text) const override;
    bool IsNull() const override { return true; }

private:
    TJsonNull() = default;
    friend TJsonNull &JsonNull();
};

class TJsonFalse final : public TJsonLiteral
{
public:
    void WriteTo(QString &text) const override;
    bool AsBoolean() const override { return false; }
    bool IsBoolean() const override { return true; }

private:
    TJsonFalse() = default;
    friend TJsonFalse &JsonFalse();
};

class TJsonTrue final : public TJsonLiteral
{
public:
    void WriteTo(QString &text) const override;
    bool AsBoolean() const override { return true; }
    bool IsBoolean() const override { return true; }

private:
    TJsonTrue() = default;
    friend TJsonTrue &JsonTrue();
};

TJsonNull &JsonNull();
TJsonFalse &JsonFalse();
TJsonTrue &JsonTrue();
