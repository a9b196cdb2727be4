/*
 * Supplies what JSON nodes share: accessors that fail by default, kind checks for the typed
 * getters, and output as text, bytes or a file. A node class overrides the accessors that suit it,
 * so a call on the wrong kind ends in an EJsonError here. Containers pass a slot through slotValue
 * and then a kind check before giving out a typed node. Output starts at ToString, which hands one
 * growing string down the tree; ToUtf8 and ToUtf8File build on its result.
 */
#include "bridge/json/TJson.h"

#include "bridge/json/JsonErrors.h"
#include "bridge/json/TJsonArray.h"
#include "bridge/json/TJsonLiteral.h"
#include "bridge/json/TJsonNumber.h"
#include "bridge/json/TJsonObject.h"
#include "bridge/json/TJsonString.h"

#include <QSaveFile>

namespace {

// Being noreturn, this and the two helpers below let defaults that promise a reference or a value
// end without a return statement.
[[noreturn]] void fail(const char *message)
{
    throw EJsonError(QString::fromLatin1(message));
}

[[noreturn]] void failArray()
{
    fail("JSON array required");
}

[[noreturn]] void failObject()
{
    fail("JSON object required");
}

} // namespace

// unique_ptr skips its deleter when empty, so json is not null here. The shared literals are
// static objects, which delete must not touch.
void JsonDeleter::operator()(TJson *json) const
{
    if (!json->IsLiteral())
        delete json;
}

int TJson::GetElementCount() const
{
    failArray();
}

const TJson &TJson::GetAt(int) const
{
    failArray();
}

const TJsonNull &TJson::GetNullAt(int) const
{
    failArray();
}

const TJsonFalse &TJson::GetFalseAt(int) const
{
    failArray();
}

const TJsonTrue &TJson::GetTrueAt(int) const
{
    failArray();
}

const TJsonObject &TJson::GetObjectAt(int) const
{
    failArray();
}

const TJsonString &TJson::GetStringAt(int) const
{
    failArray();
}

const TJsonArray &TJson::GetArrayAt(int) const
{
    failArray();
}

const TJsonNumber &TJson::GetNumberAt(int) const
{
    failArray();
}

bool TJson::GetBooleanValueAt(int) const
{
    failArray();
}

QString TJson::GetStringValueAt(int) const
{
    failArray();
}

double TJson::GetNumberValueAt(int) const
{
    failArray();
}

bool TJson::GetHasItem(QAnyStringView) const
{
    failObject();
}

const TJson &TJson::GetItem(QAnyStringView) const
{
    failObject();
}

const TJson *TJson::GetOptionalItem(QAnyStringView) const
{
    failObject();
}

const TJsonNull &TJson::GetNullItem(QAnyStringView) const
{
    failObject();
}

const TJsonFalse &TJson::GetFalseItem(QAnyStringView) const
{
    failObject();
}

const TJsonTrue &TJson::GetTrueItem(QAnyStringView) const
{
    failObject();
}

const TJsonObject &TJson::GetObjectItem(QAnyStringView) const
{
    failObject();
}

const TJsonString &TJson::GetStringItem(QAnyStringView) const
{
    failObject();
}

const TJsonArray &TJson::GetArrayItem(QAnyStringView) const
{
    failObject();
}

const TJsonNumber &TJson::GetNumberItem(QAnyStringView) const
{
    failObject();
}

bool TJson::GetBooleanValue(QAnyStringView, bool) const
{
    failObject();
}

QString TJson::GetStringValue(QAnyStringView, const QString &) const
{
    failObject();
}

double TJson::GetNumberValue(QAnyStringView, double) const
{
    failObject();
}

void TJson::SetAt(int, const TJson *)
{
    failArray();
}

void TJson::SetItem(QAnyStringView, const TJson *)
{
    failObject();
}

// The default for a node without children: its indented text is its compact text.
void TJson::WriteIndentedTo(QString &text, QChar, int, int) const
{
    WriteTo(text);
}

bool TJson::AsBoolean() const
{
    fail("JSON boolean required");
}

double TJson::AsDateTime() const
{
    fail("JSON date/time required");
}

int TJson::AsDateTimeOffset() const
{
    fail("JSON date/time required");
}

double TJson::AsNumber() const
{
    fail("JSON number required");
}

const QString &TJson::AsString() const
{
    fail("JSON string required");
}

QString TJson::ToString(bool prettyPrint, bool useTabChar, int tabSize) const
{
    QString text;
    // tabSize counts characters of either sort: with useTabChar and the default of 2, each level
    // is indented by two tabs.
    if (prettyPrint)
        WriteIndentedTo(text, useTabChar ? u'\t' : u' ', tabSize, 0);
    else
        WriteTo(text);
    return text;
}

QByteArray TJson::ToUtf8(bool prettyPrint, bool useTabChar, int tabSize) const
{
    return ToString(prettyPrint, useTabChar, tabSize).toUtf8();
}

void TJson::ToUtf8File(const QString &fileName, bool prettyPrint, bool useTabChar, int tabSize) const
{
    // Written beside and renamed over the old file, so a failed write leaves the old one whole.
    QSaveFile file(fileName);
    // The steps stop at the first failure, and without a commit the file's destructor discards the
    // temporary file. The two-argument arg fills both places in one pass, so a "%2" inside the
    // file name stays as it is.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToUtf8(prettyPrint, useTabChar, tabSize)) < 0 ||
        !file.commit())
        throw JsonFileError(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
}

const TJsonNull &TJson::nullOf(const TJson &json)
{
    if (!json.IsNull())
        fail("Value 'null' required");
    return static_cast<const TJsonNull &>(json);
}

const TJsonFalse &TJson::falseOf(const TJson &json)
{
    // There is one instance of this class, so comparing addresses settles the kind.
    if (&json != &JsonFalse())
        fail("Value 'false' required");
    return JsonFalse();
}

const TJsonTrue &TJson::trueOf(const TJson &json)
{
    if (&json != &JsonTrue())
        fail("Value 'true' required");
    return JsonTrue();
}

// The cast relies on IsObject being true for TJsonObject alone; another class that answered true
// would make it invalid. The string, array and number checks below rest on the same rule.
const TJsonObject &TJson::objectOf(const TJson &json)
{
    if (!json.IsObject())
        failObject();
    return static_cast<const TJsonObject &>(json);
}

const TJsonString &TJson::stringOf(const TJson &json)
{
    if (!json.IsString())
        fail("JSON string required");
    return static_cast<const TJsonString &>(json);
}

const TJsonArray &TJson::arrayOf(const TJson &json)
{
    if (!json.IsArray())
        failArray();
    return static_cast<const TJsonArray &>(json);
}

const TJsonNumber &TJson::numberOf(const TJson &json)
{
    if (!json.IsNumber())
        fail("JSON number required");
    return static_cast<const TJsonNumber &>(json);
}

// Takes either boolean literal. A null is not read as false but fails, and so does an empty slot.
bool TJson::booleanOf(const TJson &json)
{
    if (!json.IsBoolean())
        fail("Value 'false' or 'true' required");
    return json.AsBoolean();
}

void TJson::failIndex(int index)
{
    throw EJsonError(QStringLiteral("Incorrect index ") + QString::number(index));
}

// The shared null outlives the container, so callers get a valid reference without testing the
// slot.
const TJson &TJson::slotValue(const JsonPtr &slot)
{
    return slot ? *slot : JsonNull();
}

void TJson::appendIndent(QString &text, QChar indentChar, int count)
{
    // resize with a fill character adds count copies at the end; a negative count would cut text
    // off instead, hence the test.
    if (count > 0)
        text.resize(text.size() + count, indentChar);
}
