#include "interchange/QueuedWrites.h"

#include "support/FakeSpreadsheetBackend.h"

#include <gtest/gtest.h>

namespace {

using Backend = SpreadsheetBackend;

class QueuedWritesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.connect();
        book = fake.addOpenWorkbook(QStringLiteral("Reports.ods"),
                                    {QStringLiteral("Fast"), QStringLiteral("Laps")});
        fake.clearCalls();
    }

    FakeSpreadsheetBackend fake;
    Backend::Workbook book;
};

// Issue 177: an export is taken down without asking the office anything, and its calls are made later in
// the order taken, each on the workbook and sheet its own lookup found then.
TEST_F(QueuedWritesTest, CallsAreMadeOnlyWhenRunInTheirOrderOnTheSheetsTheirLookupsFind)
{
    QueuedWrites writes;
    const Backend::Workbook queued = writes.workbookNamed(QStringLiteral("Reports.ods"));
    const Backend::Sheet laps = writes.sheet(queued, 2);
    const Backend::Sheet log = writes.sheetNamedOrAdded(queued, QStringLiteral("S1"));
    writes.put(laps, 1, 1, QStringLiteral("Lap"));
    writes.setFill(laps, CellRange(1, 1), clLime);
    writes.put(log, 2, 3, qint32(7));
    EXPECT_TRUE(fake.calls().isEmpty());

    writes.run(fake);
    EXPECT_EQ(fake.text(fake.sheetNamed(book, QStringLiteral("Laps")), 1, 1), u"Lap");
    EXPECT_EQ(fake.cellState(fake.sheetNamed(book, QStringLiteral("Laps")), 1, 1).fill, clLime);
    EXPECT_EQ(fake.text(fake.sheetNamed(book, QStringLiteral("S1")), 2, 3), u"7");
    EXPECT_EQ(fake.sheetCount(book), 3);
}

// The first call the office refuses ends the run with its error; nothing after it is made.
TEST_F(QueuedWritesTest, TheFirstRefusedCallEndsTheRun)
{
    QueuedWrites writes;
    const Backend::Sheet fast = writes.sheet(writes.workbookNamed(QStringLiteral("Reports.ods")), 1);
    writes.put(fast, 1, 1, qint32(1));
    writes.put(fast, 1, 2, qint32(2));
    writes.put(fast, 1, 3, qint32(3));
    fake.failCell(QStringLiteral("Fast"), 1, 2);
    EXPECT_THROW(writes.run(fake), SpreadsheetError);
    const Backend::Sheet sheet = fake.sheetNamed(book, QStringLiteral("Fast"));
    EXPECT_EQ(fake.text(sheet, 1, 1), u"1");
    EXPECT_TRUE(fake.text(sheet, 1, 3).isEmpty());
}

// What needs the office's answer at once cannot be taken down: it says so instead of guessing.
TEST_F(QueuedWritesTest, ReadsThrowAtOnce)
{
    QueuedWrites writes;
    const Backend::Sheet fast = writes.sheet(writes.workbookNamed(QStringLiteral("Reports.ods")), 1);
    EXPECT_THROW(writes.text(fast, 1, 1), SpreadsheetError);
    EXPECT_THROW(writes.sheet(book, 1), SpreadsheetError);
    EXPECT_THROW(writes.sheetCount(book), SpreadsheetError);
    EXPECT_THROW(writes.findWorkbook(QStringLiteral("Reports.ods")), SpreadsheetError);
    EXPECT_THROW(writes.put(Backend::Sheet{5}, 1, 1, qint32(1)), SpreadsheetError);
}

} // namespace

namespace {

// Issue 177: an export queued before the office was connected anew finds its workbook again by name: the
// handle the window held belongs to the connection that was lost.
TEST(QueuedWritesReconnectTest, TheWorkbookIsFoundByNameWhenTheCallsAreMade)
{
    QueuedWrites writes;
    writes.put(writes.sheet(writes.workbookNamed(QStringLiteral("Reports.ods")), 1), 1, 1, qint32(4));
    FakeSpreadsheetBackend office;
    office.connect();
    office.addOpenWorkbook(QStringLiteral("Other.ods"), {QStringLiteral("Other")});
    const SpreadsheetBackend::Workbook book =
        office.addOpenWorkbook(QStringLiteral("Reports.ods"), {QStringLiteral("Fast")});
    writes.run(office);
    EXPECT_EQ(office.text(office.sheetNamed(book, QStringLiteral("Fast")), 1, 1), u"4");

    office.closeWorkbook(QStringLiteral("Reports.ods"));
    EXPECT_THROW(writes.run(office), SpreadsheetError);
}

} // namespace
