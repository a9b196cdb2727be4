/*
 * Turns caution periods typed by the user into the ranges used by the fuel forecasts and lists the
 * outcome per car. Both buttons take the same path: they set the shared CautionLapRanges first, so
 * that the calculation in FillResults() already works with the new ranges, then the result grid is
 * written and the callback given at construction is called. The two grids are models held by the
 * window, and the views only show and edit them. sizeResults() has to run before the cars are
 * read, because it selects the live or the replayed list.
 */
#include "windows/strategy/TfrmPitStopCalculator.h"

#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/widgets/StringGridView.h"
#include "windows/strategy/PitStopCalculator.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int CautionRows = 6;
// The order has to match the titles set in FormShow() and the cells listed in FillResults(). The
// last entry is the number of columns, here 5.
enum ResultColumn { Car, Driver, Stops, PitBy, WindowOpen, ResultColumnCount };

} // namespace

TfrmPitStopCalculator::TfrmPitStopCalculator(std::function<void()> applied, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_applied(std::move(applied))
    , m_cautions(2, CautionRows + 1)
    , m_results(ResultColumnCount, 2)
{
    setObjectName(QStringLiteral("frmPitStopCalculator"));
    setWindowTitle(QStringLiteral("Pit Stop Calculator"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(620, 420);
    // Done after resize(), since rect() must already have the final size. On a free area of 1920 x
    // 1080 the centres are (959, 539) and (309, 209), so the window goes to (650, 330).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_cautions.setFixedRows(1);
    m_cautions.setEditable(true);
    m_cautions.setDefaultColumnWidth(80);
    m_results.setFixedRows(1);
    m_results.setDefaultColumnWidth(100);

    auto *controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("pnlControls"));
    controls->setFixedHeight(145);
    auto *label =
        new QLabel(QStringLiteral("Expected future caution periods (Start Lap / End Lap):"), controls);
    label->setObjectName(QStringLiteral("lblCautionRanges"));
    m_cautionView = new StringGridView(m_cautions, controls);
    m_cautionView->setObjectName(QStringLiteral("sgdCautionRanges"));
    m_cautionView->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_cautionView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    auto *calculate = new QPushButton(QStringLiteral("Calculate && Apply"), controls);
    calculate->setObjectName(QStringLiteral("btnCalculate"));
    auto *reset = new QPushButton(QStringLiteral("Reset"), controls);
    reset->setObjectName(QStringLiteral("btnReset"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(calculate);
    buttons->addWidget(reset);
    buttons->addStretch();
    auto *controlLayout = new QGridLayout(controls);
    controlLayout->addWidget(label, 0, 0, 1, 2);
    controlLayout->addWidget(m_cautionView, 1, 0);
    controlLayout->addLayout(buttons, 1, 1);
    controlLayout->setColumnStretch(0, 1);

    m_resultView = new StringGridView(m_results, this);
    m_resultView->setObjectName(QStringLiteral("sgdResults"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(controls);
    layout->addWidget(m_resultView, 1);
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(calculate, &QPushButton::clicked, this, &TfrmPitStopCalculator::btnCalculateClick);
    connect(reset, &QPushButton::clicked, this, &TfrmPitStopCalculator::btnResetClick);
    // Close only hides the window, so the object, its results and the ranges in force outlive it.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void TfrmPitStopCalculator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmPitStopCalculator::FormShow()
{
    const GridUpdate cautions(m_cautions);
    m_cautions.setTitles({QStringLiteral("Start Lap"), QStringLiteral("End Lap")});
    // Row 0 holds the titles, so clearing starts at row 1.
    for (int row = 1; row < m_cautions.rowCount(); ++row) {
        m_cautions.setCell(0, row, QString());
        m_cautions.setCell(1, row, QString());
    }
    m_results.setTitles({QStringLiteral("Car"), QStringLiteral("Driver"), QStringLiteral("Stops Needed"),
                         QStringLiteral("Pit By (Lap)"), QStringLiteral("Pit Window Open")});
    // Only the number of rows is adjusted here; new figures come with the next button press.
    sizeResults();
}

void TfrmPitStopCalculator::sizeResults()
{
    // The replay copy while replay viewing is active, else the live cars.
    SelectDisplayView();
    // One title row plus one row per car, but at least one row below the titles: 30 cars give 31
    // rows, no cars give 2.
    m_results.setRowCount(std::max<int>(int(DisplayCompetitors.size()) + 1, 2));
}

void TfrmPitStopCalculator::btnCalculateClick()
{
    QList<CautionCells> cells;
    // Blank rows are passed on as well; ReadCautionRanges() gets the cells as typed.
    for (int row = 1; row < m_cautions.rowCount(); ++row)
        cells.append({m_cautions.cell(0, row), m_cautions.cell(1, row)});
    CautionLapRanges = ReadCautionRanges(cells);
    FillResults();
}

void TfrmPitStopCalculator::btnResetClick()
{
    // The typed cells stay in the grid, so Calculate can put the same ranges in force again.
    CautionLapRanges = {};
    FillResults();
}

void TfrmPitStopCalculator::FillResults()
{
    // Must come first: it selects the display view that DisplayCompetitors is read from just
    // below.
    sizeResults();
    const QList<PitStopCalculatorRow> rows = PitStopCalculatorRows(
        *DisplayCompetitors, LiveSessionInfo.TotalLaps, UseIndividualMaxLaps, LiveSessionInfo.TrackLength);
    {
        // The inner block ends this update before the callback runs.
        const GridUpdate update(m_results);
        for (int i = 0; i < rows.size(); ++i) {
            const PitStopCalculatorRow &row = rows[i];
            // Indexed by ResultColumn below, so a new column needs an entry here, in the enum and
            // in the titles.
            const QStringList cells{row.number, row.lastName, row.stops, row.fuelStops, row.pitWindows};
            for (int column = 0; column < ResultColumnCount; ++column)
                m_results.setCell(column, i + 1, cells[column]);
        }
    }
    // The callback may be empty, in which case only this window changes.
    if (m_applied)
        m_applied();
}
