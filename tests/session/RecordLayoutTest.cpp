/*
 * Pins the packed byte layout of the model records, so that a field added, removed or resized by
 * accident fails a test instead of shifting the data in snapshot files. summarise walks the field
 * table of a record and derives its size, its managed offsets and its first break; expectLayout
 * compares these with the stated numbers. The figures describe the packed encoding, not the size
 * of the C++ objects in memory.
 */
#include "session/CompetitorInfo.h"
#include "session/FlagRecords.h"
#include "session/OrderRecords.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

#include <gtest/gtest.h>

using layout::LayoutField;
using layout::recordLayout;

namespace {

struct LayoutSummary
{
    int size = 0;
    std::vector<int> managedOffsets;
    QString gap; // first field that does not start where the previous one ended
};

// Walks the fields in table order, with next holding the end of the previous field. For example, a
// field at offset 8 of size 4 sets next to 12, and the following field must start there.
template <class R> LayoutSummary summarise()
{
    LayoutSummary s;
    int next = 0;
    for (const LayoutField &f : recordLayout<R>()) {
        // Catches overlaps as well as holes. Only the first break is kept, as it is the one that
        // names the place to look.
        if (f.offset != next && s.gap.isEmpty())
            s.gap = QString::fromLatin1(f.name);
        next = f.offset + f.size;
        if (f.managed)
            s.managedOffsets.push_back(f.offset);
    }
    // This is the end of the last field, not the sum of the sizes, so a hole inside the record
    // does not lower it.
    s.size = next;
    return s;
}

template <class R> void expectLayout(int size, const std::vector<int> &managed)
{
    const LayoutSummary s = summarise<R>();
    // The declared constant and the walked size are checked separately, so changing the fields
    // without the constant, or the reverse, fails.
    EXPECT_EQ(R::PackedSize, size);
    EXPECT_EQ(s.size, size);
    EXPECT_TRUE(s.gap.isEmpty()) << "field not contiguous: " << s.gap.toStdString();
    EXPECT_EQ(s.managedOffsets, managed);
}

} // namespace

// Stated sizes and the managed fields as snapshot files encode them.
TEST(RecordLayout, SnapshotRecordsHaveTheirStatedSizesAndManagedOffsets)
{
    // Managed offsets are listed in table order and compared as a whole, so a missing, extra or
    // moved entry fails.
    expectLayout<TTrackData>(
        227, {14, 22, 30, 38, 82, 94, 106, 122, 130, 138, 163, 171, 179, 187, 195, 203, 211, 219});
    expectLayout<TSectionData>(109, {0, 8, 40, 48, 69, 77, 85});
    expectLayout<TTimeLine>(94, {0, 8, 38, 78});
    expectLayout<TSessionInfo>(
        1209, {0, 12, 20, 28, 36, 44, 52, 60, 68, 76, 84, 92, 100, 108, 116, 285, 387, 472, 808, 1149});
    expectLayout<TLapTimes>(336, {36, 44, 76, 84, 92, 112, 120, 174, 240, 304, 312});
    expectLayout<TSectionTimes>(157, {0, 12, 80, 88, 96});
    expectLayout<TCrossingInfo>(125, {0, 24, 32, 40, 56, 81});
    expectLayout<TValuePair>(32, {0, 8});
    // The offsets from 718 to 4078 rise in steps of 336, the size stated for TLapTimes above.
    expectLayout<TCompetitorInfo>(
        7536, {0,    8,    24,   32,   40,   48,   56,   64,   72,   80,   244,  252,  260,  268,  300,  308,
               316,  324,  382,  419,  427,  435,  443,  451,  459,  467,  475,  483,  491,  499,  570,  578,
               614,  694,  702,  710,  718,  1054, 1390, 1726, 2062, 2398, 2734, 3070, 3406, 3742, 4078, 4459,
               4467, 4528, 4624, 4636, 4648, 4669, 4698, 4710, 5378, 6060, 6396, 6732, 7068, 7428, 7436});
    expectLayout<TTeamDriver>(92, {8, 16, 24, 32, 40, 48, 56, 64});
    expectLayout<TStint>(132, {0, 8, 20, 64, 124});
    expectLayout<TTelemetryData>(666, {165, 173, 181, 189, 285, 394, 406, 550});
    expectLayout<TFlagInfo>(88, {4, 24, 80});
    expectLayout<ArrayOfTelemetryData>(20, {0, 12});
}

TEST(RecordLayout, OtherModelRecordsHaveTheirStatedSizes)
{
    // These sizes come from the walk alone; neither PackedSize nor the managed offsets are
    // compared here.
    EXPECT_EQ(summarise<TLapInfo>().size, 44);
    EXPECT_EQ(summarise<TLineCrossings>().size, 44);
    EXPECT_EQ(summarise<TLapDetails>().size, 16);
    EXPECT_EQ(summarise<TLapRange>().size, 8);
    EXPECT_EQ(summarise<THeatMap>().size, 16);
    EXPECT_EQ(summarise<TPitStop>().size, 72);
    EXPECT_EQ(summarise<TClassLeader>().size, 1076);
    EXPECT_EQ(summarise<TAnnouncements>().size, 36);
    EXPECT_EQ(summarise<TScoreboard>().size, 16);
    for (const LayoutSummary &s : {summarise<TLapInfo>(), summarise<TLineCrossings>(), summarise<TPitStop>(),
                                   summarise<TClassLeader>(), summarise<TAnnouncements>()})
        EXPECT_TRUE(s.gap.isEmpty()) << s.gap.toStdString();
}
