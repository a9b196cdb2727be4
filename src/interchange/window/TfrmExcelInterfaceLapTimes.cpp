// The Lap Times page: its header, the rows of the listed cars with their controls, and the popup's commands.
#include "SheetComboBox.h"
#include "TfrmExcelInterface.h"
#include "interchange/LapTimesPopupItems.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The left edges of a row's controls: the car's check box, the sheet list, the cells in their order and the
// first section cell. The header's labels stand over them.
constexpr int CarLeft = 16;
constexpr int SheetLeft = 72;
// Indexed by the TLapTimeSettings cell constants, so the order here must follow theirs. An entry
// left out would be filled with 0 and put that cell at the left border.
constexpr int cellLefts[TLapTimeSettings::CellCount] = {232, 288, 344, 408, 464, 504, 552, 608, 651, 694};
constexpr int SectionLeft = 752;
constexpr int SectionTitleStep = 43;

// The page's header labels: name, caption and left edge.
struct HeaderLabel
{
    const char *name;
    const char *caption;
    int left;
};

// The labels share their left edges with the row controls, so moving a column moves its title too.
// The section titles after the first go by SectionTitleStep: S03 stands at 752 + 2 * 43 = 838.
constexpr HeaderLabel headerLabels[] = {
    {"labCarNr", "Car #", CarLeft},
    {"labSheet", "Sheet", SheetLeft},
    {"labCarNrCell", "Car", cellLefts[TLapTimeSettings::CarNrCell]},
    {"labLap", "Lap", cellLefts[TLapTimeSettings::LapCell]},
    {"labLapTime", "Laptime", cellLefts[TLapTimeSettings::LapTimeCell]},
    {"labFlag", "Flag", cellLefts[TLapTimeSettings::FlagCell]},
    {"labSF", "SF", cellLefts[TLapTimeSettings::CrossingCell]},
    {"labDriver", "Driver", cellLefts[TLapTimeSettings::DriverCell]},
    {"labElapsedTime", "Elapsed", cellLefts[TLapTimeSettings::ElapsedTimeCell]},
    {"labRank", "P", cellLefts[TLapTimeSettings::RankCell]},
    {"labDiff", "Diff", cellLefts[TLapTimeSettings::DiffCell]},
    {"labGap", "Gap", cellLefts[TLapTimeSettings::GapCell]},
    {"labS01", "S01", SectionLeft},
    {"labS02", "S02", SectionLeft + SectionTitleStep},
    {"labS03", "S03", SectionLeft + 2 * SectionTitleStep},
};
constexpr int HeaderTop = 16;
constexpr int HeaderHeight = 13;
// 16 + 13 + 5 = 34, the top margin that keeps the scroll area clear of the header.
constexpr int RowsTop = HeaderTop + HeaderHeight + 5;

} // namespace

// Builds the fixed parts of the page and leaves the rows area empty. showRows fills it later, so
// m_rowsArea has to exist before the first row is shown.
QWidget *TfrmExcelInterface::buildLapTimesPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabLapTimes"));
    for (const HeaderLabel &header : headerLabels) {
        auto *label = new QLabel(QString::fromLatin1(header.caption), page);
        label->setObjectName(QString::fromLatin1(header.name));
        label->setGeometry(header.left, HeaderTop, 60, HeaderHeight);
    }
    // The rows' controls live in an unnamed area under the header, so the settings walk never takes them;
    // it scrolls once the rows run past the page's bottom.
    m_rowsArea = new QWidget;
    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows area grows with the viewport but never shrinks below its minimum size.
    // buildRowControls raises that minimum, and this is what brings up the scroll bars.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_rowsArea);
    auto *layout = new QVBoxLayout(page);
    // The header labels are placed by geometry and are not in the layout, so only this margin
    // keeps the rows from covering them.
    layout->setContentsMargins(0, RowsTop, 0, 0);
    layout->addWidget(scroll);

    m_lapTimesMenu = new QMenu(page);
    m_lapTimesMenu->setObjectName(QStringLiteral("ppmLapTimes"));
    QMenu *menu = m_lapTimesMenu;
    menuItem(menu, "mnuAddCar", QStringLiteral("Add Car"), &TfrmExcelInterface::mnuAddCarClick);
    menuItem(menu, "mnuAddClass", QStringLiteral("Add Class"), &TfrmExcelInterface::mnuAddClassClick);
    menuItem(menu, "mnuAddAllCars", QStringLiteral("Add All Cars"),
             &TfrmExcelInterface::AddAllCarsToLapTimeSettings);
    menu->addSeparator()->setObjectName(QStringLiteral("N1"));
    menuItem(menu, "mnuEditCarNumber", QStringLiteral("Edit Car Number"),
             &TfrmExcelInterface::mnuEditCarNumberClick);
    menuItem(menu, "mnuDeleteCar", QStringLiteral("Delete Car"), &TfrmExcelInterface::mnuDeleteCarClick);
    menuItem(menu, "mnuClearCarList", QStringLiteral("Clear List"),
             &TfrmExcelInterface::mnuClearCarListClick);
    menu->addSeparator()->setObjectName(QStringLiteral("N2"));
    menuItem(menu, "mnuLoadSettings", QStringLiteral("Load Settings"),
             &TfrmExcelInterface::mnuLoadSettingsClick);
    menuItem(menu, "mnuSaveSettings", QStringLiteral("Save Settings"), &TfrmExcelInterface::saveSettingsAs);
    menu->addSeparator()->setObjectName(QStringLiteral("N3"));
    menuItem(menu, "mnuApplySheettoall", QStringLiteral("Apply Sheet to all"),
             &TfrmExcelInterface::mnuApplySheettoallClick);
    menuItem(menu, "mnuAutoPopulateCells", QStringLiteral("Auto Populate Cells"),
             &TfrmExcelInterface::AutoPopulateCells);
    menuItem(menu, "mnuRefreshLapTimes", QStringLiteral("Refresh"), &TfrmExcelInterface::RefreshLapTimes);
    // Deleting and editing need a row, so the two commands show only while a check box is
    // remembered in m_activeObject. The names looked up here must match those given to menuItem
    // above, as the results are used without a null check.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const LapTimesPopupItems items =
            LapTimesPopupItems::forActive(m_activeObject ? LapTimesPopupItems::ActiveControl::CheckBox
                                                         : LapTimesPopupItems::ActiveControl::None);
        findChild<QAction *>(QStringLiteral("mnuDeleteCar"))->setVisible(items.deleteCar);
        findChild<QAction *>(QStringLiteral("mnuEditCarNumber"))->setVisible(items.editCarNumber);
    });
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint &at) { m_lapTimesMenu->popup(page->mapToGlobal(at)); });
    return page;
}

// Appends the controls for one row. The index must equal the current size of m_rowControls,
// because the new set goes to the end and its top is taken from the set before it: a check box 20
// pixels high at top 0 has its bottom at 19, so the next row starts at 20.
void TfrmExcelInterface::buildRowControls(int index)
{
    const TLapTimeSettings &data = m_rows.rows()[index];
    RowControls row;
    // The rows area starts below the header; each row starts at the previous row's check box bottom.
    const int top = index == 0 ? 0 : m_rowControls[index - 1].enabled->geometry().bottom() + 1;
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("XXXXXX"));

    row.enabled = new QCheckBox(data.carNumber, m_rowsArea);
    row.enabled->move(CarLeft, top);
    row.enabled->resize(row.enabled->sizeHint());
    row.enabled->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pointer is copied into the handler, since the local row is gone by the time the box is
    // clicked. activeRow later finds the row through it.
    connect(row.enabled, &QCheckBox::customContextMenuRequested, this,
            [this, box = row.enabled](const QPoint &at) {
                m_activeObject = box;
                m_lapTimesMenu->popup(box->mapToGlobal(at));
            });
    // The handler keeps the index rather than a reference into m_rows, whose elements may move.
    // The index stays right because showRows removes controls from the end.
    connect(row.enabled, &QCheckBox::toggled, this,
            [this, index](bool on) { m_rows.row(index).enabled = on; });

    row.sheet = new SheetComboBox(m_rowsArea);
    row.sheet->beforeDropDown = [this] { LoadWorkbook(Side::Live); };
    row.sheet->addItems(liveSheetNames());
    row.sheet->move(SheetLeft, top);
    // The list ends 8 pixels before the first cell: 232 - 72 - 8 = 152 wide.
    row.sheet->resize(cellLefts[0] - SheetLeft - 8, row.sheet->sizeHint().height());
    connect(row.sheet, &QComboBox::editTextChanged, this,
            [this, index](const QString &text) { m_rows.row(index).sheet = text; });

    for (int c = 0; c < TLapTimeSettings::CellCount; ++c) {
        row.cells[c] = new QLineEdit(m_rowsArea);
        row.cells[c]->setGeometry(cellLefts[c], top, boxWidth, row.sheet->height());
        connect(row.cells[c], &QLineEdit::textChanged, this,
                [this, index, c](const QString &text) { m_rows.row(index).cells[c] = text; });
    }
    for (int k = 0; k < data.sectionCells.size(); ++k) {
        auto *box = new QLineEdit(m_rowsArea);
        box->setGeometry(SectionLeft + k * boxWidth, top, boxWidth, row.sheet->height());
        connect(box, &QLineEdit::textChanged, this,
                [this, index, k](const QString &text) { m_rows.row(index).sectionCells[k] = text; });
        row.sections.append(box);
    }
    // Qt leaves a child hidden when it is created after its parent became visible, so the new
    // controls are shown explicitly.
    for (QWidget *widget : std::initializer_list<QWidget *>{row.enabled, row.sheet})
        widget->show();
    for (QLineEdit *edit : row.cells)
        edit->show();
    for (QLineEdit *edit : row.sections)
        edit->show();
    // The area must reach the last section cell and the bottom of the newest row, or the scroll
    // area would cut them off. With three sections the width is 752 + 3 * boxWidth.
    m_rowsArea->setMinimumSize(SectionLeft + int(row.sections.size()) * boxWidth, top + row.sheet->height());
    m_rowControls.append(row);
}

// Brings the controls in line with m_rows: surplus sets are deleted, missing ones built, then the
// values are copied in. The commands that change m_rows call it afterwards, since the controls do
// not follow the data by themselves.
void TfrmExcelInterface::showRows()
{
    while (m_rowControls.size() > m_rows.size()) {
        const RowControls row = m_rowControls.takeLast();
        // The pointer must be dropped before the box is deleted, or the menu and activeRow would
        // work with a dangling one.
        if (m_activeObject == row.enabled)
            m_activeObject = nullptr;
        delete row.enabled;
        delete row.sheet;
        qDeleteAll(row.cells);
        qDeleteAll(row.sections);
    }
    while (m_rowControls.size() < m_rows.size())
        buildRowControls(int(m_rowControls.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        // Copies: setting a control writes its row back at once.
        const TLapTimeSettings data = m_rows.rows()[i];
        const RowControls &row = m_rowControls[i];
        row.enabled->setText(data.carNumber);
        // A set of controls may now stand for another car, whose longer number needs a wider box.
        row.enabled->resize(row.enabled->sizeHint());
        row.enabled->setChecked(data.enabled);
        row.sheet->setEditText(data.sheet);
        for (int c = 0; c < TLapTimeSettings::CellCount; ++c)
            row.cells[c]->setText(data.cells[c]);
        // The section boxes were counted when the row was built, so both sizes limit the loop in
        // case the settings now hold a different number.
        for (int k = 0; k < row.sections.size() && k < data.sectionCells.size(); ++k)
            row.sections[k]->setText(data.sectionCells[k]);
    }
}

// Returns the row whose check box the popup was opened on, or -1. With m_activeObject null no box
// matches, so the callers treat -1 as nothing to do.
int TfrmExcelInterface::activeRow() const
{
    for (int i = 0; i < m_rowControls.size(); ++i)
        if (m_rowControls[i].enabled == m_activeObject)
            return i;
    return -1;
}

void TfrmExcelInterface::AddCarToList(const QString &carNumber)
{
    if (m_rows.AddCarToList(carNumber, int(Track.SectionList.size())))
        showRows();
}

void TfrmExcelInterface::mnuAddCarClick()
{
    // A cancelled prompt is passed on as an empty car number, and the row list decides whether it
    // makes a row.
    AddCarToList(Dialogs::current()
                     .input(QStringLiteral("Add Car to Lap Times Export List"),
                            QStringLiteral("Enter Car Number to add to Lap Times Export List"), QString())
                     .value_or(QString()));
}

void TfrmExcelInterface::mnuAddClassClick()
{
    // The car in the update field only supplies the suggested class. If it is not found the prompt
    // starts empty and any class can still be typed.
    const qint32 car = FindCompetitor(control<QLineEdit>("edtCarNo")->text().trimmed());
    const std::optional<QString> className =
        Dialogs::current().input(QStringLiteral("Add Cars in Class to Lap Times Export List"),
                                 QStringLiteral("Enter Class Name to add to Lap Times Export List"),
                                 car >= 0 ? LiveCompetitors[car].Class : QString());
    if (!className)
        return;
    for (const QString &number : CarNumbersInClass(*className))
        AddCarToList(number);
}

void TfrmExcelInterface::AddAllCarsToLapTimeSettings()
{
    for (const QString &number : AllCarNumbers())
        AddCarToList(number);
}

void TfrmExcelInterface::mnuEditCarNumberClick()
{
    const int index = activeRow();
    if (index < 0)
        return;
    const std::optional<QString> number =
        Dialogs::current().input(QStringLiteral("Edit Car Number"), QStringLiteral("Enter New Car Number"),
                                 m_rows.rows()[index].carNumber);
    // Only a cancelled prompt stops here. A confirmed text replaces the number while the row keeps
    // its sheet and cells.
    if (!number)
        return;
    m_rows.row(index).carNumber = *number;
    showRows();
}

void TfrmExcelInterface::mnuDeleteCarClick()
{
    const int index = activeRow();
    if (index < 0)
        return;
    // Later rows move up by one while their controls stay. Deleting row 1 of rows 0 to 2 puts the
    // old row 2 into the controls of row 1, and showRows deletes the last set.
    m_rows.deleteRow(index);
    showRows();
}

void TfrmExcelInterface::mnuClearCarListClick()
{
    m_rows.clear();
    // With no rows left this deletes every set of controls and also clears m_activeObject.
    showRows();
}

void TfrmExcelInterface::mnuApplySheettoallClick()
{
    m_rows.applyFirstSheetToAll();
    showRows();
}

void TfrmExcelInterface::RefreshLapTimes()
{
    // The runner refuses a second job while one is running, and the caption then tells the user
    // why nothing started.
    if (!m_refreshRun->start(RefreshLapTimesJob(*this), QStringLiteral("Refresh lap times")))
        setCaption(QStringLiteral("A refresh is running."));
}

bool TfrmExcelInterface::isRefreshing() const
{
    // Two kinds of work count as busy: a job in the runner, and live writes handed over whose
    // outcome has not come back. Testing only the first would let a check submit the same laps
    // again.
    return m_refreshRun->isRunning() || m_liveWrites > 0;
}
