/*
 * Mirrors the graph window's chart menu as radio groups, check boxes and buttons, with the menu's
 * actions holding the real state. A user's choice is turned into an item name and triggered on the
 * graph through clickChartItem, while tabGraphingShow copies checks and numbers the other way.
 * Radio ids double as indexes into the item name lists, which ties the captions in the constructor
 * to those lists. What is visible is worked out afresh from the graph's items after each sync and
 * each change of analysis type.
 */
#include "setup/editor/GraphingTab.h"

#include "common/NumberText.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"
#include "setup/editor/TfrmSetup.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The position in this list is the id of the radio button, so it must follow the caption order
// given to radioGroup in the constructor. Id 4, for example, is captioned "Lap - Accumulative" and
// triggers mnuLapDiffAnalysis, while id 5, "Lap - by Sections", triggers mnuLapAnalysis.
const QStringList GraphTypeItems = {QStringLiteral("mnuLapTimeAnalysis"),    QStringLiteral("mnuGapAnalysis"),
                                    QStringLiteral("mnuGapOnTrackAnalysis"), QStringLiteral("mnuTowAnalysis"),
                                    QStringLiteral("mnuLapDiffAnalysis"),    QStringLiteral("mnuLapAnalysis"),
                                    QStringLiteral("mnuSectionAnalysis")};
// Paired by position with the "Base Lap" captions in the same way: id 3, "Team Best Lap", stands
// for mnuBaseLapTeamBestLap.
const QStringList BaseLapItems = {
    QStringLiteral("mnuBaseLapBestLap"),        QStringLiteral("mnuBaseLapOptimalLap"),
    QStringLiteral("mnuBaseLapRollingLap"),     QStringLiteral("mnuBaseLapTeamBestLap"),
    QStringLiteral("mnuBaseLapTeamOptimalLap"), QStringLiteral("mnuBaseLapTeamRollingLap"),
    QStringLiteral("mnuBaseLapSpecificLap"),    QStringLiteral("mnuBaseLapZero")};
const QStringList CompareLapItems = {
    QStringLiteral("mnuCompareBestLap"), QStringLiteral("mnuCompareOptimalLap"),
    QStringLiteral("mnuCompareRollingLap"), QStringLiteral("mnuCompareCurrentLap"),
    QStringLiteral("mnuCompareSpecificLap")};
const QStringList GapBaseLapItems = {QStringLiteral("mnuvsLapLeader"), QStringLiteral("mnuvsCurrentLeader"),
                                     QStringLiteral("mnuvsSpecificCar"), QStringLiteral("mnuvsAverageLap")};

} // namespace

GraphingTab::GraphingTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabGraphing"), QStringLiteral("Graphing"))
{
    // Each radioGroup call also fills the button group passed as its last argument, so these calls
    // have to come before the connections below.
    auto *types = radioGroup("rdoGraphType", QStringLiteral("Analysis Type"),
                             {QStringLiteral("Laptime Analysis"), QStringLiteral("Gap Analysis"),
                              QStringLiteral("Gap On Track Analysis"), QStringLiteral("Tow Analysis"),
                              QStringLiteral("Lap - Accumulative"), QStringLiteral("Lap - by Sections"),
                              QStringLiteral("Section Analysis")},
                             m_graphType);
    rdoBaseLap = radioGroup("rdoBaseLap", QStringLiteral("Base Lap"),
                            {QStringLiteral("P1 Best Lap"), QStringLiteral("P1 Optimal Lap"),
                             QStringLiteral("P1 Rolling Lap"), QStringLiteral("Team Best Lap"),
                             QStringLiteral("Team Optimal Lap"), QStringLiteral("Team Rolling Lap"),
                             QStringLiteral("Specific Car/Lap"), QStringLiteral("Zero")},
                            m_baseLap);
    rdoCompareLap =
        radioGroup("rdoCompareLap", QStringLiteral("Compare Lap"),
                   {QStringLiteral("Best Lap"), QStringLiteral("Optimal Lap"), QStringLiteral("Rolling Lap"),
                    QStringLiteral("Current Lap"), QStringLiteral("Specific Lap")},
                   m_compareLap);
    rdoGapAnalysisBaseLap = radioGroup("rdoGapAnalysisBaseLap", QStringLiteral("Gap Analysis Base Lap"),
                                       {QStringLiteral("vs Lap Leader"), QStringLiteral("vs Current Leader"),
                                        QStringLiteral("vs Specific Car"), QStringLiteral("vs Average Lap")},
                                       m_gapBaseLap);
    // The analysis type also changes which controls the page shows.
    connect(m_graphType, &QButtonGroup::idClicked, this, &GraphingTab::SetGraphAnalysisType);
    // The idClicked signal comes from user clicks and not from setChecked, so syncing the page
    // doesn't send choices back to the graph. The name list is copied into the lambda because the
    // pairs being looped over are gone once the constructor ends.
    for (const auto &[group, items] : {std::pair{m_baseLap, BaseLapItems},
                                       {m_compareLap, CompareLapItems},
                                       {m_gapBaseLap, GapBaseLapItems}})
        connect(group, &QButtonGroup::idClicked, this, [this, items = items](int index) {
            if (index >= 0 && index < items.size())
                clickChartItem(items[index]);
        });

    auto *boxes = new QGroupBox(QStringLiteral("Options"), this);
    auto *boxColumn = new QVBoxLayout(boxes);
    // Each row links a box's object name and caption to the graph item it mirrors. A new option
    // needs only a row here, since m_boxes carries the pair on to the sync and to the visibility
    // rules.
    const struct
    {
        const char *name;
        const char *caption;
        const char *item;
    } boxRows[] = {
        {"ckDriverName", "Driver Name", "mnuChartDriverName"},
        {"ckGraphSpeed", "Graph Speed", "mnuGraphAsSpeed"},
        {"ckLeaderOnTop", "Leader On Top", "mnuLeaderOnTop"},
        {"ckLapBehindLeader", "Lap Behind Leader", "mnuLapBehindLeader"},
        {"ckYellowLaps", "Yellow Laps", "mnuYellowLaps"},
        {"ckPitStops", "Pit Stops", "mnuPitStops"},
        {"ckLapStatus", "Lap Status", "mnuLapStatus"},
        {"ckvsTOD", "vs Time Of Day", "mnuvsTimeOfDay"},
        {"ckExcludeTow", "Exclude Tow", "mnuExcludeTow"},
        {"ckSortByTime", "Sort By Time", "mnuSortByLapTimes"},
        {"ckCautionOffSet", "Caution Offset", "mnuCautionOffset"},
    };
    for (const auto &row : boxRows) {
        auto *box = new QCheckBox(QString::fromUtf8(row.caption), boxes);
        box->setObjectName(QLatin1String(row.name));
        boxColumn->addWidget(box);
        const QString item = QLatin1String(row.item);
        m_boxes.append({box, item});
        // "Leader On Top" is shown and synced only.
        if (item != u"mnuLeaderOnTop")
            connect(box, &QCheckBox::clicked, this, [this, item] { clickChartItem(item); });
    }

    auto *numbers = new QFormLayout;
    const auto edit = [this, numbers](const char *name, const QString &caption) {
        auto *created = new QLineEdit(this);
        created->setObjectName(QLatin1String(name));
        created->setMaximumWidth(60);
        numbers->addRow(caption, created);
        return created;
    };
    edtLineWidth = edit("edtLineWidth", QStringLiteral("Line Width"));
    edtPointSize = edit("edtPointSize", QStringLiteral("Point Size"));
    edtMaxLaps = edit("edtMaxLaps", QStringLiteral("Max Laps"));
    // Numbers are sent when the user leaves the edit rather than at each keystroke, so a
    // half-typed value such as the 1 of 15 doesn't reach the graph.
    m_setup.onLeave(edtLineWidth, [this] { edtLineWidthExit(); });
    m_setup.onLeave(edtPointSize, [this] { edtPointSizeExit(); });
    m_setup.onLeave(edtMaxLaps, [this] { edtMaxLapsExit(); });

    auto *buttons = new QGridLayout;
    const struct
    {
        const char *name;
        const char *caption;
        const char *item;
    } buttonRows[] = {
        {"btnAdvancedOptions", "Advanced Options", "mnuChartEditor"},
        {"btnSaveGraphSettings", "Save Settings", "mnuSaveChartSettings"},
        {"btnLoadGraphSettings", "Load Settings", "mnuLoadChartSettings"},
        {"btnPrint", "Print", "mnuPrint"},
        {"btnClearAllCars", "Clear All Cars", "mnuClearAllCars"},
        {"btnSelectAllCars", "Select All Cars", "mnuSelectAllCars"},
        {"btnSelectMyClass", "Select My Class", "mnuMyClass"},
        {"btnAddVirtualCar", "Add Virtual Car", "mnuAddVirtualCar"},
        {"btnSetMinMax", "Set Min/Max", "mnuSetMinMax"},
    };
    // The running index fills the grid three to a row: index 4 lands in row 1, column 1. The nine
    // table rows take grid rows 0 to 2, and the index is left at 9 for the button added after the
    // loop, which therefore starts row 3.
    int index = 0;
    for (const auto &row : buttonRows) {
        auto *button = new QPushButton(QString::fromUtf8(row.caption), this);
        button->setObjectName(QLatin1String(row.name));
        buttons->addWidget(button, index / 3, index % 3);
        ++index;
        const QString item = QLatin1String(row.item);
        connect(button, &QPushButton::clicked, this, [this, item] { clickChartItem(item); });
    }
    // The loop keeps no pointers, so the two buttons that applyVisibility shows and hides are
    // fetched by object name. The names here must match the table.
    btnAddVirtualCar = findChild<QPushButton *>(QStringLiteral("btnAddVirtualCar"));
    btnSetMinMax = findChild<QPushButton *>(QStringLiteral("btnSetMinMax"));
    // This button keeps its connection but is hidden from the start, and applyVisibility doesn't
    // touch it.
    findChild<QPushButton *>(QStringLiteral("btnSelectMyClass"))->hide();
    // Opening the window is a direct call on the graph rather than a menu item, so this button
    // stands outside the table.
    auto *show = new QPushButton(QStringLiteral("Open Window"), this);
    show->setObjectName(QStringLiteral("btnShowGraph"));
    buttons->addWidget(show, index / 3, index % 3);
    connect(show, &QPushButton::clicked, this,
            [this] { m_setup.main().neighbours().graphAnalysis->showWindow(); });

    SectionList = new QListWidget(this);
    SectionList->setObjectName(QStringLiteral("SectionList"));
    connect(SectionList, &QListWidget::itemClicked, this, &GraphingTab::selectSection);

    // The number form and the button grid were created without a parent; adding them to these
    // columns, and the columns to the page's layout, is what gives them an owner.
    auto *left = new QVBoxLayout;
    left->addWidget(types);
    left->addWidget(rdoGapAnalysisBaseLap);
    left->addWidget(SectionList);
    left->addStretch(1);
    auto *middle = new QVBoxLayout;
    middle->addWidget(rdoBaseLap);
    middle->addWidget(rdoCompareLap);
    middle->addLayout(numbers);
    middle->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(boxes);
    right->addLayout(buttons);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addLayout(right);
}

// Builds a titled box with one radio button per caption and hands the new button group back
// through the reference parameter. Ids count from 0 so that an id can index an item name list
// directly, and object names get the same number, as in rdoBaseLap0. The button group belongs to
// the box and is exclusive by default, so one choice replaces another.
QGroupBox *GraphingTab::radioGroup(const char *name, const QString &caption, const QStringList &captions,
                                   QButtonGroup *&buttons)
{
    auto *group = new QGroupBox(caption, this);
    group->setObjectName(QLatin1String(name));
    buttons = new QButtonGroup(group);
    auto *column = new QVBoxLayout(group);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], group);
        radio->setObjectName(QLatin1String(name) + QString::number(i));
        buttons->addButton(radio, i);
        column->addWidget(radio);
    }
    return group;
}

void GraphingTab::clickChartItem(const QString &name) const
{
    // Triggering the action has the effect of picking it from the menu, so the graph's own
    // handlers do the work. A name the graph doesn't know is ignored.
    if (QAction *item = m_setup.main().neighbours().graphAnalysis->chartItem(name))
        item->trigger();
}

void GraphingTab::pageShown()
{
    tabGraphingShow();
}

void GraphingTab::tabGraphingShow()
{
    GraphAnalysisHooks &graph = *m_setup.main().neighbours().graphAnalysis;
    const std::optional<GraphEditorNumbers> numbers = graph.editorNumbers();
    // No numbers means there is nothing to copy, and the early return leaves the boxes, edits,
    // section list and visibility as they were.
    if (!numbers) {
        const QSignalBlocker blocker(m_graphType);
        m_graphType->button(0)->setChecked(true);
        return;
    }
    // Selects the button whose item is checked, taking the first if several are, and falls back to
    // button 0 if none is or the items are missing. With only mnuBaseLapZero checked, the loop
    // stops at 7 and button 7, "Zero", is chosen. Each list must be no longer than its group's
    // captions, or button() would return null.
    const auto syncGroup = [&graph](QButtonGroup *group, const QStringList &items) {
        int chosen = 0;
        for (int i = 0; i < items.size(); ++i)
            if (const QAction *item = graph.chartItem(items[i]); item && item->isChecked()) {
                chosen = i;
                break;
            }
        // Only the group's signals are held back while code makes the choice; the radio buttons
        // themselves still update and repaint.
        const QSignalBlocker blocker(group);
        group->button(chosen)->setChecked(true);
    };
    syncGroup(m_graphType, GraphTypeItems);
    syncGroup(m_baseLap, BaseLapItems);
    syncGroup(m_compareLap, CompareLapItems);
    syncGroup(m_gapBaseLap, GapBaseLapItems);
    edtLineWidth->setText(QString::number(numbers->lineWidth));
    edtPointSize->setText(QString::number(numbers->pointSize));
    edtMaxLaps->setText(QString::number(numbers->maxLaps));
    // A box whose item is missing keeps its present tick here; applyVisibility then hides it,
    // except for the driver name box.
    for (const auto &[box, name] : std::as_const(m_boxes))
        if (const QAction *item = graph.chartItem(name)) {
            const QSignalBlocker blocker(box);
            box->setChecked(item->isChecked());
        }
    fillSections();
    applyVisibility();
}

// Adds a line for each track section not yet listed and ticks the ones the graph has checked.
// Existing lines are kept, so calling this on every show does not build up duplicates.
void GraphingTab::fillSections()
{
    const QMenu *sections =
        m_setup.main().neighbours().graphAnalysis->chartSubmenu(QStringLiteral("mnuSelectSection"));
    for (const TSectionData &section : std::as_const(Track.SectionList)) {
        // The test is case-sensitive and looks anywhere in the type, so a single capital P is
        // enough to leave the section out.
        if (section.Type.contains(u'P'))
            continue;
        // Lines are identified by name alone, so sections sharing a name share one line.
        const QList<QListWidgetItem *> found = SectionList->findItems(section.Name, Qt::MatchExactly);
        QListWidgetItem *line = found.isEmpty() ? nullptr : found.first();
        if (!line) {
            // Passing the list as parent both appends the line and gives the list ownership of it.
            line = new QListWidgetItem(section.Name, SectionList);
            line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
            line->setCheckState(Qt::Unchecked);
        }
        // Without the submenu the names are still listed; only the ticks have no source.
        if (!sections)
            continue;
        for (const QAction *entry : sections->actions())
            if (entry->text() == section.Name && entry->isChecked())
                line->setCheckState(Qt::Checked);
    }
}

// Shows the controls that suit the graph's present state. Some follow whether an item is visible
// in the chart menu, others whether an analysis type is checked. An item that can't be found
// counts as neither, so its control is hidden.
void GraphingTab::applyVisibility()
{
    GraphAnalysisHooks &graph = *m_setup.main().neighbours().graphAnalysis;
    const auto visible = [&graph](const char *name) {
        const QAction *item = graph.chartItem(QLatin1String(name));
        return item && item->isVisible();
    };
    const auto checked = [&graph](const char *name) {
        const QAction *item = graph.chartItem(QLatin1String(name));
        return item && item->isChecked();
    };
    // The driver name box is exempt and keeps its visibility whatever its item says.
    for (const auto &[box, name] : std::as_const(m_boxes))
        if (name != u"mnuChartDriverName") {
            const QAction *item = graph.chartItem(name);
            box->setVisible(item && item->isVisible());
        }
    rdoBaseLap->setVisible(visible("mnuSelectBaseLap"));
    rdoCompareLap->setVisible(visible("mnuSelectLap"));
    // These controls belong to one analysis type, so they follow that type's check mark. With
    // mnuSectionAnalysis checked and mnuGapAnalysis not, the section list is shown while the gap
    // base lap group and the virtual car button are hidden.
    rdoGapAnalysisBaseLap->setVisible(checked("mnuGapAnalysis"));
    btnAddVirtualCar->setVisible(checked("mnuGapAnalysis"));
    SectionList->setVisible(checked("mnuSectionAnalysis"));
    edtMaxLaps->setVisible(visible("mnuMaxLaps"));
    btnSetMinMax->setVisible(visible("mnuSetMinMax"));
}

void GraphingTab::SetGraphAnalysisType(int index)
{
    // The click must come before applyVisibility, which reads the graph's items; in the other
    // order the page would show the controls of the previous type. An index outside the list
    // clicks nothing, but the visibility is still brought up to date.
    if (index >= 0 && index < GraphTypeItems.size())
        clickChartItem(GraphTypeItems[index]);
    applyVisibility();
}

void GraphingTab::selectSection(QListWidgetItem *line)
{
    if (!line)
        return;
    // Clearing every line before ticking the chosen one makes the check boxes act like radio
    // buttons. It also overrides the toggle that a click directly on a check box has already made.
    for (int i = 0; i < SectionList->count(); ++i)
        SectionList->item(i)->setCheckState(Qt::Unchecked);
    line->setCheckState(Qt::Checked);
    SectionList->setCurrentItem(line);
    if (const QMenu *sections =
            m_setup.main().neighbours().graphAnalysis->chartSubmenu(QStringLiteral("mnuSelectSection")))
        for (QAction *entry : sections->actions())
            if (entry->text() == line->text()) {
                // The first entry with the same text is triggered, and returning at once keeps the
                // message below for failure: either there is no submenu or no entry in it has this
                // text.
                entry->trigger();
                return;
            }
    Dialogs::current().showMessage(QStringLiteral("Section not found."));
}

void GraphingTab::edtLineWidthExit()
{
    // Text that yields no number is left in the edit and the graph keeps its width; the next sync
    // writes the graph's value back over it.
    if (const std::optional<qint32> width = ReadInt32(edtLineWidth->text()))
        m_setup.main().neighbours().graphAnalysis->setLineWidth(*width);
}

void GraphingTab::edtPointSizeExit()
{
    if (const std::optional<qint32> size = ReadInt32(edtPointSize->text()))
        m_setup.main().neighbours().graphAnalysis->setPointSize(*size);
}

void GraphingTab::edtMaxLapsExit()
{
    // Follows the same rule as the other two numbers: the graph is told only when the text can be
    // read as a 32-bit integer.
    if (const std::optional<qint32> laps = ReadInt32(edtMaxLaps->text()))
        m_setup.main().neighbours().graphAnalysis->setMaxLapsToGraph(*laps);
}
