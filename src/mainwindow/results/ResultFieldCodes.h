#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

struct TTrackData;

// The column codes of the results grid. Row 0 of the grid holds one code per column; the code is both the
// column's title and the selector of the writer that fills its cells. The catalogue is one ordered list of
// rules, and the first rule that takes a code decides what the column shows: the exact codes 1 to 137, then
// the numbered families 138 to 142, then the section columns 143 to 147, then the exact codes 148 to 165.
// A code that no rule takes (also an empty one, or a code in other letter case) shows empty cells.

enum class ResultRuleKind {
    Exact,   // the code equals the rule's text, letter case significant
    Family,  // the code contains the rule's text; a number read from the rest of the code selects the item
    Section, // the rest of the code after removing the rule's text names a track section (name or alias)
};

struct ResultFieldRule
{
    int rule; // 1-based position in the catalogue
    QString text;
    ResultRuleKind kind;
    const char *meaning;
};

// The 165 rules in catalogue order.
std::span<const ResultFieldRule> ResultFieldRules();
const ResultFieldRule &ResultFieldRuleAt(int rule);

// Rules other code names.
namespace ResultRule {
inline constexpr int CK = 1;
inline constexpr int Position = 2;
inline constexpr int Number = 3;
inline constexpr int Name = 4;
inline constexpr int LastExactBeforeFamilies = 137;
inline constexpr int NthFastTime = 138;
inline constexpr int LapTime = 139;
inline constexpr int LapRank = 140;
inline constexpr int QualifyingLapRank = 141;
inline constexpr int TopAverage = 142;
inline constexpr int SectionTime = 143;
inline constexpr int BestLapSection = 144;
inline constexpr int BestLapSectionDelta = 145;
inline constexpr int BestSection = 146;
inline constexpr int BestSectionDelta = 147;
inline constexpr int Count = 165;
} // namespace ResultRule

// The rule of an exact code (the first rule of that text), 0 for a code no exact rule takes.
int ExactResultRule(const QString &code);

// What a column code selects.
struct ResultFieldMatch
{
    int rule = 0;      // 0: no rule takes the code
    int number = 0;    // the family's number n (for "TOP_" with "%", already turned into laps)
    int section = -1;  // the section of the section rules
    bool valid = true; // false: a family whose number cannot be read; its cells are emptied
};

// The rule that takes the code. carLaps turns a "TOP_" percentage into laps; track resolves sections.
ResultFieldMatch MatchResultField(const QString &code, int carLaps, const TTrackData &track);

// The family number of a code of that family; nothing when it cannot be read.
std::optional<int> ResultFamilyNumber(int rule, const QString &code, int carLaps);

// The 105 codes a user picks columns from, in the order they are offered.
const QStringList &ResultFieldCodes();
