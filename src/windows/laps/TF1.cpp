#include "windows/laps/TF1.h"

#include "mainwindow/TfrmMain.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionBests.h"
#include "session/SectionRanks.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/GridModel.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

TF1::TF1(TfrmMain &main)
    : LapWindow(LapWindowRowOf(LapWindowKind::F1))
    , m_main(main)
{
    addOption(QStringLiteral("mnuShowAll"), QStringLiteral("Show All Competitors"));
    addOption(QStringLiteral("mnuShowbyDrivers"), QStringLiteral("Show by Drivers"))->setVisible(false);
    addOption(QStringLiteral("mnuExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"))
        ->setVisible(false);
    auto *versus = new QActionGroup(this);
    versus->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    versus->addAction(addOption(QStringLiteral("mnuVsOptimal"), QStringLiteral("Vs. Optimal"), true));
    versus->addAction(addOption(QStringLiteral("mnuVsP1"), QStringLiteral("Vs. P1")));
    versus->addAction(addOption(QStringLiteral("mnuVsCar"), QStringLiteral("Vs. Car #")));
    addOption(QStringLiteral("mnuAverageTimes"), QStringLiteral("Average Times"));
    addOption(QStringLiteral("mnuBestRollingLap"), QStringLiteral("Best Rolling Lap"));
    addOption(QStringLiteral("mnuUseDatabase"), QStringLiteral("Use Database (multisession support)"));
    addCommand(QStringLiteral("mnuRecalculate"), QStringLiteral("Recalculate"), {},
               [this] { mnuRecalculateClick(); });
    addOption(QStringLiteral("mnuCombineQualifying"), QStringLiteral("Combine Qualifying"));
}

TF1::~TF1() = default;

QAction *TF1::addOption(const QString &name, const QString &caption, bool checked)
{
    // An option change makes the table anew, as Refresh does.
    QAction *action = addCommand(name, caption, {}, [this] { refreshFromItem(); });
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

SplitAnalysisOptions TF1::options() const
{
    const auto checked = [this](const char *name) {
        const QAction *action = item(QString::fromLatin1(name));
        return action && action->isChecked();
    };
    SplitAnalysisOptions options;
    options.showAll = checked("mnuShowAll");
    options.showByDrivers = checked("mnuShowbyDrivers");
    const QAction *byDrivers = item(QStringLiteral("mnuShowbyDrivers"));
    options.showByDriversHidden = byDrivers && !byDrivers->isVisible();
    options.bestRollingLap = checked("mnuBestRollingLap");
    options.averageTimes = checked("mnuAverageTimes");
    options.useDatabase = checked("mnuUseDatabase");
    options.vsP1 = checked("mnuVsP1");
    options.vsCar = checked("mnuVsCar");
    options.excludeOtherClasses = checked("mnuExcludeOtherClasses");
    options.combineQualifying = checked("mnuCombineQualifying");
    options.averageCount = m_averageCount;
    return options;
}

void TF1::mnuRecalculateClick()
{
    for (TCompetitorInfo &C : LiveCompetitors)
        RecalculateBestSection(C, -1);
    RankBestSections();
}

void TF1::sessionCleared()
{
    m_analysis.clear();
    LapWindow::sessionCleared();
}

void TF1::followDatabase()
{
    SessionDatabase *database = m_main.sessionDatabase();
    const bool open = database && database->isOpen();
    const QString file = open ? database->connection().files().sessionFile : QString();
    if (m_reader && file == m_readerFile)
        return;
    m_source.setReader(nullptr);
    m_reader = open ? std::make_unique<DbSectionLogReader>(database->connection()) : nullptr;
    m_readerFile = file;
    m_source.setReader(m_reader.get());
}

void TF1::refreshLaps(Refresh kind)
{
    followDatabase();
    SplitAnalysisOptions shown = options();
    const bool undocked = !isDocked();
    const auto title = [&] {
        setWindowTitle(SplitAnalysisTitle(shown, undocked, DisplaySessionInfo.RunName,
                                          DisplaySessionInfo.ElapsedSeconds, LapsToAverage));
    };
    title();
    const SplitAnalysisOutcome outcome =
        m_analysis.compute(shown, kind == Refresh::Rebuild ? SplitAnalysis::Rebuild : SplitAnalysis::Refill,
                           [this](const QString &caption) { setWindowTitle(caption); });
    m_averageCount = shown.averageCount;
    if (outcome.checkedShowAll)
        item(QStringLiteral("mnuShowAll"))->setChecked(true);
    title();
    if (!outcome.computed) {
        LogFile().writeError(key() + QStringLiteral(".FormShow"), outcome.error);
        return;
    }
    showTable();
}

void TF1::showTable()
{
    // Every row the table lists, in its order: the car, its lap and per section its time, delta and rank.
    const ResultTable &table = m_analysis.table();
    QStringList titles{QStringLiteral("Pos"),   QStringLiteral("No"),  QStringLiteral("Driver"),
                       QStringLiteral("Class"), QStringLiteral("Lap"), QStringLiteral("Delta"),
                       QStringLiteral("FL-OL")};
    QList<int> fields{table.fieldIndex(u"Rank"),      table.fieldIndex(u"No"),
                      table.fieldIndex(u"Driver"),    table.fieldIndex(u"Class"),
                      table.fieldIndex(u"LapTime"),   table.fieldIndex(u"DeltaLap"),
                      table.fieldIndex(u"DeltaFL2OL")};
    for (const SplitAnalysis::SectionFields &section : m_analysis.sections()) {
        titles << section.name << QStringLiteral("Delta") << QStringLiteral("SR");
        fields << section.value << section.delta << section.rank;
    }
    const double ticksPerSecond = 1000.0 * std::max(LiveSessionInfo.TicksPerMs, 1);
    GridModel &shown = grid();
    GridUpdate update(shown);
    shown.setColumnCount(int(titles.size()));
    shown.setRowCount(std::max(table.viewCount() + 1, 2));
    shown.setFixedRows(1);
    shown.setTitles(titles);
    int line = 1;
    for (int row : table.viewRows()) {
        for (int column = 0; column < fields.size(); ++column) {
            const int field = fields[column];
            QString text;
            if (!table.isNull(row, field)) {
                const bool time = column >= 4 && (column < 7 || (column - 7) % 3 != 2);
                const qint64 value = table.integer(row, field);
                text = !time                    ? table.text(row, field)
                       : value == NoSectionTime ? QString()
                                                : QString::number(value / ticksPerSecond, 'f', 3);
            }
            shown.setCell(column, line, text);
        }
        ++line;
    }
    if (table.viewCount() == 0)
        for (int column = 0; column < fields.size(); ++column)
            shown.setCell(column, 1, {});
}
