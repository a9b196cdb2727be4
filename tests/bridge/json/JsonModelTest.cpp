/*
 * Exercises the JSON tree in memory: typed access and its errors, arrays and objects as they grow
 * and shrink, duplicate names, ownership of stored values and the shared literals. The tests
 * change a tree through its setters and then compare the text from ToString, which shows order,
 * nesting and values at once. Containers own clones of what they are given, while null, true and
 * false are single shared objects that no container may free. Setters that create a child return a
 * reference to it, and records are filled through these references.
 */
#include "bridge/json/JsonTestSupport.h"
#include "bridge/json/TJsonArray.h"
#include "bridge/json/TJsonLiteral.h"
#include "bridge/json/TJsonNumber.h"
#include "bridge/json/TJsonObject.h"
#include "bridge/json/TJsonString.h"

#include <QStringList>

namespace {

// Gives the names in stored order, so that a test can see how a deletion rearranges the members.
QStringList memberNames(const TJsonObject &object)
{
    QStringList names;
    for (int i = 0; i < object.MemberCount(); ++i)
        names << object.GetMemberName(i);
    return names;
}

} // namespace

// Every accessor that does not fit the record fails with its own message and leaves the tree as it was.
TEST(JsonModel, AccessorsThatDoNotFitFailWithTheirMessageAndChangeNothing)
{
    JsonPtr root = ParseJson(R"({"n":1,"s":"12","x":null,"f":false,"t":true,"o":{},"a":[1,"b",null]})");
    TJsonObject &object = static_cast<TJsonObject &>(*root);
    // The cast gives write access to the array inside the tree. A case that changed the array
    // would therefore show in the text of root.
    TJsonArray &array = const_cast<TJsonArray &>(object.GetArrayItem("a"));
    // This text stands for the state of the whole tree and is compared again after each case.
    const QString before = root->ToString();

    // The array has 3 elements, so 3 is the first index refused for reading, setting, swapping and
    // deleting. Inserting allows one more, since index 3 would append, and is refused from 4 on.
    // The getters with a default also fail for a member that is present with another kind, null
    // included.
    const struct
    {
        const char *what;
        std::function<void()> action;
        const char *message;
    } cases[] = {
        {"AsNumber on a string", [&] { object.GetItem("s").AsNumber(); }, "JSON number required"},
        {"GetAt on an object", [&] { object.GetAt(0); }, "JSON array required"},
        {"absent item", [&] { object.GetItem("Speed"); }, "Item 'Speed' not found"},
        {"typed item absent", [&] { object.GetNumberItem("Speed"); }, "Item 'Speed' not found"},
        {"string value of null", [&] { object.GetStringValue("x", "d"); }, "JSON string required"},
        {"number value of a string", [&] { object.GetNumberValue("s", 0); }, "JSON number required"},
        {"boolean value of a number", [&] { object.GetBooleanValue("n", true); },
         "Value 'false' or 'true' required"},
        {"boolean value of null", [&] { object.GetBooleanValue("x", true); },
         "Value 'false' or 'true' required"},
        {"null item", [&] { object.GetNullItem("n"); }, "Value 'null' required"},
        {"false item", [&] { object.GetFalseItem("t"); }, "Value 'false' required"},
        {"true item", [&] { object.GetTrueItem("f"); }, "Value 'true' required"},
        {"object item", [&] { object.GetObjectItem("a"); }, "JSON object required"},
        {"array item", [&] { object.GetArrayItem("o"); }, "JSON array required"},
        {"string item", [&] { object.GetStringItem("n"); }, "JSON string required"},
        {"string at", [&] { array.GetStringAt(0); }, "JSON string required"},
        {"number at", [&] { array.GetNumberAt(1); }, "JSON number required"},
        {"boolean value at", [&] { array.GetBooleanValueAt(2); }, "Value 'false' or 'true' required"},
        {"index past the end", [&] { array.GetAt(3); }, "Incorrect index 3"},
        {"negative index", [&] { array.GetAt(-1); }, "Incorrect index -1"},
        {"member name index", [&] { object.GetMemberName(-1); }, "Incorrect index -1"},
        {"member value index", [&] { object.SetMemberValue(7, &JsonTrue()); }, "Incorrect index 7"},
        {"set past the end", [&] { array.SetNumber(3, 1); }, "Incorrect index 3"},
        {"swap past the end", [&] { array.Swap(0, 3); }, "Incorrect index 3"},
        {"delete past the end", [&] { array.Delete(3); }, "Incorrect index 3"},
        {"insert past the end", [&] { array.InsertString(4, "z"); }, "Incorrect index 4"},
        {"negative count", [&] { array.SetElementCount(-1); }, "Value can't be negative"},
        {"new array of negative count", [&] { array.SetArray(0, -1); }, "Value can't be negative"},
        {"AsBoolean on a number", [&] { object.GetItem("n").AsBoolean(); }, "JSON boolean required"},
        {"AsString on null", [&] { object.GetItem("x").AsString(); }, "JSON string required"},
        {"AsDateTime on a plain string", [&] { object.GetItem("s").AsDateTime(); },
         "JSON date/time required"},
        {"AsDateTimeOffset on a number", [&] { object.GetItem("n").AsDateTimeOffset(); },
         "JSON date/time required"},
        {"item of a number", [&] { object.GetItem("n").GetHasItem("x"); }, "JSON object required"},
        {"count of an object", [&] { object.GetElementCount(); }, "JSON array required"},
        {"SetAt on an object", [&] { object.SetAt(0, &JsonNull()); }, "JSON array required"},
        {"SetItem on an array", [&] { array.SetItem("x", &JsonNull()); }, "JSON object required"},
        {"date beyond the year 9999", [&] { array.SetDateTime(0, 1e9, 0); }, "JSON date/time required"},
    };
    for (const auto &c : cases) {
        // All cases work on the one tree, so a case that damaged it would make the later ones fail
        // too; the first failure reported is the one to look at.
        EXPECT_EQ(JsonErrorOf(c.action), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(root->ToString(), before) << c.what;
    }
}

TEST(JsonModel, NewArrayReadsNullInEverySlot)
{
    TJsonArray array(3);
    ASSERT_EQ(array.GetElementCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(array.GetAt(i).IsNull()) << i;
    // An empty slot gives the shared null literal itself, not a null of its own, so the addresses
    // are equal.
    EXPECT_EQ(&array.GetNullAt(2), &JsonNull());
    EXPECT_EQ(array.ToString(), "[null,null,null]");

    // Growing adds null slots 3 and 4. The 7 goes into slot 4, and shrinking to 4 elements drops
    // it again, which leaves four nulls.
    array.SetElementCount(5);
    array.SetNumber(4, 7);
    array.SetElementCount(4);
    EXPECT_EQ(array.ToString(), "[null,null,null,null]");
}

TEST(JsonModel, InsertAtTheCountAppendsAndElsewhereMovesUp)
{
    TJsonArray array;
    array.AppendString("a");
    array.AppendString("c");
    // The count is 2 here, so index 2 appends and gives a, c, d. Inserting b at 1 then moves c and
    // d up, and the null at 0 moves all four.
    array.InsertString(2, "d");
    array.InsertString(1, "b");
    array.InsertNull(0);
    EXPECT_EQ(array.ToString(), R"([null,"a","b","c","d"])");

    // Removing the null closes the gap and leaves a, b, c, d; the swap then exchanges only the two
    // ends.
    array.Delete(0);
    array.Swap(0, 3);
    EXPECT_EQ(array.ToString(), R"(["d","b","c","a"])");
}

TEST(JsonModel, DuplicateNamesAreKeptAndLookupsSeeTheLast)
{
    JsonPtr root = ParseJson(R"({"a":1,"a":2})");
    TJsonObject &object = static_cast<TJsonObject &>(*root);
    EXPECT_EQ(object.MemberCount(), 2);
    EXPECT_EQ(object.GetNumberValue("a", 0), 2);

    // Deleting by name removes one member, the last of that name, which is also the one lookups
    // see. The earlier member with the value 1 then comes to light.
    object.Delete(u"a");
    EXPECT_EQ(object.MemberCount(), 1);
    EXPECT_EQ(object.GetNumberValue("a", 0), 1);

    object.SetNumber("a", 5); // sets the remaining member, appends nothing
    EXPECT_EQ(object.ToString(), R"({"a":5})");
}

// Deleting a member moves the last one into its place.
TEST(JsonModel, DeleteMovesTheLastMemberIntoTheHole)
{
    // Deleting index 0 of a, b, c puts c in its place and gives c, b; deleting index 1 of a, b, c,
    // d gives a, d, c. Only deleting the last member keeps the order of the others. After a
    // deletion an index may therefore name another member, which matters to a loop that deletes as
    // it goes.
    const struct
    {
        const char *text;
        int index;
        QStringList left;
    } cases[] = {
        {R"({"a":1,"b":2,"c":3})", 0, {"c", "b"}},
        {R"({"a":1,"b":2,"c":3,"d":4})", 1, {"a", "d", "c"}},
        {R"({"a":1,"b":2,"c":3})", 2, {"a", "b"}},
        {R"({"a":1})", 0, {}},
    };
    for (const auto &c : cases) {
        JsonPtr root = ParseJson(c.text);
        TJsonObject &object = static_cast<TJsonObject &>(*root);
        object.Delete(c.index);
        EXPECT_EQ(memberNames(object), c.left) << c.text;
    }
}

TEST(JsonModel, DefaultsApplyOnlyToAbsentMembers)
{
    JsonPtr root = ParseJson(R"({"x":null,"f":false,"s":"here","n":4.5})");
    // The lookups work through the base class TJson, so a caller need not cast to TJsonObject
    // first.
    const TJson &object = *root;
    EXPECT_EQ(object.GetStringValue("absent", "d"), "d");
    EXPECT_EQ(object.GetStringValue("s", "d"), "here");
    EXPECT_TRUE(object.GetBooleanValue("absent", true));
    EXPECT_FALSE(object.GetBooleanValue("f", true));
    EXPECT_EQ(object.GetNumberValue("absent", -1), -1);
    EXPECT_EQ(object.GetNumberValue("n", -1), 4.5);
    // An absent member gives a null pointer here, where GetItem fails with an error.
    EXPECT_EQ(object.GetOptionalItem("Speed"), nullptr);
    // A member that holds null still counts as present.
    EXPECT_TRUE(object.GetHasItem("x"));
    EXPECT_FALSE(object.GetHasItem("X")); // names compare case-sensitively
}

// Stored values are clones: what the caller passed stays its own, and freeing it leaves the container whole.
TEST(JsonModel, StoredValuesAreClonesOfWhatTheCallerPassed)
{
    TJsonObject object;
    {
        JsonPtr passed = ParseJson(R"({"lap":[1,2,{"t":3}]})");
        // SetJson returns the clone that the object now owns. Later changes have to go through
        // this pointer, because changes to passed no longer reach the object.
        TJson *stored = object.SetJson("record", passed.get());
        EXPECT_NE(stored, passed.get());
        static_cast<TJsonObject *>(stored)->SetTrue("extra");
        EXPECT_FALSE(passed->GetHasItem("extra"));
    }
    // The parsed original was freed at the end of the block above. The text is still complete and
    // includes the member added through the returned pointer.
    EXPECT_EQ(object.ToString(), R"({"record":{"lap":[1,2,{"t":3}],"extra":true}})");

    // Storing a container into itself clones it first.
    TJsonArray array;
    array.AppendNumber(1);
    array.AppendJson(&array);
    // The clone holds the array as it was before the append, [1]. Without it the array would
    // contain itself, and writing or freeing it would never end.
    EXPECT_EQ(array.ToString(), "[1,[1]]");
    // A null pointer stores the null literal but is also returned as a null pointer, so a caller
    // that may pass null has to test the result before using it.
    EXPECT_EQ(object.SetJson("none", nullptr), nullptr);
    EXPECT_TRUE(object.GetItem("none").IsNull());
}

TEST(JsonModel, SharedLiteralsOutliveTheContainersHoldingThem)
{
    {
        // The array and its copy are destroyed at the end of this block. Both refer to the one
        // null literal, so a container that freed its elements without exception would leave the
        // checks after the block reading freed memory.
        TJsonArray array;
        for (int i = 0; i < 3; ++i)
            array.AppendJson(&JsonNull());
        EXPECT_EQ(&array.GetAt(1), &JsonNull());
        JsonPtr copy = array.Clone();
        EXPECT_EQ(&copy->GetAt(2), &JsonNull());
        // Cloning a literal gives the same object, and the temporary JsonPtr around it is
        // destroyed at the end of this statement. That must not free the literal either.
        EXPECT_EQ(JsonTrue().Clone().get(), &JsonTrue());
    }
    EXPECT_TRUE(JsonNull().IsNull());
    EXPECT_EQ(JsonNull().ToString(), "null");
    EXPECT_TRUE(JsonTrue().AsBoolean());
    EXPECT_FALSE(JsonFalse().AsBoolean());
}

TEST(JsonModel, KindTestsAnswerForEveryKind)
{
    JsonPtr root = ParseJson(R"([null,false,true,1,"s","2024-05-03T14:05:09Z",[],{}])");
    // The kinds overlap: null and the booleans are literals as well, and a string whose text is a
    // date/time is both string and date. The words stand in the order of the tests below, because
    // the joined text is compared.
    const QString expected[] = {"null literal", "boolean literal", "boolean literal", "number",
                                "string",       "string date",     "array",           "object"};
    for (int i = 0; i < root->GetElementCount(); ++i) {
        const TJson &value = root->GetAt(i);
        QStringList kinds;
        if (value.IsNull())
            kinds << "null";
        if (value.IsBoolean())
            kinds << "boolean";
        if (value.IsLiteral())
            kinds << "literal";
        if (value.IsNumber())
            kinds << "number";
        if (value.IsString())
            kinds << "string";
        if (value.IsDateTime())
            kinds << "date";
        if (value.IsArray())
            kinds << "array";
        if (value.IsObject())
            kinds << "object";
        EXPECT_EQ(kinds.join(' '), expected[i]) << i;
    }
}

TEST(JsonModel, BuildsRecordsThroughSetAppendAndInsert)
{
    TJsonObject record;
    record.SetString("CarNo", "27");
    record.SetNumber("Speed", 218.5);
    // 45415.5 is noon on 2024-05-03 and 120 minutes are +02:00. A date is stored as a string,
    // which is why GetStringItem can fetch it further down.
    record.SetDateTime("When", 45415.5, 120);
    // The new array starts with one null slot, which SetObject(0) replaces with an object;
    // AppendObject then adds a second one.
    TJsonArray &laps = record.SetArray("Laps", 1);
    laps.SetObject(0).SetTrue("Pit");
    laps.AppendObject().SetFalse("Pit");
    // The inserted array [null,3] takes index 0 and moves the two Pit objects to 1 and 2, so
    // GetObjectAt(1) below finds the one that is true.
    laps.InsertArray(0, 2).SetNumber(1, 3);
    record.SetObject("Team").SetNull("Name");
    EXPECT_EQ(record.ToString(), R"({"CarNo":"27","Speed":218.5,"When":"2024-05-03T12:00:00+02:00",)"
                                 R"("Laps":[[null,3],{"Pit":true},{"Pit":false}],"Team":{"Name":null}})");
    EXPECT_EQ(record.GetStringItem("When").DateTimeOffset(), 120);
    EXPECT_EQ(record.GetArrayItem("Laps").GetObjectAt(1).GetTrueItem("Pit").ToString(), "true");

    record.SetMemberName(0, "Number");
    record.SetMemberValue(1, nullptr);
    record.DeleteAll();
    EXPECT_EQ(record.ToString(), "{}");
}
