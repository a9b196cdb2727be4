#pragma once

#include "bridge/json/TJson.h"

#include <vector>

// Members in the order they were added, duplicate names included (the parser keeps them all); a lookup by
// name finds the last member of that name. Deleting a member moves the last one into its place.
class TJsonObject final : public TJson
{
public:
    TJsonObject() = default;

    int MemberCount() const { return int(m_members.size()); }
    // The index of the last member of that name, or -1.
    int Find(QAnyStringView name) const;
    // The last member of that name (an empty value reads as null); none when there is none.
    const TJson *GetMember(QAnyStringView name) const;
    TJson *SetMember(QAnyStringView name, const TJson *value) { return SetJson(name, value); }
    const QString &GetMemberName(int index) const;
    void SetMemberName(int index, const QString &value);
    const TJson &GetMemberValue(int index) const;
    void SetMemberValue(int index, const TJson *value);

    // Each sets the last member of that name, or appends a member when there is none.
    void SetNull(QAnyStringView name);
    void SetFalse(QAnyStringView name);
    void SetTrue(QAnyStringView name);
    void SetNumber(QAnyStringView name, double value);
    void SetString(QAnyStringView name, const QString &value);
    void SetDateTime(QAnyStringView name, double value, int offset);
    TJsonArray &SetArray(QAnyStringView name, int elementCount);
    TJsonObject &SetObject(QAnyStringView name);
    TJson *SetJson(QAnyStringView name, const TJson *value);

    void Delete(int index);
    void Delete(QAnyStringView name); // the last member of that name; nothing when there is none
    void DeleteAll();

    JsonPtr Clone() const override;
    bool GetHasItem(QAnyStringView name) const override { return Find(name) >= 0; }
    const TJson &GetItem(QAnyStringView name) const override;
    const TJson *GetOptionalItem(QAnyStringView name) const override { return GetMember(name); }
    const TJsonNull &GetNullItem(QAnyStringView name) const override;
    const TJsonFalse &GetFalseItem(QAnyStringView name) const override;
    const TJsonTrue &GetTrueItem(QAnyStringView name) const override;
    const TJsonObject &GetObjectItem(QAnyStringView name) const override;
    const TJsonString &GetStringItem(QAnyStringView name) const override;
    const TJsonArray &GetArrayItem(QAnyStringView name) const override;
    const TJsonNumber &GetNumberItem(QAnyStringView name) const override;
    bool GetBooleanValue(QAnyStringView name, bool defaultValue) const override;
    QString GetStringValue(QAnyStringView name, const QString &defaultValue) const override;
    double GetNumberValue(QAnyStringView name, double defaultValue) const override;
    void SetItem(QAnyStringView name, const TJson *value) override { SetJson(name, value); }
    void WriteTo(QString &text) const override;
    void WriteIndentedTo(QString &text, QChar indentChar, int indentStep, int indent) const override;
    bool IsObject() const override { return true; }

private:
    struct TJsonMember
    {
        QString name;
        JsonPtr value;
    };

    friend class TJsonParser;
    // Always a new member, even when the name is already there: records keep every member as sent.
    void appendMember(QString name, JsonPtr value);

    void CheckIndex(int index) const;
    TJson *put(QAnyStringView name, JsonPtr value);

    std::vector<TJsonMember> m_members;
};
