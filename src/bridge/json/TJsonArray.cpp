/*
 * Builds, edits, reads and writes a JSON array held as a vector of owned nodes. The set, append
 * and insert families make a node first and then pass it to store, append or insert, which take
 * ownership and return the stored node. Typed getters go through GetAt, which checks the index and
 * turns an empty slot into null, and then through the base's kind check. Nodes live on the heap,
 * so growing the vector moves pointers and leaves references to elements valid.
 */
#include "bridge/json/TJsonArray.h"

#include "bridge/json/JsonDateTime.h"
#include "bridge/json/JsonErrors.h"
#include "bridge/json/TJsonLiteral.h"
#include "bridge/json/TJsonNumber.h"
#include "bridge/json/TJsonObject.h"
#include "bridge/json/TJsonString.h"

namespace {

// No value gives an empty slot, while SetNull and its like store the null literal; both read and
// write as null.
JsonPtr cloneOf(const TJson *value)
{
    return value ? value->Clone() : JsonPtr();
}

// A date is kept as a string node holding the formatted text, not as a kind of its own.
JsonPtr dateTimeString(double value, int offset)
{
    return JsonPtr(new TJsonString(FormatJsonDateTime(value, offset)));
}

} // namespace

TJsonArray::TJsonArray(int elementCount)
{
    SetElementCount(elementCount);
}

TJsonArray::TJsonArray(std::vector<JsonPtr> elements)
    : m_elements(std::move(elements))
{
}

// Growing adds empty slots; shrinking releases the elements past the new end. The sign is tested
// before the cast, since -1 as size_t would be a huge count.
void TJsonArray::SetElementCount(int value)
{
    if (value < 0)
        throw EJsonError(QStringLiteral("Value can't be negative"));
    m_elements.resize(size_t(value));
}

void TJsonArray::SetNull(int index)
{
    store(index, JsonNull().Clone());
}

void TJsonArray::SetFalse(int index)
{
    store(index, JsonFalse().Clone());
}

void TJsonArray::SetTrue(int index)
{
    store(index, JsonTrue().Clone());
}

void TJsonArray::SetNumber(int index, double value)
{
    store(index, JsonPtr(new TJsonNumber(value)));
}

void TJsonArray::SetString(int index, const QString &value)
{
    store(index, JsonPtr(new TJsonString(value)));
}

void TJsonArray::SetDateTime(int index, double value, int offset)
{
    store(index, dateTimeString(value, offset));
}

// A negative elementCount throws while the new array is built, before store runs, so the slot
// keeps its old value.
TJsonArray &TJsonArray::SetArray(int index, int elementCount)
{
    return static_cast<TJsonArray &>(*store(index, JsonPtr(new TJsonArray(elementCount))));
}

TJsonObject &TJsonArray::SetObject(int index)
{
    return static_cast<TJsonObject &>(*store(index, JsonPtr(new TJsonObject)));
}

// The clone is complete before store releases the old element, so value may be that element itself
// or a part of it.
TJson *TJsonArray::SetJson(int index, const TJson *value)
{
    return store(index, cloneOf(value));
}

void TJsonArray::AppendNull()
{
    append(JsonNull().Clone());
}

void TJsonArray::AppendFalse()
{
    append(JsonFalse().Clone());
}

void TJsonArray::AppendTrue()
{
    append(JsonTrue().Clone());
}

void TJsonArray::AppendNumber(double value)
{
    append(JsonPtr(new TJsonNumber(value)));
}

void TJsonArray::AppendString(const QString &value)
{
    append(JsonPtr(new TJsonString(value)));
}

void TJsonArray::AppendDateTime(double value, int offset)
{
    append(dateTimeString(value, offset));
}

TJsonArray &TJsonArray::AppendArray(int elementCount)
{
    return static_cast<TJsonArray &>(*append(JsonPtr(new TJsonArray(elementCount))));
}

TJsonObject &TJsonArray::AppendObject()
{
    return static_cast<TJsonObject &>(*append(JsonPtr(new TJsonObject)));
}

// The copy is made before the array grows: appending an array of two elements to itself adds a
// third, which holds copies of the first two.
TJson *TJsonArray::AppendJson(const TJson *value)
{
    return append(cloneOf(value));
}

void TJsonArray::InsertNull(int index)
{
    insert(index, JsonNull().Clone());
}

void TJsonArray::InsertFalse(int index)
{
    insert(index, JsonFalse().Clone());
}

void TJsonArray::InsertTrue(int index)
{
    insert(index, JsonTrue().Clone());
}

void TJsonArray::InsertNumber(int index, double value)
{
    insert(index, JsonPtr(new TJsonNumber(value)));
}

void TJsonArray::InsertString(int index, const QString &value)
{
    insert(index, JsonPtr(new TJsonString(value)));
}

void TJsonArray::InsertDateTime(int index, double value, int offset)
{
    insert(index, dateTimeString(value, offset));
}

TJsonArray &TJsonArray::InsertArray(int index, int elementCount)
{
    return static_cast<TJsonArray &>(*insert(index, JsonPtr(new TJsonArray(elementCount))));
}

TJsonObject &TJsonArray::InsertObject(int index)
{
    return static_cast<TJsonObject &>(*insert(index, JsonPtr(new TJsonObject)));
}

TJson *TJsonArray::InsertJson(int index, const TJson *value)
{
    return insert(index, cloneOf(value));
}

void TJsonArray::Delete(int index)
{
    CheckIndex(index);
    m_elements.erase(m_elements.begin() + index);
}

// Only the owning pointers trade places, so references to both elements stay valid; equal indexes
// change nothing.
void TJsonArray::Swap(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(m_elements[size_t(index1)], m_elements[size_t(index2)]);
}

JsonPtr TJsonArray::Clone() const
{
    std::vector<JsonPtr> elements;
    elements.reserve(m_elements.size());
    // An empty slot becomes the null literal in the copy, which reads and writes the same.
    for (const JsonPtr &element : m_elements)
        elements.push_back(slotValue(element).Clone());
    return JsonPtr(new TJsonArray(std::move(elements)));
}

const TJson &TJsonArray::GetAt(int index) const
{
    CheckIndex(index);
    return slotValue(m_elements[size_t(index)]);
}

const TJsonNull &TJsonArray::GetNullAt(int index) const
{
    return nullOf(GetAt(index));
}

const TJsonFalse &TJsonArray::GetFalseAt(int index) const
{
    return falseOf(GetAt(index));
}

const TJsonTrue &TJsonArray::GetTrueAt(int index) const
{
    return trueOf(GetAt(index));
}

const TJsonObject &TJsonArray::GetObjectAt(int index) const
{
    return objectOf(GetAt(index));
}

const TJsonString &TJsonArray::GetStringAt(int index) const
{
    return stringOf(GetAt(index));
}

const TJsonArray &TJsonArray::GetArrayAt(int index) const
{
    return arrayOf(GetAt(index));
}

const TJsonNumber &TJsonArray::GetNumberAt(int index) const
{
    return numberOf(GetAt(index));
}

bool TJsonArray::GetBooleanValueAt(int index) const
{
    return booleanOf(GetAt(index));
}

QString TJsonArray::GetStringValueAt(int index) const
{
    return GetStringAt(index).Value();
}

double TJsonArray::GetNumberValueAt(int index) const
{
    return GetNumberAt(index).Value();
}

void TJsonArray::WriteTo(QString &text) const
{
    text += u'[';
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (i > 0)
            text += u',';
        slotValue(m_elements[i]).WriteTo(text);
    }
    text += u']';
}

void TJsonArray::WriteIndentedTo(QString &text, QChar indentChar, int indentStep, int indent) const
{
    // The opening bracket continues the caller's line; indent is for the closing one. With step 2
    // and indent 0, [7] becomes "[", a line of two spaces and 7, then "]". An empty array still
    // takes two lines.
    text += u"[\r\n";
    for (size_t i = 0; i < m_elements.size(); ++i) {
        appendIndent(text, indentChar, indent + indentStep);
        slotValue(m_elements[i]).WriteIndentedTo(text, indentChar, indentStep, indent + indentStep);
        if (i + 1 < m_elements.size())
            text += u',';
        text += u"\r\n";
    }
    appendIndent(text, indentChar, indent);
    text += u']';
}

void TJsonArray::CheckIndex(int index) const
{
    if (index < 0 || index >= GetElementCount())
        failIndex(index);
}

// Owns value from the call on: when the index is refused, the new node is released as the
// exception leaves and the slot is untouched. On success the old element is released, so
// references to it must not be used afterwards.
TJson *TJsonArray::store(int index, JsonPtr value)
{
    CheckIndex(index);
    m_elements[size_t(index)] = std::move(value);
    return m_elements[size_t(index)].get();
}

TJson *TJsonArray::append(JsonPtr value)
{
    m_elements.push_back(std::move(value));
    return m_elements.back().get();
}

TJson *TJsonArray::insert(int index, JsonPtr value)
{
    // The end position is handled first because CheckIndex would refuse it. With 3 elements, index
    // 3 appends, 0 to 2 shift the rest up, and -1 or 4 throws.
    if (index == GetElementCount())
        return append(std::move(value));
    CheckIndex(index);
    return m_elements.insert(m_elements.begin() + index, std::move(value))->get();
}
