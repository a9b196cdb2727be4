/*
 * Edits a private copy of a chart in a tabbed dialog. Series edits go straight into m_chart,
 * whereas the title and both axes stay in their input fields until chart() reads them into a
 * further copy. The series list's rows run parallel to m_chart's series, so each reordering or
 * removal refills the list and then selects a row again. m_shown says which series the width box
 * stands for, and signals are blocked while fields are loaded so that loading is not taken for an
 * edit.
 */
#include "windows/graphs/ChartEditorDialog.h"

#include "common/NumberText.h"
#include "platform/Dialogs.h"
#include "ui/grid/CellStyle.h"
#include "windows/graphs/ChartInteraction.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QIcon swatch(TColor color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(ToQColor(color));
    return QIcon(pixmap);
}

} // namespace

// The chart is copied before the body runs, as the pages built here fill their fields from
// m_chart. axisPage() also stores its new widgets in m_left and m_bottom, which chart() reads
// later.
ChartEditorDialog::ChartEditorDialog(const ChartDoc &chart, QWidget *parent)
    : QDialog(parent)
    , m_chart(chart)
{
    setWindowTitle(QStringLiteral("Chart Editor"));
    auto *tabs = new QTabWidget(this);

    auto *chartPage = new QWidget;
    auto *chartForm = new QFormLayout(chartPage);
    m_title = new QPlainTextEdit(m_chart.title.join(u'\n'));
    m_title->setObjectName(QStringLiteral("title"));
    chartForm->addRow(QStringLiteral("Title"), m_title);
    tabs->addTab(chartPage, QStringLiteral("Chart"));
    tabs->addTab(seriesPage(), QStringLiteral("Series"));
    tabs->addTab(axisPage(AxisId::Left, m_left), QStringLiteral("Left Axis"));
    tabs->addTab(axisPage(AxisId::Bottom, m_bottom), QStringLiteral("Bottom Axis"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(420, 360);
}

QWidget *ChartEditorDialog::axisPage(AxisId id, AxisFields &fields)
{
    const ChartAxis &axis = m_chart.axis(id);
    // The range in effect is shown even for an automatic axis, so unticking "Automatic" starts
    // from the numbers now on view.
    const AxisRange shown = EffectiveRange(m_chart, id);
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    const QString prefix = id == AxisId::Left ? QStringLiteral("left") : QStringLiteral("bottom");
    fields.title = new QLineEdit(axis.title);
    fields.automatic = new QCheckBox(QStringLiteral("Automatic"));
    fields.automatic->setChecked(axis.automatic());
    fields.minimum = new QLineEdit(AxisValueText(shown.minimum));
    fields.maximum = new QLineEdit(AxisValueText(shown.maximum));
    fields.title->setObjectName(prefix + QStringLiteral("Title"));
    fields.automatic->setObjectName(prefix + QStringLiteral("Automatic"));
    fields.minimum->setObjectName(prefix + QStringLiteral("Minimum"));
    fields.maximum->setObjectName(prefix + QStringLiteral("Maximum"));
    // Captures a copy of the field pointers, so it must come after the widgets are created; an
    // earlier copy would hold null pointers.
    const auto enableRange = [fields](bool automatic) {
        fields.minimum->setEnabled(!automatic);
        fields.maximum->setEnabled(!automatic);
    };
    // The check box got its state before the connection below existed, so the first enabling is
    // done by hand.
    enableRange(axis.automatic());
    connect(fields.automatic, &QCheckBox::toggled, this, enableRange);
    form->addRow(QStringLiteral("Title"), fields.title);
    form->addRow(fields.automatic);
    form->addRow(QStringLiteral("Minimum"), fields.minimum);
    form->addRow(QStringLiteral("Maximum"), fields.maximum);
    return page;
}

QWidget *ChartEditorDialog::seriesPage()
{
    auto *page = new QWidget;
    m_series = new QListWidget;
    m_series->setObjectName(QStringLiteral("series"));
    m_width = new QSpinBox;
    m_width->setRange(0, 99);
    auto *color = new QPushButton(QStringLiteral("Color..."));
    auto *up = new QPushButton(QStringLiteral("Up"));
    auto *down = new QPushButton(QStringLiteral("Down"));
    auto *remove = new QPushButton(QStringLiteral("Delete"));
    // Selecting a row loads its width through showSelected(); ticking a row or changing the width
    // writes back through takeSelected().
    connect(m_series, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    connect(m_series, &QListWidget::itemChanged, this, [this] { takeSelected(); });
    connect(m_width, &QSpinBox::valueChanged, this, [this] { takeSelected(); });
    connect(color, &QPushButton::clicked, this, &ChartEditorDialog::chooseColor);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(remove, &QPushButton::clicked, this, &ChartEditorDialog::deleteSelected);

    auto *commands = new QVBoxLayout;
    for (QPushButton *button : {color, up, down, remove})
        commands->addWidget(button);
    commands->addWidget(new QLabel(QStringLiteral("Width")));
    commands->addWidget(m_width);
    commands->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_series, 1);
    layout->addLayout(commands);
    fillSeriesList();
    return page;
}

void ChartEditorDialog::fillSeriesList()
{
    // Without the blocker, setFlags() on a new item would fire itemChanged before its check mark
    // is set, and takeSelected() would read it as unticked and hide the series.
    const QSignalBlocker quiet(m_series);
    m_series->clear();
    for (const ChartSeries &series : m_chart.allSeries()) {
        auto *item = new QListWidgetItem(swatch(series.color), series.title, m_series);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(series.transparent ? Qt::Unchecked : Qt::Checked);
    }
    // After a refill a row can stand for another series, so the width box belongs to none until a
    // row is selected.
    m_shown = -1;
}

void ChartEditorDialog::selectSeries(int index)
{
    m_series->setCurrentRow(index);
}

void ChartEditorDialog::showSelected()
{
    // Cleared first, so that with no valid row selected a later change of the width box reaches no
    // series.
    m_shown = -1;
    const int row = m_series->currentRow();
    if (row < 0 || row >= m_chart.seriesCount())
        return;
    const QSignalBlocker quiet(m_width);
    m_width->setValue(m_chart.series(row).width);
    m_shown = row;
}

// Reads every row's check mark, because the signal's item is not passed on, but writes the width
// only to the series in m_shown. Running it with nothing changed does no harm, which matters as a
// new icon set by chooseColor() also fires itemChanged.
void ChartEditorDialog::takeSelected()
{
    for (int i = 0; i < m_chart.seriesCount() && i < m_series->count(); ++i)
        m_chart.series(i).transparent = m_series->item(i)->checkState() != Qt::Checked;
    if (m_shown >= 0 && m_shown < m_chart.seriesCount())
        m_chart.series(m_shown).width = m_width->value();
}

void ChartEditorDialog::moveSelected(int by)
{
    const int from = m_series->currentRow();
    const int to = from + by;
    // The first series cannot go up nor the last one down; with no selection from is -1.
    if (from < 0 || to < 0 || to >= m_chart.seriesCount())
        return;
    // Works on a copy of the series, since m_chart is emptied and filled again from it. With A, B,
    // C and C moved by -1, from is 2 and to is 1, giving A, C, B.
    QList<ChartSeries> order = m_chart.allSeries();
    order.move(from, to);
    m_chart.truncateSeries(0);
    for (const ChartSeries &series : std::as_const(order))
        m_chart.addSeries(series.kind) = series;
    fillSeriesList();
    // The selection follows the moved series, so pressing the button again moves the same one
    // further.
    m_series->setCurrentRow(to);
}

void ChartEditorDialog::deleteSelected()
{
    const int row = m_series->currentRow();
    if (row < 0 || row >= m_chart.seriesCount())
        return;
    if (!Dialogs::current().confirm(QStringLiteral("Delete ") + m_chart.series(row).title + u'?',
                                    QStringLiteral("Chart Editor")))
        return;
    m_chart.removeSeries(row);
    fillSeriesList();
    // The series that moved into the gap is selected next. Deleting row 2 of three leaves two, so
    // row 1 is taken; deleting the only series gives -1, no selection.
    m_series->setCurrentRow(std::min(row, m_chart.seriesCount() - 1));
}

void ChartEditorDialog::chooseColor()
{
    const int row = m_series->currentRow();
    if (row < 0 || row >= m_chart.seriesCount())
        return;
    ChartSeries &series = m_chart.series(row);
    const std::optional<qint32> color = Dialogs::current().chooseColor(series.title, series.color);
    if (!color)
        return;
    series.color = *color;
    m_series->item(row)->setIcon(swatch(series.color));
}

void ChartEditorDialog::applyAxis(ChartDoc &chart, AxisId id, const AxisFields &fields) const
{
    ChartAxis &axis = chart.axis(id);
    axis.title = fields.title->text();
    if (fields.automatic->isChecked()) {
        axis.setAutomatic(true);
        return;
    }
    // Both ends must read as numbers, otherwise the axis keeps the range it had, even an automatic
    // one. The title above is taken in either case.
    const std::optional<double> minimum = ReadDecimal(fields.minimum->text());
    const std::optional<double> maximum = ReadDecimal(fields.maximum->text());
    if (minimum && maximum)
        axis.setMinMax(*minimum, *maximum);
}

ChartDoc ChartEditorDialog::chart() const
{
    // Starts from a fresh copy each time, so calling it leaves the editor's own state unchanged.
    ChartDoc chart = m_chart;
    chart.title = m_title->toPlainText().split(u'\n');
    // Splitting an empty text yields one empty line, which would count as a title line; an empty
    // field must give no lines.
    if (m_title->toPlainText().isEmpty())
        chart.title.clear();
    applyAxis(chart, AxisId::Left, m_left);
    applyAxis(chart, AxisId::Bottom, m_bottom);
    return chart;
}
