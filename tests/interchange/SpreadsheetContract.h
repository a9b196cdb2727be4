/*
 * Holds any spreadsheet backend to one set of gtest cases, so that a fake and a real office can be
 * shown to behave alike. For each test the fixture makes a new target, connects its backend, opens
 * a fresh copy of the fixture workbook and looks up the sheet "Laps". The tests then write through
 * those handles and read the result back from the same backend. The tests are defined right here,
 * so including the header in two source files of one program would define them twice.
 */
#pragma once

// What every spreadsheet backend must do, whether the in-memory fake or a real office. Include it in one file
// of a test program and define MakeContractTarget() there.

#include "interchange/SpreadsheetBackend.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The backend under test and the fixture workbook: sheets "Laps" and "Report", Laps!A1 the text "Lap" on a
// red fill, as the office saved it.
class ContractTarget
{
public:
    virtual ~ContractTarget() = default;
    // Why the target cannot run here (no office installed); empty when it can.
    virtual QString unavailable() const { return QString(); }
    // Must give the same backend for the target's whole life: the tests call it anew for each
    // operation and use handles they got from earlier calls.
    virtual SpreadsheetBackend &backend() = 0;
    // The path of a fresh copy of the fixture, named after the running test, ready to open.
    virtual QString fixtureCopy(const QString &fileName) = 0;
};

// Defined by the test program, and called once per test; the fixture owns the result.
std::unique_ptr<ContractTarget> MakeContractTarget();

class SpreadsheetContract : public ::testing::Test
{
protected:
    using Backend = SpreadsheetBackend;

    void SetUp() override
    {
        m_target = MakeContractTarget();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below
        // touches an office that is not there.
        if (const QString why = m_target->unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // No test closes its workbook, so each opens a file named after itself, such as
        // OpensTheFixtureAsSaved.ods; a lookup by name then cannot hit the book of another test.
        m_fileName = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     QStringLiteral(".ods");
        backend().connect();
        m_path = m_target->fixtureCopy(m_fileName);
        m_book = backend().openWorkbook(m_path);
        m_laps = backend().sheetNamed(m_book, QStringLiteral("Laps"));
    }

    SpreadsheetBackend &backend() { return m_target->backend(); }

    std::unique_ptr<ContractTarget> m_target;
    QString m_fileName;
    QString m_path;
    Backend::Workbook m_book;
    Backend::Sheet m_laps;
};

TEST_F(SpreadsheetContract, OpensTheFixtureAsSaved)
{
    ASSERT_EQ(backend().sheetCount(m_book), 2);
    EXPECT_EQ(backend().sheetName(backend().sheet(m_book, 1)), QStringLiteral("Laps"));
    EXPECT_EQ(backend().sheetName(backend().sheet(m_book, 2)), QStringLiteral("Report"));
    const Backend::CellState a1 = backend().cellState(m_laps, 1, 1);
    EXPECT_EQ(a1.text, QStringLiteral("Lap"));
    // The office stores RGB: a fill saved as red reads back as the program's $000000FF.
    EXPECT_EQ(a1.fill, std::optional<TColor>(0x0000FF));
}

TEST_F(SpreadsheetContract, PutsValuesAsTyped)
{
    struct Case
    {
        CellValue value;
        Backend::CellKind kind;
        QString text;
    };
    // A leading apostrophe forces text and is not part of it, so '07 keeps its zero. Without one,
    // a string that reads as a number, such as 83.456, is stored as a number.
    const Case cases[] = {
        {QStringLiteral("'07"), Backend::CellKind::Text, QStringLiteral("07")},
        {QStringLiteral("83.456"), Backend::CellKind::Number, QStringLiteral("83.456")},
        {qint32(3), Backend::CellKind::Number, QStringLiteral("3")},
        {95.123, Backend::CellKind::Number, QStringLiteral("95.123")},
        {QStringLiteral("Driver A"), Backend::CellKind::Text, QStringLiteral("Driver A")},
        {QStringLiteral("-"), Backend::CellKind::Text, QStringLiteral("-")},
    };
    int row = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.describe().toStdString());
        backend().put(m_laps, row, 3, c.value);
        const Backend::CellState state = backend().cellState(m_laps, row, 3);
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.text, c.text);
        EXPECT_EQ(backend().text(m_laps, row, 3), c.text);
        ++row;
    }
}

TEST_F(SpreadsheetContract, PutsFormulasAndEmptiesCells)
{
    backend().put(m_laps, 5, 5, QStringLiteral("=D5-D$2"));
    const Backend::CellState formula = backend().cellState(m_laps, 5, 5);
    EXPECT_EQ(formula.kind, Backend::CellKind::Formula);
    EXPECT_EQ(formula.formula, QStringLiteral("=D5-D$2"));

    backend().put(m_laps, 6, 5, 95.123);
    // Written over a number on purpose: an empty string has to remove the old value, and a cell
    // left holding zero-length text would fail the kind check.
    backend().put(m_laps, 6, 5, QString());
    EXPECT_EQ(backend().cellState(m_laps, 6, 5).kind, Backend::CellKind::Empty);
    EXPECT_EQ(backend().text(m_laps, 6, 5), QString());
}

TEST_F(SpreadsheetContract, RefusesRowOrColumnZero)
{
    // One bad corner is enough for a refusal: CellRange(0, 1, 2, 2) starts at row 0 but ends at a
    // valid cell.
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"put row 0", [&] { backend().put(m_laps, 0, 1, qint32(1)); }},
        {"put column 0", [&] { backend().put(m_laps, 1, 0, qint32(1)); }},
        {"text column -1", [&] { backend().text(m_laps, 1, -1); }},
        {"fill from row 0", [&] { backend().setFill(m_laps, CellRange(0, 1, 2, 2), clWhite); }},
        {"width of column 0", [&] { backend().setColumnWidth(m_laps, CellRange(1, 0), 8); }},
        {"clear from column 0", [&] { backend().clear(m_laps, CellRange(1, 0, 1, 3)); }},
    };
    for (const auto &[name, call] : calls)
        EXPECT_THROW(call(), SpreadsheetError) << name;
    // A refused call must not land on the nearest valid cell instead, so A1 still has its saved
    // text.
    EXPECT_EQ(backend().text(m_laps, 1, 1), QStringLiteral("Lap"));
}

TEST_F(SpreadsheetContract, ColoursCellsInTheProgramsByteOrder)
{
    backend().setFill(m_laps, CellRange(2, 2), 0x00FF00);
    // A TColor keeps red in its lowest byte and blue in its highest, so 0xFFFF00 is red 0, green
    // 255, blue 255. A backend that took it for plain RGB would give yellow, not cyan.
    backend().setFill(m_laps, CellRange(3, 2, 4, 3), 0xFFFF00);
    backend().setFontColor(m_laps, CellRange(3, 3), 0x0000FF);
    EXPECT_EQ(backend().cellState(m_laps, 2, 2).fill, std::optional<TColor>(RgbColor(0, 255, 0)));   // green
    EXPECT_EQ(backend().cellState(m_laps, 4, 3).fill, std::optional<TColor>(RgbColor(0, 255, 255))); // cyan
    EXPECT_EQ(backend().cellState(m_laps, 3, 3).fontColor, std::optional<TColor>(RgbColor(255, 0, 0)));
    // Row 5 lies just below the filled range; a cell without a fill gives nullopt, not white.
    EXPECT_EQ(backend().cellState(m_laps, 5, 3).fill, std::nullopt);
}

TEST_F(SpreadsheetContract, FormatsAHeaderRowAndColumnWidths)
{
    const Backend::Sheet report = backend().sheet(m_book, 2);
    backend().setRowFont(report, CellRange(3, 2, 3, 5), clWhite, true);
    const double widths[] = {2, 3, 15, 8};
    for (int k = 0; k < 4; ++k)
        backend().setColumnWidth(report, CellRange(3, 2 + k), widths[k]);

    // The range named columns 2 to 5, yet columns 1 and 40 must be bold and white too: the font
    // goes to the whole row.
    for (const int column : {1, 3, 40}) {
        const Backend::CellState header = backend().cellState(report, 3, column);
        EXPECT_TRUE(header.bold) << column;
        EXPECT_EQ(header.fontColor, std::optional<TColor>(clWhite)) << column;
    }
    EXPECT_FALSE(backend().cellState(report, 4, 3).bold);
    // Widths may come back slightly rounded, so 0.05 either way is accepted.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(backend().columnWidth(report, 2 + k), widths[k], 0.05) << k;
}

TEST_F(SpreadsheetContract, ClearsContentsAndFormatsOfTheRangeOnly)
{
    for (int row = 2; row <= 5; ++row) {
        for (int column = 1; column <= 4; ++column)
            backend().put(m_laps, row, column, qint32(row * 10 + column));
    }
    backend().setFill(m_laps, CellRange(2, 1, 5, 4), 0x00FFFF);
    backend().clear(m_laps, CellRange(4, 3, 3, 2)); // corners in either order

    for (int row = 2; row <= 5; ++row) {
        for (int column = 1; column <= 4; ++column) {
            // The corners (4, 3) and (3, 2) span rows 3 to 4 and columns 2 to 3. Those 4 of the 16
            // cells lose both number and fill; the 12 around them keep both.
            const bool inside = row >= 3 && row <= 4 && column >= 2 && column <= 3;
            const Backend::CellState state = backend().cellState(m_laps, row, column);
            EXPECT_EQ(state.kind, inside ? Backend::CellKind::Empty : Backend::CellKind::Number)
                << row << column;
            EXPECT_EQ(state.fill.has_value(), !inside) << row << column;
        }
    }
}

TEST_F(SpreadsheetContract, AddsAMissingSheetAtTheEnd)
{
    EXPECT_THROW(backend().sheetNamed(m_book, QStringLiteral("S9")), SpreadsheetError);
    const Backend::Sheet added = backend().addSheetAtEnd(m_book, QStringLiteral("S1"));
    ASSERT_EQ(backend().sheetCount(m_book), 3);
    EXPECT_EQ(backend().sheet(m_book, 3), added);
    // Names match without regard to case, and two handles to the same sheet compare equal.
    EXPECT_EQ(backend().sheetNamed(m_book, QStringLiteral("s1")), added);
    EXPECT_EQ(backend().sheetName(added), QStringLiteral("S1"));
    EXPECT_THROW(backend().addSheetAtEnd(m_book, QStringLiteral("S1")), SpreadsheetError);
    backend().select(added);
    backend().put(added, 1, 1, QStringLiteral("written"));
    EXPECT_EQ(backend().text(backend().sheetNamed(m_book, QStringLiteral("S1")), 1, 1),
              QStringLiteral("written"));
}

TEST_F(SpreadsheetContract, CountsSheetPositionsFromOne)
{
    // The fixture has two sheets, so 3 is the first position past the end.
    for (const int position : {0, -1, 3})
        EXPECT_THROW(backend().sheet(m_book, position), SpreadsheetError) << position;
    EXPECT_EQ(backend().sheet(m_book, 1), m_laps);
}

TEST_F(SpreadsheetContract, SwitchesCalculation)
{
    backend().setCalculation(Backend::Calculation::Manual);
    EXPECT_EQ(backend().calculation(), Backend::Calculation::Manual);
    backend().setCalculation(Backend::Calculation::Automatic);
    EXPECT_EQ(backend().calculation(), Backend::Calculation::Automatic);
}

TEST_F(SpreadsheetContract, FindsAnOpenWorkbookWithoutLoadingItAgain)
{
    // Counted before the lookups and the second openWorkbook, which has to hand back the open book
    // rather than load another.
    const int open = backend().workbookCount();
    EXPECT_EQ(backend().findWorkbook(m_fileName.toUpper()), std::optional(m_book));
    // The file name alone decides the match, so a path in another folder still finds the open
    // book.
    EXPECT_EQ(backend().findWorkbook(QStringLiteral("/elsewhere/") + m_fileName), std::optional(m_book));
    EXPECT_EQ(backend().findWorkbook(QStringLiteral("Absent.ods")), std::nullopt);
    EXPECT_EQ(backend().openWorkbook(m_path), m_book);
    EXPECT_EQ(backend().workbookCount(), open);
    backend().show();
    EXPECT_EQ(backend().activeWorkbook(), m_book);
}
