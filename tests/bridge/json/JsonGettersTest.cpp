/*
 * Checks the getters that look up a member by name and kind in a parsed record, and the mapping
 * from a tire index to its letter. The first test sends the same variables through several calls
 * in a row, so later expectations depend on what earlier calls stored or left alone. Reordering
 * those calls changes the values to expect.
 */
#include "bridge/json/JsonGetters.h"

#include "bridge/json/JsonTestSupport.h"
#include "bridge/json/TJsonObject.h"

namespace {

// Has a member for each getter, a null, and a name used twice, for which the later value, 2, is
// the one found.
const char *const Record = R"({"n":12.5,"s":"12","b":true,"f":false,"o":{"x":1},"x":null,)"
                           R"("d":"2024-05-03T14:05:09.5+02:00","dup":1,"dup":2})";

} // namespace

// A getter answers true and sets its value only for a present member of its kind.
TEST(JsonGetters, SetTheValueOnlyForAMemberOfTheirKind)
{
    const JsonPtr root = ParseJson(Record);
    // The cast is unchecked and holds because Record is an object. root owns the tree, so object
    // and inner are valid only as long as it lives.
    const auto &object = static_cast<const TJsonObject &>(*root);
    const double untouched = -7;
    const struct
    {
        const char *name;
        bool found;
        double value;
    } numbers[] = {{"n", true, 12.5},
                   {"dup", true, 2},
                   {"s", false, untouched},
                   {"x", false, untouched},
                   {"missing", false, untouched},
                   {"N", false, untouched}};
    for (const auto &c : numbers) {
        double value = untouched;
        EXPECT_EQ(TryGetNumber(object, c.name, value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }

    QString text = "kept";
    EXPECT_TRUE(TryGetString(object, "s", text));
    EXPECT_EQ(text, "12");
    // The number 12.5 is not converted to text, so text still holds the string from the call
    // before.
    EXPECT_FALSE(TryGetString(object, "n", text));
    EXPECT_EQ(text, "12");

    bool flag = true;
    EXPECT_TRUE(TryGetBoolean(object, "f", flag));
    EXPECT_FALSE(flag);
    // A null does not pass for false: the getter refuses it.
    EXPECT_FALSE(TryGetBoolean(object, "x", flag));
    EXPECT_TRUE(TryGetBoolean(object, "b", flag));
    EXPECT_TRUE(flag);

    const TJsonObject *inner = nullptr;
    EXPECT_FALSE(TryGetObject(object, "s", inner));
    EXPECT_EQ(inner, nullptr);
    EXPECT_TRUE(TryGetObject(object, "o", inner));
    EXPECT_EQ(inner, &object.GetItem("o")); // the member itself, no copy

    double when = -7;
    EXPECT_FALSE(TryGetDateTime(object, "s", when)); // a string, but no date/time
    EXPECT_EQ(when, -7);
    EXPECT_TRUE(TryGetDateTime(object, "d", when));
    EXPECT_DOUBLE_EQ(when, object.GetItem("d").AsDateTime());
}

TEST(JsonGetters, TireTypeLetters)
{
    const struct
    {
        // Both 3, just past the last index with a letter of its own, and -1 fall back to U.
        int index;
        const char *letter;
    } cases[] = {{0, "P"}, {1, "A"}, {2, "W"}, {3, "U"}, {-1, "U"}};
    for (const auto &c : cases)
        EXPECT_EQ(TireTypeLetter(c.index), c.letter) << c.index;
}
