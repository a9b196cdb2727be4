#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <memory>

class TJson;
class TJsonArray;
class TJsonFalse;
class TJsonNull;
class TJsonNumber;
class TJsonObject;
class TJsonString;
class TJsonTrue;

// Frees a node unless it is one of the shared literals, which live as long as the program.
struct JsonDeleter
{
    void operator()(TJson *json) const;
};

// An owned node: a parsed tree's root, or what a container slot holds (empty: the slot reads as null).
using JsonPtr = std::unique_ptr<TJson, JsonDeleter>;

// One JSON value. Every accessor of every kind is declared here, so a decoder chains them without testing
// kinds first and gets one readable EJsonError ("JSON object required", "Item 'Speed' not found" ...) when a
// record has another shape. A failing call changes nothing. Getters return references owned by the
// container, valid while it lives and holds them.
class TJson
{
public:
    TJson() = default;
    TJson(const TJson &) = delete;
    TJson &operator=(const TJson &) = delete;
    virtual ~TJson() = default;

    // A deep copy; a literal gives itself.
    virtual JsonPtr Clone() const = 0;

    // Array access (the index runs from 0; an empty slot reads as null).
    virtual int GetElementCount() const;
    virtual const TJson &GetAt(int index) const;
    virtual const TJsonNull &GetNullAt(int index) const;
    virtual const TJsonFalse &GetFalseAt(int index) const;
    virtual const TJsonTrue &GetTrueAt(int index) const;
    virtual const TJsonObject &GetObjectAt(int index) const;
    virtual const TJsonString &GetStringAt(int index) const;
    virtual const TJsonArray &GetArrayAt(int index) const;
    virtual const TJsonNumber &GetNumberAt(int index) const;
    virtual bool GetBooleanValueAt(int index) const;
    virtual QString GetStringValueAt(int index) const;
    virtual double GetNumberValueAt(int index) const;

    // Object access by member name (exact, case-sensitive; with duplicate names the last member counts).
    virtual bool GetHasItem(QAnyStringView name) const;
    virtual const TJson &GetItem(QAnyStringView name) const;
    virtual const TJson *GetOptionalItem(QAnyStringView name) const; // none when absent
    virtual const TJsonNull &GetNullItem(QAnyStringView name) const;
    virtual const TJsonFalse &GetFalseItem(QAnyStringView name) const;
    virtual const TJsonTrue &GetTrueItem(QAnyStringView name) const;
    virtual const TJsonObject &GetObjectItem(QAnyStringView name) const;
    virtual const TJsonString &GetStringItem(QAnyStringView name) const;
    virtual const TJsonArray &GetArrayItem(QAnyStringView name) const;
    virtual const TJsonNumber &GetNumberItem(QAnyStringView name) const;
    // The default when the member is absent; a present member must be of the kind.
    virtual bool GetBooleanValue(QAnyStringView name, bool defaultValue) const;
    virtual QString GetStringValue(QAnyStringView name, const QString &defaultValue) const;
    virtual double GetNumberValue(QAnyStringView name, double defaultValue) const;

    // Store a clone of the value (none: an empty slot); the caller keeps what it passed.
    virtual void SetAt(int index, const TJson *value);
    virtual void SetItem(QAnyStringView name, const TJson *value);

    virtual void WriteTo(QString &text) const = 0;
    virtual void WriteIndentedTo(QString &text, QChar indentChar, int indentStep, int indent) const;

    virtual bool AsBoolean() const;
    virtual double AsDateTime() const;
    virtual int AsDateTimeOffset() const;
    virtual double AsNumber() const;
    virtual const QString &AsString() const;

    virtual bool IsArray() const { return false; }
    virtual bool IsBoolean() const { return false; }
    virtual bool IsDateTime() const { return false; }
    virtual bool IsLiteral() const { return false; }
    virtual bool IsNull() const { return false; }
    virtual bool IsNumber() const { return false; }
    virtual bool IsObject() const { return false; }
    virtual bool IsString() const { return false; }

    // The JSON text: compact, or indented by tabSize spaces (or tabs) per level with CR LF line ends.
    QString ToString(bool prettyPrint = false, bool useTabChar = false, int tabSize = 2) const;
    QByteArray ToUtf8(bool prettyPrint = false, bool useTabChar = false, int tabSize = 2) const;
    // Writes ToUtf8 to the file (no byte-order mark); throws JsonFileError when it cannot be written.
    void ToUtf8File(const QString &fileName, bool prettyPrint = false, bool useTabChar = false,
                    int tabSize = 2) const;

protected:
    // The node as the kind a typed getter promises, or that getter's failure.
    static const TJsonNull &nullOf(const TJson &json);
    static const TJsonFalse &falseOf(const TJson &json);
    static const TJsonTrue &trueOf(const TJson &json);
    static const TJsonObject &objectOf(const TJson &json);
    static const TJsonString &stringOf(const TJson &json);
    static const TJsonArray &arrayOf(const TJson &json);
    static const TJsonNumber &numberOf(const TJson &json);
    static bool booleanOf(const TJson &json);
    [[noreturn]] static void failIndex(int index);
    // What a container slot holds, an empty one reading as null.
    static const TJson &slotValue(const JsonPtr &slot);
    static void appendIndent(QString &text, QChar indentChar, int count);
};
