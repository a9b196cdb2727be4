#include "SheetComboBox.h"
#include "TfrmExcelInterface.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr int cellLefts[TLapTimeSettings::CellCount] = {232, 288, 344, 408, 464, 504, 552, 608, 651, 694};
constexpr int SheetLeft = 72;
constexpr int CarLeft = 16;
constexpr int SectionLeft = 752;

} // namespace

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
    connect(row.enabled, &QCheckBox::customContextMenuRequested, this,
            [this, box = row.enabled](const QPoint &at) {
                m_activeObject = box;
                m_lapTimesMenu->popup(box->mapToGlobal(at));
            });
    connect(row.enabled, &QCheckBox::toggled, this,
            [this, index](bool on) { m_rows.row(index).enabled = on; });

    row.sheet = new SheetComboBox(m_rowsArea);
    row.sheet->beforeDropDown = [this] { LoadWorkbook(Side::Live); };
    row.sheet->addItems(liveSheetNames());
    row.sheet->move(SheetLeft, top);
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
    for (QWidget *widget : std::initializer_list<QWidget *>{row.enabled, row.sheet})
        widget->show();
    for (QLineEdit *edit : row.cells)
        edit->show();
    for (QLineEdit *edit : row.sections)
        edit->show();
    m_rowsArea->setMinimumSize(SectionLeft + int(row.sections.size()) * boxWidth, top + row.sheet->height());
    m_rowControls.append(row);
}

void TfrmExcelInterface::showRows()
{
    while (m_rowControls.size() > m_rows.size()) {
        const RowControls row = m_rowControls.takeLast();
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
        row.enabled->resize(row.enabled->sizeHint());
        row.enabled->setChecked(data.enabled);
        row.sheet->setEditText(data.sheet);
        for (int c = 0; c < TLapTimeSettings::CellCount; ++c)
            row.cells[c]->setText(data.cells[c]);
        for (int k = 0; k < row.sections.size() && k < data.sectionCells.size(); ++k)
            row.sections[k]->setText(data.sectionCells[k]);
    }
}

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
    AddCarToList(Dialogs::current()
                     .input(QStringLiteral("Add Car to Lap Times Export List"),
                            QStringLiteral("Enter Car Number to add to Lap Times Export List"), QString())
                     .value_or(QString()));
}

void TfrmExcelInterface::mnuAddClassClick()
{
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
    m_rows.deleteRow(index);
    showRows();
}

void TfrmExcelInterface::mnuClearCarListClick()
{
    m_rows.clear();
    showRows();
}

void TfrmExcelInterface::mnuApplySheettoallClick()
{
    m_rows.applyFirstSheetToAll();
    showRows();
}

void TfrmExcelInterface::RefreshLapTimes()
{
    if (!m_refreshRun->start(RefreshLapTimesJob(*this), QStringLiteral("Refresh lap times")))
        setCaption(QStringLiteral("A refresh is running."));
}

bool TfrmExcelInterface::isRefreshing() const
{
    return m_refreshRun->isRunning();
}
