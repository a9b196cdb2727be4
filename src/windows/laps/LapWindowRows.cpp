/*
 * Builds the table of what sets the lap windows apart and hands out its rows by kind. traits() and
 * report() fill in what the rows have in common, and rows() then overrides single fields where a
 * window departs from that. The lookup uses the enum value as an index, so the list has to keep
 * the order of LapWindowKind.
 */
#include "windows/laps/LapWindowRows.h"

namespace {

AnalysisTraits traits(DisplayChanges refreshOn, bool acceptsDrops)
{
    AnalysisTraits traits;
    traits.refreshOn = refreshOn;
    traits.acceptsDrops = acceptsDrops;
    // A starting value for each row; the time card replaces it afterwards.
    traits.close = AnalysisTraits::Close::HideAndFocusMain;
    traits.focusMainOnHide = true;
    return traits;
}

ReportOptions report(const QString &csvTitle, const QString &csvFilter, const QString &copyText,
                     const QString &copyImage, Qt::Key close, bool refreshAfterFont)
{
    // Fields not set here, such as the page and the refresh shortcut, keep the defaults of
    // ReportOptions unless a row sets them.
    ReportOptions options;
    options.csvQuestion = {csvTitle, csvFilter, {}, {}, QStringLiteral("csv")};
    options.copyTextCaption = copyText;
    options.copyImageCaption = copyImage;
    options.closeShortcut = QKeySequence(close);
    options.refreshAfterFont = refreshAfterFont;
    return options;
}

QList<LapWindowRow> rows()
{
    const QString csv = QStringLiteral("Save CSV");
    const QString csvFilter = QStringLiteral("CSV|*.csv|All Files|*.*");
    const QString copyText = QStringLiteral("Copy to Clipboard");
    const QString copyGraphic = QStringLiteral("Copy Graphic To Clipboard");

    // Its set of display changes is empty, so unlike the other rows it names no display notice to
    // refresh on.
    LapWindowRow card{LapWindowKind::TimeCard,
                      QStringLiteral("frmTimeCard"),
                      QStringLiteral("Time Card"),
                      QSize(643, 309),
                      traits({}, false),
                      report(QStringLiteral("Save CSV File"), QStringLiteral("CSV files|*.csv|All Files|*.*"),
                             QStringLiteral("Copy To Clipboard"), QStringLiteral("Copy Image To Clipboard"),
                             Qt::Key_Escape, true),
                      LapSettingsLayout::TimeCard};
    // These overrides come after the row is built because the helpers take no parameters for them.
    // This is the one row that switches detaching off.
    card.traits.detachable = false;
    card.traits.close = AnalysisTraits::Close::HideWhenFloating;
    card.report.page = ReportPage::DataSet;
    card.report.refreshShortcut = QKeySequence(Qt::Key_F6);

    // No settings layout is given, so the member's default, FrameFirst, applies; the same goes for
    // F2 and F3.
    LapWindowRow f1{LapWindowKind::F1,
                    QStringLiteral("F1"),
                    QStringLiteral("F1 -  Split Analysis (Fastest Splits)"),
                    QSize(641, 265),
                    traits(DisplayChange::SplitWindows | DisplayChange::CheckMarks, true),
                    report(csv, csvFilter, copyText, copyGraphic, Qt::Key_F1, false)};
    f1.copyWithSectionAliases = true;
    f1.timeColumnWidth = true;

    LapWindowRow f2{
        LapWindowKind::F2,
        QStringLiteral("F2"),
        QStringLiteral("F2 - TrapSpeeds"),
        QSize(641, 321),
        traits(DisplayChange::SplitWindows | DisplayChange::CheckMarks, false),
        report(csv, csvFilter, copyText, QStringLiteral("Copy Image To Clipboard"), Qt::Key_F2, true)};
    f2.copyWithSectionAliases = true;
    f2.timeColumnWidth = true;

    LapWindowRow f3{LapWindowKind::F3,
                    QStringLiteral("F3"),
                    QStringLiteral("F3 - Lap Times"),
                    QSize(431, 217),
                    traits(DisplayChange::ChartWindows | DisplayChange::CheckMarks, false),
                    report(QStringLiteral("Save LapTimes as CSV file"),
                           QStringLiteral("CSV file|*.csv|All Files|*.*"),
                           QStringLiteral("Copy To Clipboard"), copyGraphic, Qt::Key_F3, false)};
    f3.traits.saveOnHide = true;
    // Has two effects in LapWindow: the constructor adds the RAW command, and copyText() strips
    // the mark letters.
    f3.copyRaw = true;
    f3.printWithOneFixedRow = true;
    f3.timeColumnWidth = true;

    LapWindowRow f4{
        LapWindowKind::F4,
        QStringLiteral("F4"),
        QStringLiteral("F4 -  Split Analysis (Fastest Laps)"),
        QSize(641, 307),
        traits(DisplayChange::BestLapWindows | DisplayChange::CheckMarks, true),
        report(csv, csvFilter, copyText, QStringLiteral("Copy Graphic To ClipBoard"), Qt::Key_F4, false),
        LapSettingsLayout::FrameLast};
    // timeColumnWidth stays false here: a new font changes the row height but not the default
    // column width, and the columns are left to the window's sizeColumns().
    f4.copyWithSectionAliases = true;

    // In enum order: LapWindowKind::F3 has the value 3 and must be element 3. A new kind needs its
    // row at the same position.
    return {card, f1, f2, f3, f4};
}

} // namespace

const QList<LapWindowRow> &LapWindowRows()
{
    // Built on the first call and constant from then on, so references to its rows stay valid
    // while the program runs.
    static const QList<LapWindowRow> table = rows();
    return table;
}

const LapWindowRow &LapWindowRowOf(LapWindowKind kind)
{
    // Relies on the enum starting at 0 without gaps; the index is not checked against the table's
    // size in release builds.
    return LapWindowRows()[int(kind)];
}
