#pragma once

#include "bridge/json/TJson.h"

#include <vector>

// Elements in order; a slot may be empty and then reads as null. Every index is checked ("Incorrect index N")
// before anything changes. The set, append and insert operations return what they stored: a new container to
// fill, or the stored clone (none for an empty slot).
class TJsonArray final : public TJson
{
public:
    explicit TJsonArray(int elementCount = 0);

    void SetElementCount(int value);
    const TJson &GetElement(int index) const { return GetAt(index); }
    void SetElement(int index, const TJson *element) { SetJson(index, element); }

    void SetNull(int index);
    void SetFalse(int index);
    void SetTrue(int index);
    void SetNumber(int index, double value);
    void SetString(int index, const QString &value);
    void SetDateTime(int index, double value, int offset);
    TJsonArray &SetArray(int index, int elementCount);
    TJsonObject &SetObject(int index);
    TJson *SetJson(int index, const TJson *value);

    void AppendNull();
    void AppendFalse();
    void AppendTrue();
    void AppendNumber(double value);
    void AppendString(const QString &value);
    void AppendDateTime(double value, int offset);
    TJsonArray &AppendArray(int elementCount);
    TJsonObject &AppendObject();
    TJson *AppendJson(const TJson *value);

    // At index ElementCount these append; elsewhere the elements from index on move up one place.
    void InsertNull(int index);
    void InsertFalse(int index);
    void InsertTrue(int index);
    void InsertNumber(int index, double value);
    void InsertString(int index, const QString &value);
    void InsertDateTime(int index, double value, int offset);
    TJsonArray &InsertArray(int index, int elementCount);
    TJsonObject &InsertObject(int index);
    TJson *InsertJson(int index, const TJson *value);

    void Delete(int index);
    void Swap(int index1, int index2);

    JsonPtr Clone() const override;
    int GetElementCount() const override { return int(m_elements.size()); }
    const TJson &GetAt(int index) const override;
    const TJsonNull &GetNullAt(int index) const override;
    const TJsonFalse &GetFalseAt(int index) const override;
    const TJsonTrue &GetTrueAt(int index) const override;
    const TJsonObject &GetObjectAt(int index) const override;
    const TJsonString &GetStringAt(int index) const override;
    const TJsonArray &GetArrayAt(int index) const override;
    const TJsonNumber &GetNumberAt(int index) const override;
    bool GetBooleanValueAt(int index) const override;
    QString GetStringValueAt(int index) const override;
    double GetNumberValueAt(int index) const override;
    void SetAt(int index, const TJson *value) override { SetJson(index, value); }
    void WriteTo(QString &text) const override;
    void WriteIndentedTo(QString &text, QChar indentChar, int indentStep, int indent) const override;
    bool IsArray() const override { return true; }

private:
    friend class TJsonParser;
    explicit TJsonArray(std::vector<JsonPtr> elements);

    void CheckIndex(int index) const;
    TJson *store(int index, JsonPtr value);
    TJson *append(JsonPtr value);
    TJson *insert(int index, JsonPtr value);

    std::vector<JsonPtr> m_elements;
};
