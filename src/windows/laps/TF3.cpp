#include "windows/laps/TF3.h"

#include "common/TimeText.h"
#include "platform/IniFile.h"
#include "session/DisplayView.h"
#include "session/LapEdits.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>

namespace {

struct CheckItem
{
    const char *name;
    const char *caption;
    bool checked;
};

// The options in popup order, with their starting checks.
constexpr CheckItem CheckItems[] = {
    {"mnuSectionAnalysis", "Section Analysis", false},
    {"mnuShowAll", "Show All", true},
    {"mnuSortByLapTimes", "Sort By LapTimes", false},
    {"mnuVsLaps", "Vs. Laps", true},
    {"mnuTOD", "Time Of Day", false},
    {"mnuShowSpeed", "Show as Speed", false},
    {"mnuShowAverages", "Show Averages", true},
    {"mnuTowFilter", "Tow Filter", false},
    {"mnuHighlightTow", "Highlight Tow Laps", false},
    {"mnuHighlightP2PLaps", "Highlight P2P Laps", false},
    {"mnuStintAverages", "Stint Averages", false},
    {"mnusnn", "1/100th (s.nn)", false},
    {"mnuCarColorRows", "Car Color Rows", false},
    {"mnuAutoSize", "Auto Size", false},
    {"mnuExcludeSlowLaps", "Exclude Slow Laps", false},
    {"mnuExcludeShortStint", "Exclude Short Stint", false},
    {"mnuExcludeOtherClasses", "Exclude Other Classes", false},
    {"mnuManualUpdate", "Manual Update", false},
};

} // namespace

TF3::TF3(TfrmMain &)
    : LapWindow(LapWindowRowOf(LapWindowKind::F3))
{
    for (const CheckItem &check : CheckItems)
        addCheckItem(QString::fromLatin1(check.name), QString::fromLatin1(check.caption), check.checked);
    QAction *otherClasses = item(QStringLiteral("mnuExcludeOtherClasses"));
    otherClasses->setVisible(false);
    otherClasses->setEnabled(false);
    gridView()->setStyler([this](const GridModel &grid, int column, int row) {
        return LapTimesCellStyle(grid, column, row, m_paint);
    });
}

bool TF3::checked(const char *name) const
{
    const QAction *action = item(QString::fromLatin1(name));
    return action && action->isChecked();
}

LapTimesOptions TF3::options() const
{
    LapTimesOptions options;
    options.sectionAnalysis = checked("mnuSectionAnalysis");
    options.showAll = checked("mnuShowAll");
    options.sortByLapTimes = checked("mnuSortByLapTimes");
    options.vsLaps = checked("mnuVsLaps");
    options.timeOfDay = checked("mnuTOD");
    options.showSpeed = checked("mnuShowSpeed");
    options.hundredths = checked("mnusnn");
    options.showAverages = checked("mnuShowAverages");
    options.towFilter = checked("mnuTowFilter");
    options.highlightTow = checked("mnuHighlightTow");
    options.stintAverages = checked("mnuStintAverages");
    options.excludeSlowLaps = checked("mnuExcludeSlowLaps");
    options.excludeShortStint = checked("mnuExcludeShortStint");
    options.minStintLaps = MinStintLaps;
    options.selectedSection = SelectedSectionIndex;
    return options;
}

void TF3::displayChanged(DisplayChanges changes)
{
    if (changes & (DisplayChange::LapEdits | DisplayChange::SessionCleared))
        m_matrix.rebuild();
    if (changes & DisplayChange::SessionCleared)
        sessionCleared();
    if ((changes & DisplayChange::CheckMarks) ||
        ((changes & (DisplayChange::ChartWindows | DisplayChange::LapEdits)) && !checked("mnuManualUpdate")))
        requestRefresh();
}

void TF3::refreshLaps(Refresh kind)
{
    if (isDocked() && !isShownToUser())
        return;
    if (kind == Refresh::Rebuild || LapsEdited || m_source != &*DisplayCompetitors) {
        m_matrix.rebuild();
        m_source = &*DisplayCompetitors;
    }
    if (checked("mnuSectionAnalysis"))
        SelectedSectionIndex = FindSection(SelectedSection);
    const qint64 cap = 3599999LL * std::max(1, LiveSessionInfo.TicksPerMs);
    // Switching "Show All" on when nothing would show runs the refresh once more, never nested.
    for (int pass = 0; pass < 2; ++pass) {
        MaxLapTime = RaisedMaxLapTime(TheoreticalBestLap.LapTime, MaxLapTime, cap);
        const LapTimesLayout layout = CurrentLapTimesLayout(options());
        const LapTimesMatrix::Outcome outcome =
            m_matrix.update(*DisplayCompetitors, *DisplayOrder, layout,
                            LapTimesMatrix::CurrentAverageBase(TopLapsToAverage, LapsToAverageFraction));
        TopLapsToAverage = outcome.lapsToAverage.count;
        if (QAction *lapsToAverage = item(QStringLiteral("mnuLapsToAverage")))
            lapsToAverage->setText(outcome.lapsToAverage.caption);
        if (!outcome.wantsShowAll || pass > 0)
            break;
        item(QStringLiteral("mnuShowAll"))->setChecked(true);
    }

    const LapTimesLayout &layout = m_matrix.layout();
    m_paint.paint = LapPaint::fromModel();
    m_paint.towLapColor = TowLapColor;
    m_paint.carColorRows = checked("mnuCarColorRows");
    m_paint.showAverages = layout.options.showAverages;
    m_paint.carRow = layout.carRow();
    m_paint.firstLapRow = layout.firstLapRow();
    // Follow the last rows unless the user scrolled up to read earlier ones.
    const QScrollBar *bar = gridView()->verticalScrollBar();
    const bool followEnd = bar->value() + 5 * grid().defaultRowHeight() >= bar->maximum();
    m_matrix.writeInto(grid());
    if (followEnd)
        gridView()->scrollToBottom();
    if (checked("mnuAutoSize") && !isDocked())
        autoSize();
    setWindowTitle(caption());
}

void TF3::autoSize()
{
    GridModel &shown = grid();
    const QFontMetrics metrics(gridView()->font());
    int width = 0;
    for (int c = 0; c < shown.columnCount(); ++c) {
        const QString widest = c == 0 ? QStringLiteral("TOW DELTA") : m_matrix.widestText(c - 1);
        shown.setColumnWidth(c, metrics.horizontalAdvance(widest) + 5);
        width += shown.columnWidth(c);
    }
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int height = shown.rowCount() * shown.defaultRowHeight() + 100;
    resize(std::min(width + 50, screen.width()), std::min(height, screen.height()));
}

QString TF3::caption() const
{
    const bool sections = checked("mnuSectionAnalysis");
    if (isDocked())
        return sections ? QStringLiteral("F3 - Section Analysis") : QStringLiteral("F3 - Lap Times");
    const TSessionInfo &session = DisplaySessionInfo;
    QString label = u'[' + session.RunName + QStringLiteral(" at ") +
                    SecondsToTimeText(session.ElapsedSeconds, true, 3) + u']';
    if (session.Metric)
        label += QStringLiteral(" METRIC");
    if (!sections)
        return QStringLiteral("F3 - Lap Times per Driver ") + label;
    const QString section =
        SelectedSection.isEmpty() ? QStringLiteral("Please Select Section") : SelectedSection;
    return QStringLiteral("F3 - Section Analysis (") + section + QStringLiteral(") ") + label;
}

void TF3::loadOwnSettings(const IniFile &settings, const QString &section)
{
    TowLapColor = settings.readInteger(section, QStringLiteral("TowLapColor"), TowLapColor);
    LapWindow::loadOwnSettings(settings, section);
}

void TF3::saveOwnSettings(IniFile &settings, const QString &section) const
{
    settings.writeInteger(section, QStringLiteral("TowLapColor"), TowLapColor);
    LapWindow::saveOwnSettings(settings, section);
}
