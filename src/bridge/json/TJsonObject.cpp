/*
 * Keeps a JSON object's members in a vector and finds them by a linear search from the end. The
 * named setters make a node and hand it to put, which replaces the value of the last member of
 * that name or appends one. Named getters start from GetMember, where a null pointer means absent
 * and an empty value reads as null; GetItem turns absence into an error, while the getters with a
 * default return that default. Writing and cloning walk the vector itself, so duplicate names are
 * kept.
 */
#include "bridge/json/TJsonObject.h"

#include "bridge/json/JsonDateTime.h"
#include "bridge/json/JsonErrors.h"
#include "bridge/json/JsonText.h"
#include "bridge/json/TJsonArray.h"
#include "bridge/json/TJsonLiteral.h"
#include "bridge/json/TJsonNumber.h"
#include "bridge/json/TJsonString.h"

namespace {

// Member buffers start at this many entries and double, so a record's members cost a few allocations.
constexpr size_t FirstCapacity = 16;

} // namespace

// With members a=1, b=2, a=3, looking for a gives 2. The cost grows with the member count.
int TJsonObject::Find(QAnyStringView name) const
{
    for (int i = MemberCount() - 1; i >= 0; --i) {
        if (QAnyStringView::equal(m_members[size_t(i)].name, name))
            return i;
    }
    return -1;
}

const TJson *TJsonObject::GetMember(QAnyStringView name) const
{
    const int index = Find(name);
    return index < 0 ? nullptr : &slotValue(m_members[size_t(index)].value);
}

const QString &TJsonObject::GetMemberName(int index) const
{
    CheckIndex(index);
    return m_members[size_t(index)].name;
}

// The new name is not compared with the others, so a rename can create a duplicate; lookups then
// see whichever stands last.
void TJsonObject::SetMemberName(int index, const QString &value)
{
    CheckIndex(index);
    m_members[size_t(index)].name = value;
}

const TJson &TJsonObject::GetMemberValue(int index) const
{
    CheckIndex(index);
    return slotValue(m_members[size_t(index)].value);
}

// Works by position, so it also reaches an earlier duplicate that the named setters pass over. No
// value empties the slot but keeps the member.
void TJsonObject::SetMemberValue(int index, const TJson *value)
{
    CheckIndex(index);
    m_members[size_t(index)].value = value ? value->Clone() : JsonPtr();
}

void TJsonObject::SetNull(QAnyStringView name)
{
    put(name, JsonNull().Clone());
}

void TJsonObject::SetFalse(QAnyStringView name)
{
    put(name, JsonFalse().Clone());
}

void TJsonObject::SetTrue(QAnyStringView name)
{
    put(name, JsonTrue().Clone());
}

void TJsonObject::SetNumber(QAnyStringView name, double value)
{
    put(name, JsonPtr(new TJsonNumber(value)));
}

void TJsonObject::SetString(QAnyStringView name, const QString &value)
{
    put(name, JsonPtr(new TJsonString(value)));
}

void TJsonObject::SetDateTime(QAnyStringView name, double value, int offset)
{
    put(name, JsonPtr(new TJsonString(FormatJsonDateTime(value, offset))));
}

TJsonArray &TJsonObject::SetArray(QAnyStringView name, int elementCount)
{
    return static_cast<TJsonArray &>(*put(name, JsonPtr(new TJsonArray(elementCount))));
}

TJsonObject &TJsonObject::SetObject(QAnyStringView name)
{
    return static_cast<TJsonObject &>(*put(name, JsonPtr(new TJsonObject)));
}

TJson *TJsonObject::SetJson(QAnyStringView name, const TJson *value)
{
    return put(name, value ? value->Clone() : JsonPtr());
}

// Avoids shifting at the price of order: deleting index 1 of a, b, c, d leaves a, d, c. A loop
// that deletes while counting up must look at the same index again.
void TJsonObject::Delete(int index)
{
    CheckIndex(index);
    const size_t last = m_members.size() - 1;
    if (size_t(index) != last)
        m_members[size_t(index)] = std::move(m_members[last]);
    m_members.pop_back();
}

// An earlier member of the same name stays and is found from then on: a=1, b=2, a=3 becomes a=1,
// b=2.
void TJsonObject::Delete(QAnyStringView name)
{
    const int index = Find(name);
    if (index >= 0)
        Delete(index);
}

void TJsonObject::DeleteAll()
{
    // clear keeps the vector's buffer; shrink_to_fit asks for it to be given back.
    m_members.clear();
    m_members.shrink_to_fit();
}

JsonPtr TJsonObject::Clone() const
{
    auto copy = new TJsonObject;
    // owner holds the new object before any member is copied, so an exception part-way frees it;
    // copy keeps the exact type needed to reach m_members.
    JsonPtr owner(copy);
    copy->m_members.reserve(m_members.size());
    for (const TJsonMember &member : m_members)
        copy->m_members.push_back({member.name, slotValue(member.value).Clone()});
    return owner;
}

// A member whose value is null counts as found; only a missing name throws.
const TJson &TJsonObject::GetItem(QAnyStringView name) const
{
    const TJson *member = GetMember(name);
    if (!member)
        throw EJsonError(QStringLiteral("Item '") + name.toString() + QStringLiteral("' not found"));
    return *member;
}

const TJsonNull &TJsonObject::GetNullItem(QAnyStringView name) const
{
    return nullOf(GetItem(name));
}

const TJsonFalse &TJsonObject::GetFalseItem(QAnyStringView name) const
{
    return falseOf(GetItem(name));
}

const TJsonTrue &TJsonObject::GetTrueItem(QAnyStringView name) const
{
    return trueOf(GetItem(name));
}

const TJsonObject &TJsonObject::GetObjectItem(QAnyStringView name) const
{
    return objectOf(GetItem(name));
}

const TJsonString &TJsonObject::GetStringItem(QAnyStringView name) const
{
    return stringOf(GetItem(name));
}

const TJsonArray &TJsonObject::GetArrayItem(QAnyStringView name) const
{
    return arrayOf(GetItem(name));
}

const TJsonNumber &TJsonObject::GetNumberItem(QAnyStringView name) const
{
    return numberOf(GetItem(name));
}

// The default covers absence alone: a member present as null fails the kind check, here and in the
// two getters below.
bool TJsonObject::GetBooleanValue(QAnyStringView name, bool defaultValue) const
{
    const TJson *member = GetMember(name);
    return member ? booleanOf(*member) : defaultValue;
}

QString TJsonObject::GetStringValue(QAnyStringView name, const QString &defaultValue) const
{
    const TJson *member = GetMember(name);
    return member ? stringOf(*member).Value() : defaultValue;
}

double TJsonObject::GetNumberValue(QAnyStringView name, double defaultValue) const
{
    const TJson *member = GetMember(name);
    return member ? numberOf(*member).Value() : defaultValue;
}

void TJsonObject::WriteTo(QString &text) const
{
    text += u'{';
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            text += u',';
        // AppendJsonString escapes the name but adds no quotation marks, so they are written here.
        text += u'"';
        AppendJsonString(text, m_members[i].name);
        text += u"\":";
        slotValue(m_members[i].value).WriteTo(text);
    }
    text += u'}';
}

void TJsonObject::WriteIndentedTo(QString &text, QChar indentChar, int indentStep, int indent) const
{
    text += u"{\r\n";
    for (size_t i = 0; i < m_members.size(); ++i) {
        appendIndent(text, indentChar, indent + indentStep);
        text += u'"';
        AppendJsonString(text, m_members[i].name);
        text += u"\": ";
        // The value starts on the name's line, so no indentation precedes it; the deeper indent
        // passed on serves the value's own further lines.
        slotValue(m_members[i].value).WriteIndentedTo(text, indentChar, indentStep, indent + indentStep);
        if (i + 1 < m_members.size())
            text += u',';
        text += u"\r\n";
    }
    appendIndent(text, indentChar, indent);
    text += u'}';
}

void TJsonObject::appendMember(QString name, JsonPtr value)
{
    if (m_members.empty())
        m_members.reserve(FirstCapacity);
    m_members.push_back({std::move(name), std::move(value)});
}

void TJsonObject::CheckIndex(int index) const
{
    if (index < 0 || index >= MemberCount())
        failIndex(index);
}

// Replacing a value keeps the member's name and place but releases the old node, so references to
// that node must not be used afterwards.
TJson *TJsonObject::put(QAnyStringView name, JsonPtr value)
{
    const int index = Find(name);
    if (index < 0) {
        appendMember(name.toString(), std::move(value));
        // Read after the append, which may have moved the members to a new buffer.
        return m_members.back().value.get();
    }
    m_members[size_t(index)].value = std::move(value);
    return m_members[size_t(index)].value.get();
}
