#pragma once

#include <QStringView>
#include <optional>

// The grammar of the lines the bridge helper sends: how a received line (its CR LF already cut off) is
// classified, and how names and JSON text are cut off it. Everything works on views of the received text
// and copies nothing: the message threads run it on every line of a refresh burst.

enum class BridgeLineKind {
    Comment, // contains "#Comment" anywhere
    Status,  // otherwise contains "*": a status or collection line, read from its first "*"
    Record,  // otherwise begins with "+"
    Ignored,
};

BridgeLineKind classifyBridgeLine(QStringView line);

// A status or collection line from its first "*" on; whatever came before is dropped.
QStringView fromFirstStar(QStringView line);

// Cuts the next name off the front of `rest` at `delimiter` with GetNextToken's rules: the delimiter goes
// with the name; a name that starts with a double quote runs to the next quote directly followed by the
// delimiter, and the quotes are dropped; without a delimiter the whole rest is the name and nothing remains.
QStringView cutBridgeName(QChar delimiter, QStringView &rest);

// A record line ("+" Schema "." Namespace "." Type ":" JSON) or a collection line (the same behind "*").
struct BridgeRecordText
{
    QStringView type;
    QStringView json;
};

// Drops the leading "+" or "*", then cuts schema and namespace at "." and the type at ":".
BridgeRecordText cutRecordLine(QStringView line);

// JSON text without a "{" or without a "}" is not a record and is skipped.
bool isRecordJson(QStringView json);

enum class BridgeStatusKey {
    ActiveRunId, // "*activeRunId="
    LiveRunId,   // "*liveRunId="
    DataSets,    // "*DATASETS="
    ObjectTypes, // "*OBJECTTYPES="
    TimingSets,  // "*TIMINGSETS="
    Series,      // "*SERIES="
    OdranUser,   // "*OdranUSER="
    Collection,  // any other "*" line: a collection record
};

struct BridgeStatusLine
{
    BridgeStatusKey key = BridgeStatusKey::Collection;
    QStringView value; // the text behind the key; for a collection record the whole line
};

// Reads a line that begins with "*" (see fromFirstStar). Keys match at the start, exactly and with case.
BridgeStatusLine readStatusLine(QStringView line);

// "*activeRunId=" with the exact value "0": the helper follows no run. "00" or " 0" are not that value.
bool followsNoRun(QStringView activeRunIdValue);

// The JSON text of a "*DATASETS=" or "*SERIES=" value: four names cut at ".", one at ":", the rest.
QStringView cutCollectionJson(QStringView value);

// The type name of an "*OBJECTTYPES=" value: one name cut at ".", then the type up to the next ".".
QStringView cutObjectTypeName(QStringView value);

inline constexpr QStringView OdranStatusKey = u"*OdranStatus=";
inline constexpr QStringView OdranStatus2Key = u"*OdranStatus2=";

// The value of a helper status key anywhere in the line: up to the first CR, LF or further "*", trimmed.
// One line may carry both "*OdranStatus=" and "*OdranStatus2=". Empty when the key ends the line; nothing
// when the line lacks the key.
std::optional<QStringView> helperStatusValue(QStringView line, QStringView key);

// The helper's server connection counts as up for any status text but the empty one and "Connection Status".
bool isServerConnected(QStringView status);

// The collections the helper frames with "#Comment Sending <n> <Kind>." and a "<Kind> sent" comment.
enum class BridgeBurst { SectionTimes, LineCrossings, Weather, Laps, PitStops };

struct BridgeBurstStart
{
    BridgeBurst kind = BridgeBurst::SectionTimes;
    int total = -1; // -1 when the count is not a whole number
};

// A comment that starts a burst: its kind is the first of "SectionTimes", "LineCrossing", "Weather",
// "Laps", "PitStops" it contains; nothing when it contains none. The total is what remains of the comment
// once the first "#Comment Sending " and the first " <Kind>." are taken out.
std::optional<BridgeBurstStart> readBurstStart(QStringView comment);

// The text a comment contains when the burst of that kind is complete, such as "Laps sent".
QStringView burstSentMarker(BridgeBurst kind);

inline constexpr QStringView CommentMarker = u"#Comment";
inline constexpr QStringView BurstStartMarker = u"Sending ";
inline constexpr QStringView RefreshCompleteMarker = u"REFRESH COMPLETE";
inline constexpr QStringView TrackInfoCompleteMarker = u"TrackInfo Complete.";
