/*
 * Pins down how the fake spreadsheet behaves, so that export tests can rely on its injected
 * failures, call log and stored cells. The fixture gives a test a connected fake with the workbook
 * Live.xlsx, its sheets Laps and Gaps, and an empty log. Tests then act through the workbook and
 * sheet handles and look at the result by name. The last test builds its own fake, because it
 * needs one that is not connected yet.
 */
#include "support/FakeSpreadsheetBackend.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Backend = SpreadsheetBackend;

class FakeSpreadsheetBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new fake drops the cells, log and failures of an earlier run, which matters because
        // one test calls SetUp again inside its loop.
        m_fake = FakeSpreadsheetBackend();
        m_fake.connect();
        m_book = m_fake.addOpenWorkbook(QStringLiteral("Live.xlsx"),
                                        {QStringLiteral("Laps"), QStringLiteral("Gaps")});
        m_laps = m_fake.sheetNamed(m_book, QStringLiteral("Laps"));
        m_fake.clearCalls();
    }

    // Writes the items of one lap in row 6, columns 1 to 8, stopping at the first failure as an export does.
    int writeLap()
    {
        int written = 0;
        try {
            for (int column = 1; column <= 8; ++column) {
                m_fake.put(m_laps, 6, column, qint32(column));
                // Counted after the put, so a call that throws is left out: a failure at column 5
                // returns 4.
                ++written;
            }
        } catch (const SpreadsheetError &) {
        }
        return written;
    }

    FakeSpreadsheetBackend m_fake;
    Backend::Workbook m_book;
    Backend::Sheet m_laps;
};

TEST_F(FakeSpreadsheetBackendTest, AnInjectedFailureStopsAfterTheChosenCallAndKeepsEarlierWrites)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeSpreadsheetBackend &)> inject;
        int written;
    };
    // The first case names the sheet "laps" although it was added as "Laps", so an injected
    // failure matches without regard to case. The setFill and Gaps cases touch nothing that
    // writeLap uses, hence all 8 writes.
    const Case cases[] = {
        {"the cell of item 5", [](FakeSpreadsheetBackend &f) { f.failCell(QStringLiteral("laps"), 6, 5); },
         4},
        {"the third call", [](FakeSpreadsheetBackend &f) { f.failCall(3); }, 2},
        {"every put", [](FakeSpreadsheetBackend &f) { f.failOperation(QStringLiteral("put")); }, 0},
        {"another operation", [](FakeSpreadsheetBackend &f) { f.failOperation(QStringLiteral("setFill")); },
         8},
        {"a cell of another sheet",
         [](FakeSpreadsheetBackend &f) { f.failCell(QStringLiteral("Gaps"), 6, 5); }, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.inject(m_fake);
        EXPECT_EQ(writeLap(), c.written);
        for (int column = 1; column <= 8; ++column)
            EXPECT_EQ(m_fake.cell(QStringLiteral("live.xlsx"), QStringLiteral("Laps"), 6, column) != nullptr,
                      column <= c.written)
                << column;
        // The failed call is logged too.
        EXPECT_EQ(m_fake.calls().size(), std::min(c.written + 1, 8));
        m_fake.clearFailures();
    }
}

TEST_F(FakeSpreadsheetBackendTest, AFailingCellFailsRangeWritesOverIt)
{
    m_fake.failCell(QStringLiteral("Laps"), 2, 3);
    EXPECT_THROW(m_fake.setFill(m_laps, CellRange(1, 1, 4, 4), clWhite), SpreadsheetError);
    // The range is only I2, yet it fails: a row font touches the whole row, and so C2 as well.
    EXPECT_THROW(m_fake.setRowFont(m_laps, CellRange(2, 9), clBlack, true), SpreadsheetError);
    EXPECT_NO_THROW(m_fake.setFill(m_laps, CellRange(3, 1, 4, 4), clWhite));
    // Reading the failing cell still works; the failure applies to writes.
    EXPECT_NO_THROW(m_fake.text(m_laps, 2, 3));
}

TEST_F(FakeSpreadsheetBackendTest, TheCallLogKeepsTheOrder)
{
    m_fake.setCalculation(Backend::Calculation::Manual);
    m_fake.put(m_laps, 6, 3, QStringLiteral("83.456"));
    m_fake.put(m_laps, 6, 1, qint32(5));
    m_fake.setFill(m_laps, CellRange(6, 4), 0x00FFFF);
    m_fake.setRowFont(m_laps, CellRange(1, 1, 1, 3), clWhite, true);
    m_fake.setColumnWidth(m_laps, CellRange(1, 2), 15);
    m_fake.setCalculation(Backend::Calculation::Automatic);
    const QStringList expected = {
        QStringLiteral("setCalculation manual"),
        QStringLiteral("put Laps!C6 text \"83.456\""),
        QStringLiteral("put Laps!A6 integer 5"),
        QStringLiteral("setFill Laps!D6 $0000FFFF"),
        QStringLiteral("setRowFont Laps!A1:C1 $00FFFFFF bold"),
        QStringLiteral("setColumnWidth Laps!B1 15"),
        QStringLiteral("setCalculation automatic"),
    };
    EXPECT_EQ(m_fake.calls(), expected);
}

TEST_F(FakeSpreadsheetBackendTest, KeepsEachValueAsPut)
{
    m_fake.put(m_laps, 2, 1, qint32(7));
    m_fake.put(m_laps, 2, 2, 1.5);
    m_fake.put(m_laps, 2, 3, QStringLiteral("00:01:23.456"));
    m_fake.put(m_laps, 2, 4, QStringLiteral("=B2-B$1"));
    m_fake.put(m_laps, 2, 5, QStringLiteral("'12"));
    const auto cell = [&](int column) {
        return m_fake.cell(QStringLiteral("Live.xlsx"), QStringLiteral("Laps"), 2, column);
    };
    ASSERT_TRUE(cell(1) && cell(2) && cell(3) && cell(4) && cell(5));
    EXPECT_EQ(cell(1)->value.kind(), CellValue::Kind::Integer);
    EXPECT_EQ(cell(2)->value.kind(), CellValue::Kind::Double);
    // The value keeps the text exactly as put, while kind() tells what the spreadsheet makes of
    // it.
    EXPECT_EQ(cell(3)->value, CellValue(QStringLiteral("00:01:23.456")));
    EXPECT_EQ(cell(3)->kind(), Backend::CellKind::Number); // a time text becomes a number
    EXPECT_EQ(cell(4)->kind(), Backend::CellKind::Formula);
    // The leading apostrophe keeps the digits as text.
    EXPECT_EQ(cell(5)->kind(), Backend::CellKind::Text);
}

TEST_F(FakeSpreadsheetBackendTest, TracksTheActiveWorkbookAndSelectedSheet)
{
    const Backend::Workbook report =
        m_fake.addOpenWorkbook(QStringLiteral("Report.ods"), {QStringLiteral("Sheet1")});
    EXPECT_EQ(m_fake.activeWorkbook(), report);
    // Selecting a sheet also makes its workbook the active one, here taking over from Report.ods.
    m_fake.select(m_fake.sheetNamed(m_book, QStringLiteral("gaps")));
    EXPECT_EQ(m_fake.activeWorkbookName(), QStringLiteral("Live.xlsx"));
    EXPECT_EQ(m_fake.selectedSheetName(QStringLiteral("Live.xlsx")), QStringLiteral("Gaps"));
    EXPECT_EQ(m_fake.workbookCount(), 2);
}

TEST_F(FakeSpreadsheetBackendTest, HandlesOfAClosedWorkbookThrow)
{
    m_fake.closeWorkbook(QStringLiteral("LIVE.XLSX"));
    // Both kinds of handle must throw after the close, the sheet's as well as the workbook's; a
    // lookup by name returns nullopt instead.
    EXPECT_THROW(m_fake.sheetCount(m_book), SpreadsheetError);
    EXPECT_THROW(m_fake.put(m_laps, 1, 1, qint32(1)), SpreadsheetError);
    EXPECT_EQ(m_fake.findWorkbook(QStringLiteral("Live.xlsx")), std::nullopt);
    EXPECT_THROW(m_fake.openWorkbook(QStringLiteral("/nowhere/Live.xlsx")), SpreadsheetError);
}

TEST_F(FakeSpreadsheetBackendTest, AnUnreachableApplicationFailsEveryCall)
{
    FakeSpreadsheetBackend fake;
    EXPECT_THROW(fake.workbookCount(), SpreadsheetError); // not connected yet
    fake.setReachable(false);
    EXPECT_THROW(fake.connect(), SpreadsheetError);
    EXPECT_FALSE(fake.isConnected());
    fake.setReachable(true);
    fake.connect();
    EXPECT_EQ(fake.workbookCount(), 0);
}

} // namespace
