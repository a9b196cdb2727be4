/*
 * Builds the Track Editor page and carries its edits into the global Track, the session's track
 * length and the line-name globals. tabTrackEditorShow is the centre: it refills the controls from
 * that state, and most commands change the model and then call it, so text typed but not yet saved
 * is lost whenever it runs. Commands that alter the section list also go through rebuildAndStore,
 * which rebuilds the sections before writing them out. The grids are addressed with row 0 as the
 * title, while lists of rows start at 0, hence the steps of one between them.
 */
#include "setup/editor/TrackEditorTab.h"

#include "common/NumberText.h"
#include "feed/TTimeGear.h"
#include "feed/TrackDefinitionServices.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/TextLog.h"
#include "session/LineCrossing.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"
#include "session/TrackValidity.h"
#include "setup/editor/SetupFields.h"
#include "setup/editor/TfrmSetup.h"
#include "setup/trackdef/MapPoints.h"
#include "setup/trackdef/TrackSectionEdits.h"
#include "storage/SessionDatabase.h"
#include "storage/TrackSessionStore.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Track lengths are held in miles, and this factor is used only for the length edit of a metric
// session: 2.5 miles are shown as 4.0234 km.
constexpr double KilometresPerMile = 1.609344;
// Already framed by commas, the form that FramedTowList gives on Save.
const QString DefaultTowList = QStringLiteral(",SF,SFT,T1,T1T,BS,T3,T3T,FS,");
const QString TimelineTitle = QStringLiteral("Add/Edit Timeline");

// The edit is created without a parent; adding it to the form hands it to the widget that owns the
// layout. The object name matters beyond styling, as edtMaxTrackTime is looked up in the setup
// fields by it.
QLineEdit *labeledEdit(QFormLayout *form, const char *name, const char *label)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

void fillGrid(GridModel &grid, const QStringList &titles, const GridRows &rows)
{
    GridUpdate update(grid);
    grid.setColumnCount(int(titles.size()));
    // A grid always has a data row, empty when there is nothing to list.
    grid.setRowCount(std::max(int(rows.size()) + 1, 2));
    grid.setTitles(titles);
    // Clears the first data row, so that an empty list leaves no text of an earlier filling in it.
    grid.clearRow(1);
    // Data row r goes to grid row r + 1, below the titles: three rows make a grid of four.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setCell(c, r + 1, rows[r][c]);
}

// QString::number writes a point whatever the locale, so the point is exchanged for the separator
// the program uses. Fifteen significant digits keep a proposed distance practically unchanged when
// it is accepted as it stands.
QString numberText(double value)
{
    return QString::number(value, 'g', 15).replace(u'.', FormatSettings::decimalSeparator());
}

// Also false while there is no TimeGear, so a caller that must tell "off" from "no feed object"
// has to test TimeGear itself.
bool isFeedTrackOptionOn()
{
    return TimeGear && TimeGear->OptionBoxes.isChecked(FeedOption::Track);
}

} // namespace

TrackEditorTab::TrackEditorTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabTrackEditor"), QStringLiteral("Track Editor"))
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createTrackEdits());
    auto *right = new QVBoxLayout;
    right->addWidget(createGrids(), 1);
    right->addWidget(createCommands());
    layout->addLayout(right, 1);
    // With this policy Qt delivers right clicks to the page as ordinary mouse presses, which
    // eventFilter needs for its Shift+Ctrl click.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The page filters its own events too, so one eventFilter serves the page, the tow edit and
    // the timeline grid.
    installEventFilter(this);
}

TrackEditorTab::~TrackEditorTab() = default;

QWidget *TrackEditorTab::createTrackEdits()
{
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    edtTrackName = labeledEdit(form, "edtTrackName", "Name");
    edtTrackVenue = labeledEdit(form, "edtTrackVenue", "Venue");
    edtTrackName->setReadOnly(true);
    edtTrackVenue->setReadOnly(true);
    edtTrackLength = labeledEdit(form, "edtTrackLength", "Length (miles)");
    // The label is kept because its caption changes between miles and kilometres with the session.
    labTrackLength = qobject_cast<QLabel *>(form->labelForField(edtTrackLength));
    edtMaxTrackTime = labeledEdit(form, "edtMaxTrackTime", "Max Track Time");
    edtTowTimeLines = labeledEdit(form, "edtTowTimeLines", "Tow Timelines");
    edtTowTimeLines->installEventFilter(this);

    auto *lines = new QGroupBox(QStringLiteral("Control Lines"), panel);
    auto *lineForm = new QFormLayout(lines);
    edtControlLine = labeledEdit(lineForm, "edtControlLine", "Finish (SF)");
    edtPitControlLine = labeledEdit(lineForm, "edtPitControlLine", "Pit (SFP)");
    edtStartLine = labeledEdit(lineForm, "edtStartLine", "Start (SF)");
    edtBlendLine = labeledEdit(lineForm, "edtBlendLine", "Blend Pit");
    edtBlendTrack = labeledEdit(lineForm, "edtBlendTrack", "Blend Track");
    edtStintStart = labeledEdit(lineForm, "edtStintStart", "Stint Start");
    edtStintEnd = labeledEdit(lineForm, "edtStintEnd", "Stint End");
    edtPitInCommit = labeledEdit(lineForm, "edtPitInCommit", "Pit In Commit");
    form->addRow(lines);

    auto *special = new QGroupBox(QStringLiteral("Special Sections"), panel);
    auto *specialForm = new QFormLayout(special);
    edtPitLane = labeledEdit(specialForm, "edtPitLane", "Pit Lane");
    edtInLap = labeledEdit(specialForm, "edtInLap", "In Lap");
    edtOutLap = labeledEdit(specialForm, "edtOutLap", "Out Lap");
    form->addRow(special);

    auto *units = new QGroupBox(QStringLiteral("Units"), panel);
    units->setObjectName(QStringLiteral("rdoUnits"));
    auto *unitRow = new QHBoxLayout(units);
    // The captions must stand in the order of DistanceUnit: unit() turns the position of the
    // checked button straight into the enum, so "inches" at position 1 is DistanceUnit::Inches.
    for (const char *caption : {"metres", "inches", "miles"}) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), units);
        rdoUnits.append(button);
        unitRow->addWidget(button);
        // Only a click by the user emits clicked; the setChecked calls in this class do not cause
        // a refresh through this connection.
        connect(button, &QRadioButton::clicked, this, &TrackEditorTab::tabTrackEditorShow);
    }
    rdoUnits[int(DistanceUnit::Inches)]->setChecked(true);
    form->addRow(units);
    return panel;
}

QWidget *TrackEditorTab::createGrids()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setSpacing(10);
    // Both models start with two rows, the title and one blank data row, the same minimum that
    // fillGrid keeps.
    timelines = new GridModel(TimelineColumnCount, 2, this);
    sections = new GridModel(SectionColumnCount, 2, this);
    for (GridModel *grid : {timelines, sections}) {
        grid->setEditable(true);
        grid->setFixedRows(1);
    }
    sgdTimeLines = new StringGridView(*timelines, panel);
    sgdTimeLines->setObjectName(QStringLiteral("sgdTimeLines"));
    sgdSections = new StringGridView(*sections, panel);
    sgdSections->setObjectName(QStringLiteral("sgdSections"));
    // Typing edits a cell; a double click on the timelines adds or edits a timeline.
    sgdTimeLines->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    sgdSections->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    row->addWidget(sgdTimeLines, 2);
    row->addWidget(sgdSections, 5);

    // The pressed row is remembered for timelineKey, which acts on it when Enter or Delete is
    // released later.
    connect(sgdTimeLines, &StringGridView::cellPressed, this,
            [this](const GridClick &click) { TimelineRow = click.row; });
    connect(sgdTimeLines, &QAbstractItemView::doubleClicked, this, [this] { addTimeLine(); });
    sgdTimeLines->installEventFilter(this);
    connect(sgdSections, &StringGridView::cellPressed, this, [this](const GridClick &click) {
        // The row is set before the menu opens, so Delete Section and Disable Section act on the
        // section under the right click. The menu is created further down, but this runs only once
        // the page is in use.
        ActiveRow = click.row;
        if (click.button == Qt::RightButton)
            ppmTrackEditor->popup(click.position);
    });

    ppmTrackEditor = new QMenu(this);
    ppmTrackEditor->setObjectName(QStringLiteral("ppmTrackEditor"));
    mnuHideDisabledSections = ppmTrackEditor->addAction(QStringLiteral("Hide Disabled"));
    mnuHideDisabledSections->setObjectName(QStringLiteral("mnuHideDisabledSections"));
    mnuHideDisabledSections->setCheckable(true);
    // Toggling refills both grids: the one setting hides inactive timelines as well as inactive
    // sections.
    connect(mnuHideDisabledSections, &QAction::toggled, this, &TrackEditorTab::tabTrackEditorShow);
    // Gives each menu entry its object name and ties it to a handler without arguments. The
    // entries rely on ActiveRow where they need a section.
    const auto item = [this](const char *name, const char *caption, void (TrackEditorTab::*handler)()) {
        QAction *action = ppmTrackEditor->addAction(QString::fromUtf8(caption), this, handler);
        action->setObjectName(QLatin1String(name));
    };
    item("mnuTrackDeleteSection", "Delete Section", &TrackEditorTab::deleteSection);
    item("DisableSection", "Disable Section", &TrackEditorTab::DisableSectionClick);
    item("mnuApplyTimelinetoSections", "Apply Timeline to Sections",
         &TrackEditorTab::ApplyTimelinetoSections);
    item("mnuRenameTrack", "Reset Track", &TrackEditorTab::mnuResetTrackClick);
    item("mnuResetTimelineStatus", "Reset Timeline Status", &TrackEditorTab::mnuResetTimelineStatusClick);
    item("mnuValidateLinesandSections1", "Validate Lines and Sections",
         &TrackEditorTab::mnuValidateLinesandSections1Click);
    return panel;
}

QWidget *TrackEditorTab::createCommands()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    const auto button = [&](const char *name, const char *caption, void (TrackEditorTab::*handler)()) {
        auto *made = new QPushButton(QString::fromUtf8(caption), panel);
        made->setObjectName(QLatin1String(name));
        connect(made, &QPushButton::clicked, this, handler);
        row->addWidget(made);
        return made;
    };
    btnTrackLoad = button("btnTrackLoad", "Load", &TrackEditorTab::LoadTrackConfiguration);
    btnTrackSave = button("btnTrackSave", "Save", &TrackEditorTab::SaveTrackConfiguration);
    btnAddSection = button("btnAddSection", "Add Section", &TrackEditorTab::AddSection);
    btnRegenerateSectionTImes = button("btnRegenerateSectionTImes", "Regenerate SectionTimes",
                                       &TrackEditorTab::RegenerateSectionTImes);
    ckCustomT = new QCheckBox(QStringLiteral("Custom $T"), panel);
    ckCustomT->setObjectName(QStringLiteral("ckCustomT"));
    ckIgnoreT = new QCheckBox(QStringLiteral("Ignore $T"), panel);
    ckIgnoreT->setObjectName(QStringLiteral("ckIgnoreT"));
    // Stays hidden until the Shift+Ctrl right click in eventFilter, or until a refresh finds the
    // feed's Track option off.
    ckIgnoreT->setVisible(false);
    row->addWidget(ckCustomT);
    row->addWidget(ckIgnoreT);
    row->addStretch();
    connect(ckCustomT, &QCheckBox::clicked, this, &TrackEditorTab::setCustomT);
    // A right click on the box runs setCustomT without toggling it, so the replacement text can be
    // entered again while the box stays checked.
    ckCustomT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ckCustomT, &QWidget::customContextMenuRequested, this, &TrackEditorTab::setCustomT);
    connect(ckIgnoreT, &QCheckBox::clicked, this, &TrackEditorTab::ckIgnoreTClick);
    return panel;
}

// Reacts to three events and then passes each on to the base class, so none of them is swallowed
// here.
bool TrackEditorTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The hidden Ignore $T box, for those who know where to click.
        if (mouse->button() == Qt::RightButton &&
            mouse->modifiers().testFlags(Qt::ShiftModifier | Qt::ControlModifier)) {
            ckIgnoreT->setVisible(true);
            ckIgnoreT->setEnabled(true);
        }
    } else if (watched == edtTowTimeLines && event->type() == QEvent::MouseButtonDblClick) {
        // A double click puts the default list in the edit only; TowTimeLines changes on Save.
        edtTowTimeLines->setText(DefaultTowList);
    } else if (watched == sgdTimeLines && event->type() == QEvent::KeyRelease) {
        // The release of the Enter that closed a cell's editor comes here: the typed distance is taken.
        timelineKey(static_cast<QKeyEvent *>(event)->key());
    }
    return SetupPage::eventFilter(watched, event);
}

DistanceUnit TrackEditorTab::unit() const
{
    for (int i = 0; i < rdoUnits.size(); ++i)
        if (rdoUnits[i]->isChecked())
            return DistanceUnit(i);
    // Reached only if no button is checked; it matches the unit checked when the page is built.
    return DistanceUnit::Inches;
}

// Writes the live state over the controls, so callers must put their edits into the model first.
// The length and unit part comes before the grids because unit() reads the radio buttons while
// they are filled.
void TrackEditorTab::tabTrackEditorShow()
{
    // SectionRows divides by the tick rate, so a rate not yet set is replaced by 1.
    const int ticksPerMs = LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
    edtTrackName->setText(Track.TrackName);
    edtTrackVenue->setText(Track.Venue);
    // A metric session holds the page to metres: a click on inches or miles comes back through
    // this method, which checks metres again before the grids are filled.
    if (LiveSessionInfo.Metric) {
        edtTrackLength->setText(QString::number(LiveSessionInfo.TrackLength * KilometresPerMile, 'f', 4)
                                    .replace(u'.', FormatSettings::decimalSeparator()));
        labTrackLength->setText(QStringLiteral("Track Length (km)"));
        const QSignalBlocker blocker(rdoUnits[int(DistanceUnit::Metres)]);
        rdoUnits[int(DistanceUnit::Metres)]->setChecked(true);
    } else {
        edtTrackLength->setText(QString::number(LiveSessionInfo.TrackLength, 'f', 4)
                                    .replace(u'.', FormatSettings::decimalSeparator()));
        labTrackLength->setText(QStringLiteral("Track Length (miles)"));
    }
    edtControlLine->setText(Track.ControlLine);
    edtPitControlLine->setText(Track.PitControlLine);
    edtStartLine->setText(Track.StartLine);
    edtBlendLine->setText(BlendLine);
    edtBlendTrack->setText(BlendTrack);
    edtStintStart->setText(StintStartLine);
    edtStintEnd->setText(StintEndLine);
    edtPitInCommit->setText(PitInCommitLine);
    edtPitLane->setText(PitLaneSectionName);
    edtInLap->setText(Track.InLap);
    edtOutLap->setText(Track.OutLap);
    edtTowTimeLines->setText(TowTimeLines);
    // The maximum track time is shown through the shared setup field of that name; when there is
    // no such field the edit keeps its text.
    if (const SetupField *field = FindSetupField(edtMaxTrackTime->objectName()))
        edtMaxTrackTime->setText(FieldText(*field));
    // The box is the inverse of the feed's Track option, so an option that is off shows up as a
    // checked and visible box. Without a TimeGear there is nothing to mirror and the box is left
    // alone.
    if (!isFeedTrackOptionOn() && TimeGear) {
        const QSignalBlocker blocker(ckIgnoreT);
        ckIgnoreT->setChecked(true);
        ckIgnoreT->setVisible(true);
        ckIgnoreT->setEnabled(true);
    }
    {
        const QSignalBlocker blocker(ckCustomT);
        // The box mirrors whether a replacement text exists, not the last click: confirming an
        // empty replacement unchecks it again.
        ckCustomT->setChecked(!CustomTrackInfo.isEmpty());
    }
    const bool hide = mnuHideDisabledSections->isChecked();
    fillGrid(*timelines, TimelineTitles(), TimelineRows(Track, unit(), hide));
    fillGrid(*sections, SectionTitles(), SectionRows(Track, unit(), hide, ticksPerMs));
}

// Copies the grid without its title row, so entry r belongs to grid row r + 1. A row has all
// section columns, and a blank one is included, since ApplySectionRows skips rows without a name.
GridRows TrackEditorTab::sectionRows() const
{
    GridRows rows;
    for (int r = 1; r < sections->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < SectionColumnCount; ++c)
            row.append(sections->cell(c, r));
        rows.append(row);
    }
    return rows;
}

// The order matters: rows are applied first so that new sections exist, the line names come before
// their indexes are looked up, the kinds follow on the same rows, and only then are the sections
// rebuilt and stored. The final refresh shows what the model really took.
void TrackEditorTab::SaveTrackConfiguration()
{
    GridRows rows = sectionRows();
    ApplySectionRows(Track, rows, unit());
    // Copies back the aliases that ApplySectionRows filled in, so an empty ALIAS cell now shows
    // the section's name.
    for (int r = 0; r < rows.size(); ++r)
        sections->setCell(SectionAlias, r + 1, rows[r][SectionAlias]);

    Track.InLap = edtInLap->text();
    Track.OutLap = edtOutLap->text();
    PitLaneSectionName = edtPitLane->text();
    BlendLine = edtBlendLine->text();
    BlendTrack = edtBlendTrack->text();
    StintStartLine = edtStintStart->text();
    StintEndLine = edtStintEnd->text();
    PitInCommitLine = edtPitInCommit->text();

    // Text that is no number leaves the track's length as it was, and the session then receives
    // that old length. In a metric session the text is in kilometres: 8.04672 becomes 5 miles.
    if (const std::optional<double> length = ReadDecimal(edtTrackLength->text()))
        Track.TrackLength = LiveSessionInfo.Metric ? *length / KilometresPerMile : *length;
    LiveSessionInfo.TrackLength = Track.TrackLength;

    Track.StartLine = edtStartLine->text();
    Track.ControlLine = edtControlLine->text();
    Track.PitControlLine = edtPitControlLine->text();
    // A label that is not found gives a negative index, which is raised to 0, so the first
    // timeline stands in for an unknown control line.
    Track.ControlLineIndex = std::max(FindTimeLine(Track, Track.ControlLine), 0);
    Track.PitControlLineIndex = std::max(FindTimeLine(Track, Track.PitControlLine), 0);

    // Uses the rows with the aliases already filled; the raw grid rows would set empty aliases
    // back into the model.
    ApplySectionKinds(Track, rows);
    TowTimeLines = FramedTowList(edtTowTimeLines->text());
    rebuildAndStore();
    tabTrackEditorShow();
}

// Must follow a change to the section list, so that what gets stored is the rebuilt state. The
// track definition goes out through its hook when one is set, then the session database is written
// if it is open.
void TrackEditorTab::rebuildAndStore()
{
    // The rows are stored even when the rebuild failed: the user's corrections are not lost.
    runGuarded(QStringLiteral("BuildTrackSections"), [] { BuildTrackSections(Track); });
    if (const auto &save = MapHooks().saveTrackDefinition)
        save();
    SessionDatabase *database = m_setup.main().sessionDatabase();
    if (database && database->isOpen()) {
        // A failed write is only logged; the track in memory keeps the changes and the caller goes
        // on.
        QString error;
        if (!SaveTrackToSession(database->connection(), &error))
            LogFile().writeError(QStringLiteral("SaveTrackToSession"), error);
    }
}

// After the load hook has run, the refresh replaces whatever was typed in the page. With no hook
// set, the effect is just to go back to the values in memory.
void TrackEditorTab::LoadTrackConfiguration()
{
    if (const auto &load = MapHooks().loadMap)
        load();
    tabTrackEditorShow();
}

// Works on the row last pressed in the timeline grid. Row 0 is the title, and the upper check
// covers a grid that has shrunk since that press.
void TrackEditorTab::timelineKey(int key)
{
    if (TimelineRow <= 0 || TimelineRow >= timelines->rowCount())
        return;
    const QString label = timelines->cell(TimelineLabel, TimelineRow);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int index = FindTimeLine(Track, label);
        // The distance is taken only for a known timeline with a non-empty Track cell and a number
        // in the shown unit. Otherwise the model is untouched and the refresh below puts the old
        // text back.
        if (index >= 0 && !timelines->cell(TimelineTrack, TimelineRow).isEmpty())
            if (const std::optional<double> metres =
                    MetresFromText(timelines->cell(TimelineDistance, TimelineRow), unit()))
                Track.TimeLines[index].LapDistance = *metres;
        tabTrackEditorShow();
    } else if (key == Qt::Key_Delete) {
        // The label was read before the question is asked, so the answer applies to the row that
        // was current then.
        if (Dialogs::current().confirm(QStringLiteral("Delete Timeline?")))
            RemoveTimeline(Track, FindTimeLine(Track, label));
        tabTrackEditorShow();
    }
}

void TrackEditorTab::addTimeLine()
{
    // The view counts its rows without the title, so view row 0 is grid row 1; with no current
    // cell the row is 0 and the label starts empty.
    const int row = sgdTimeLines->currentIndex().isValid() ? sgdTimeLines->currentIndex().row() + 1 : 0;
    QString label = row > 0 ? timelines->cell(TimelineLabel, row) : QString();
    // Looked up before the label can be edited, so typing a new label over an existing one still
    // proposes the distance of the row that was chosen.
    const int existing = FindTimeLine(Track, label);
    Dialogs &dialogs = Dialogs::current();
    label = dialogs.inputBox(TimelineTitle, QStringLiteral("Timeline label"), label).trimmed();
    if (!label.isEmpty()) {
        // The distance is proposed and stored as the model holds it, in metres, whichever unit the
        // grid shows.
        const QString proposed =
            existing >= 0 ? numberText(Track.TimeLines[existing].LapDistance) : QString();
        const double distance =
            ReadDecimal(dialogs.inputBox(TimelineTitle, QStringLiteral("Distance from SF"), proposed))
                .value_or(-1.0);
        if (distance >= 0) {
            // The index is used unchecked, so this call must give a valid one for a new label as
            // well, unlike the plain lookup above.
            const int index = FindTimeLine(Track, label, true);
            TTimeLine &line = Track.TimeLines[index];
            line.Name = label;
            line.TrackLine =
                dialogs
                    .inputBox(TimelineTitle,
                              QStringLiteral("Track Timeline, enter equivalent track timeline name."), label)
                    .trimmed();
            line.LapDistance = distance;
            // A line that names another line as its track equivalent is a pit line: "SFP" with
            // "SF" is one, "T1" with "T1" is not.
            line.Pit = line.TrackLine != line.Name;
        }
    }
    tabTrackEditorShow();
}

// Gives an index into the track's section list, or -1 when the title, a row out of range, a blank
// row or an unknown name is active. Callers must stop on -1.
int TrackEditorTab::activeSection() const
{
    if (ActiveRow < 1 || ActiveRow >= sections->rowCount())
        return -1;
    // By the row's name, not its position: STOPTIME and hidden sections have no row.
    const QString name = sections->cell(SectionName, ActiveRow);
    return name.isEmpty() ? -1 : FindSection(Track, name);
}

// Any result other than Ok counts as a refusal.
bool TrackEditorTab::confirmOk(const QString &text)
{
    return Dialogs::current().message(QString(), text, Dialogs::Icon::Question,
                                      Dialogs::Button::Ok | Dialogs::Button::Cancel) == Dialogs::Button::Ok;
}

void TrackEditorTab::deleteSection()
{
    const int index = activeSection();
    if (index < 0)
        return;
    if (!confirmOk(
            QStringLiteral("Delete Section ") + Track.SectionList[index].Name +
            QStringLiteral("? This will remove the section from all reports, proceed with caution. Not "
                           "recommended during sessions.")))
        return;
    // From here on the index no longer stands for the deleted section. Section times come last,
    // once the reduced list has been rebuilt.
    DeleteSection(Track, index);
    rebuildAndStore();
    tabTrackEditorShow();
    RegenerateSectionTImes();
}

void TrackEditorTab::DisableSectionClick()
{
    const int index = activeSection();
    if (index < 0)
        return;
    if (!confirmOk(QStringLiteral("Deactivate Section ") + Track.SectionList[index].Name +
                   QStringLiteral("? This will deactivate the section.")))
        return;
    // Unlike a deletion, this does not go through rebuildAndStore; the page is only refreshed,
    // where "Hide Disabled" decides whether the section is still listed.
    DisableSection(Track, index);
    tabTrackEditorShow();
}

void TrackEditorTab::ApplyTimelinetoSections()
{
    ApplyTimelineToSections(Track, PitLaneSectionName);
    // The sections are rebuilt from the changed lines before they are shown. This method does not
    // call rebuildAndStore, so Save is the step that stores the result.
    runGuarded(QStringLiteral("BuildTrackSections"), [] { BuildTrackSections(Track); });
    tabTrackEditorShow();
}

void TrackEditorTab::mnuResetTrackClick()
{
    if (Dialogs::current().confirm(QStringLiteral("Clear Track Configuration?")))
        ResetTrack(Track);
}

void TrackEditorTab::mnuResetTimelineStatusClick()
{
    // The answer itself is the new status, so a refusal is no cancel: the call is then made with
    // false.
    SetTimelineStatus(Track, Dialogs::current().confirm(QStringLiteral("Set timeline status to active?")));
    tabTrackEditorShow();
}

void TrackEditorTab::mnuValidateLinesandSections1Click()
{
    // The date is passed as a count of days from 30 December 1899, so that 1 January 1900 would be
    // 2.
    runGuarded(QStringLiteral("ApplyTrackValidity"),
               [] { ApplyTrackValidity(double(QDate(1899, 12, 30).daysTo(QDate::currentDate()))); });
    tabTrackEditorShow();
    if (const auto &fix = ProgramTrackDefinitionServices().FixMap)
        fix();
}

// Asks for name, start and end in turn, and leaving any of the three dialogs without an answer
// ends it before anything is stored. A known name makes it an edit, with the section's present
// labels proposed.
void TrackEditorTab::AddSection()
{
    Dialogs &dialogs = Dialogs::current();
    const std::optional<QString> name =
        dialogs.input(QStringLiteral("Add Section"), QStringLiteral("Section Name"), {});
    if (!name)
        return;
    const int existing = FindSection(Track, *name);
    const QString title =
        (existing >= 0 ? QStringLiteral("Edit Section ") : QStringLiteral("Add Section ")) + *name;
    const std::optional<QString> start = dialogs.input(
        title, QStringLiteral("Start Label"), existing >= 0 ? Track.SectionList[existing].Start : QString());
    if (!start)
        return;
    const std::optional<QString> end = dialogs.input(
        title, QStringLiteral("End Label"), existing >= 0 ? Track.SectionList[existing].End : QString());
    if (!end)
        return;
    MissingTimelines missing = MissingTimelines::None;
    const TSectionData section =
        CustomSection(Track, *name, *start, *end, LiveSessionInfo.TrackLength, &missing);
    // When timelines are missing, only Ignore goes on to store the section; any other answer drops
    // it.
    if (missing != MissingTimelines::None &&
        dialogs.message(title, MissingTimelinesQuestion(missing, *start, *end), Dialogs::Icon::Warning,
                        Dialogs::Button::Cancel | Dialogs::Button::Ignore) != Dialogs::Button::Ignore)
        return;
    StoreCustomSection(Track, section);
    rebuildAndStore();
    tabTrackEditorShow();
    RegenerateSectionTImes();
}

void TrackEditorTab::RegenerateSectionTImes()
{
    // Each car is guarded separately, so a failure with one does not keep the others from being
    // processed.
    for (TCompetitorInfo &car : LiveCompetitors)
        runGuarded(QStringLiteral("RegenerateSectionTimes"), [&car] { ProcessLineCrossing(car, true); });
}

void TrackEditorTab::setCustomT()
{
    if (ckCustomT->isChecked()) {
        // An existing replacement becomes the starting text, so a further edit begins from it
        // rather than from the message last held by the track.
        if (!CustomTrackInfo.isEmpty())
            Track.LastTrackMessage = QString::fromLatin1(CustomTrackInfo);
        const QString current = Track.LastTrackMessage;
        Dialogs &dialogs = Dialogs::current();
        const QString title = QStringLiteral("Over Ride TrackInfo");
        // The text is edited in two parts of at most 255 characters as proposed: a message of 300
        // is offered as 255 and 45. Characters after the first 510 are not offered and so drop out
        // of the replacement.
        const QString first =
            dialogs.inputBox(title, QStringLiteral("Enter replacement $T part 1/2"), current.left(255));
        const QString second =
            dialogs.inputBox(title, QStringLiteral("Enter replacement $T part 2/2"), current.mid(255, 255));
        const QString replacement = first + second;
        // Kept as Latin-1 bytes, so characters outside that set do not survive here, while the
        // hook below receives the text as typed.
        CustomTrackInfo = replacement.toLatin1();
        if (const auto &inject = MapHooks().injectTrackMessage)
            inject(replacement);
    } else {
        // Removes only the replacement; the text already copied to Track.LastTrackMessage stays.
        CustomTrackInfo.clear();
    }
    tabTrackEditorShow();
}

// Box and option are opposites: checking "Ignore $T" turns the feed's Track option off. Without a
// TimeGear the click changes no option.
void TrackEditorTab::ckIgnoreTClick()
{
    if (TimeGear)
        TimeGear->OptionBoxes.setChecked(FeedOption::Track, !ckIgnoreT->isChecked());
}
