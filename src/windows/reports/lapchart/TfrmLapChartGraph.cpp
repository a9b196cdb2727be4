/*
 * Draws chosen cars' positions lap by lap and lets the user add cars, edit their looks, copy and
 * print. Three members carry the state: m_data holds the points, m_looks the title, colour and
 * visibility of each series, and m_doc the chart made from both for the view. m_data and m_looks
 * are matched by index, so whatever adds or clears series must do the same to both. New laps are
 * appended to m_doc by refresh(); other changes go through redraw(), which builds it anew.
 */
#include "windows/reports/lapchart/TfrmLapChartGraph.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/PrintService.h"
#include "ui/widgets/QtChartView.h"
#include "windows/graphs/ChartEditorDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace {

AnalysisTraits lapGraphTraits()
{
    AnalysisTraits traits;
    traits.refreshOn = DisplayChange::ChartWindows;
    traits.restoreVisible = AnalysisTraits::RestoreVisible::Always;
    traits.focusMainOnHide = true;
    return traits;
}

} // namespace

TfrmLapChartGraph::TfrmLapChartGraph(TfrmMain &main)
    : AnalysisWindow(QStringLiteral("frmLapChartGraph"), QStringLiteral("Graph"), lapGraphTraits())
    , m_main(main)
{
    // The view must exist before the redraw() at the end of the constructor, which hands it the
    // first document.
    m_view = new QtChartView;
    m_view->setObjectName(QStringLiteral("DBChart"));
    setWidget(m_view);
    resize(640, 420);
    // Floating, the graph stays above the windows it is read beside; docked, the hint has no effect.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    connect(m_view, &QtChartView::legendClicked, this, [this] { EditChart(); });

    addCommand(QStringLiteral("mnuChartEditor"), QStringLiteral("Chart Editor"), {}, [this] { EditChart(); });
    addCommand(QStringLiteral("mnuAddCar"), QStringLiteral("Add Car"), {}, [this] { AddCar(); });
    addCommand(QStringLiteral("mnuAllCars"), QStringLiteral("Add All Cars"), {}, [this] { AddAllCars(); });
    addCommand(QStringLiteral("mnuClearAll"), QStringLiteral("Clear All"), {}, [this] { ClearAllCars(); });
    addCheckItem(QStringLiteral("mnuExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"), false,
                 [this](bool) { AddAllCars(); })
        ->setVisible(false);
    auto *classes = new QMenu(QStringLiteral("Classes"), popup());
    classes->setObjectName(QStringLiteral("mnuClasses"));
    QAction *allClasses = classes->addAction(QStringLiteral("All Classes"));
    allClasses->setObjectName(QStringLiteral("mnuAllClasses"));
    connect(allClasses, &QAction::triggered, this, [classes, allClasses] {
        for (QAction *one : classes->actions())
            one->setChecked(one != allClasses);
    });
    QAction *classMenu = popup()->addMenu(classes);
    connect(popup(), &QMenu::aboutToShow, this, [classMenu] { classMenu->setVisible(false); });
    addCommand(QStringLiteral("mnuRefresh"), QStringLiteral("Refresh"), {}, [this] { refreshNow(); });
    addCommand(QStringLiteral("mnuPrint"), QStringLiteral("Print"), {}, [this] { printWindow(); });
    // The chart's settings files are not kept: both items stay without an action.
    addCommand(QStringLiteral("mnuSaveChartSettings"), QStringLiteral("Save Settings"), {}, [] {});
    addCommand(QStringLiteral("mnuLoadChartSettings"), QStringLiteral("Load Settings"), {}, [] {});
    addCommand(QStringLiteral("mnuCopyImageToClipboard"), QStringLiteral("Copy Image To Clipboard"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copyImage(); });
    addCommand(QStringLiteral("mnuCopyToClipboard"), QStringLiteral("Copy To Clipboard"),
               QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyText(); });
    // With no cars added yet this shows an empty chart, so the view has a document before the
    // first refresh.
    redraw();
}

void TfrmLapChartGraph::refresh()
{
    // Without an open database there is nothing to read, and the lines already drawn stay.
    SessionDatabase *database = m_main.sessionDatabase();
    if (!database)
        return;
    QString error;
    const qsizetype before = m_data.pointCount();
    // A failed read is logged but does not end the refresh: series read before the failure may
    // have gained points, which the count below reveals.
    if (!m_data.refresh(database->connection(), LiveSessionInfo.SessionCode, &error))
        LogFile().writeError(key() + QStringLiteral(".RefreshChart"), error);
    // Only new laps make the chart worth drawing again, and only they are drawn: the series read only laps
    // beyond their last.
    if (m_data.pointCount() == before)
        return;
    m_view->releasePoints();
    // When the new points cannot be added to the existing document, the chart is built again from
    // all the points held.
    if (AddLapGraphPoints(m_doc, m_data.series()))
        m_view->setDoc(m_doc);
    else
        redraw();
}

void TfrmLapChartGraph::sessionCleared()
{
    // The series read the new session's rows from its first lap on.
    const QList<LapGraphSeries> held = m_data.series();
    m_data.clear();
    // Adding the cars again resets their last lap to -1 and drops their points. Their order is
    // unchanged, so m_looks still fits by index and each car keeps its title and colour.
    for (const LapGraphSeries &series : held)
        m_data.add(series.number, series.classRank);
    redraw();
    AnalysisWindow::sessionCleared();
}

// Builds the document from the points and looks held. Anything present only in the old m_doc is
// lost, so what should last must be in m_data or m_looks.
void TfrmLapChartGraph::redraw()
{
    m_doc = LapGraphDoc(m_data.series(), m_looks, DefaultCarColor);
    m_view->setDoc(m_doc);
}

void TfrmLapChartGraph::AddToLapChart(const QString &number)
{
    const QAction *exclude = item(QStringLiteral("mnuExcludeOtherClasses"));
    // The class option is read at the moment of adding; series already present keep the rank they
    // were added with. Looks are appended only if the car was new, which keeps both lists the same
    // length.
    if (m_data.add(number, exclude && exclude->isChecked())) {
        m_looks.append(LapGraphLooks{});
        if (SessionDatabase *database = m_main.sessionDatabase())
            m_data.refresh(database->connection(), LiveSessionInfo.SessionCode);
    }
    redraw();
}

void TfrmLapChartGraph::AddCar()
{
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Car to add to Lap Chart"), QStringLiteral("Car to Add to Lap Chart"), {});
    // No answer means the dialog was cancelled; an empty answer gives no tokens and adds nothing
    // either.
    if (!answer)
        return;
    for (const QString &car : LapGraphCarTokens(*answer))
        AddToLapChart(car);
}

void TfrmLapChartGraph::AddAllCars()
{
    // Slot 0 is passed over; the results are read from slot 1. Cars already charted are refused by
    // add(), so repeating the command only brings in those still absent.
    for (qsizetype slot = 1; slot < ResultsOrder.size(); ++slot) {
        const qint32 index = ResultsOrder[slot].Index;
        if (LiveCompetitors.isValidIndex(index))
            AddToLapChart(LiveCompetitors[index].Number);
    }
}

void TfrmLapChartGraph::ClearAllCars()
{
    // Data and looks are cleared together, or the next car added would take over the looks of a
    // former one.
    m_data.clear();
    m_looks.clear();
    redraw();
}

void TfrmLapChartGraph::EditChart()
{
    // The editor's result is read back through chart(), so cancelling leaves m_doc and m_looks
    // untouched.
    ChartEditorDialog editor(m_doc, this);
    editor.setWindowTitle(QStringLiteral("Lap Chart Editor"));
    if (editor.exec() != QDialog::Accepted)
        return;
    const ChartDoc edited = editor.chart();
    // Series keep their looks by place; an editor that removed or moved series leaves them as they were.
    if (edited.seriesCount() != m_looks.size())
        return;
    // Only title, colour and visibility are taken over; the document stores visibility the other
    // way round, as transparent. Writing them to m_looks rather than m_doc lets them survive later
    // redraws.
    for (int k = 0; k < edited.seriesCount(); ++k) {
        m_looks[k].title = edited.series(k).title;
        m_looks[k].color = edited.series(k).color;
        m_looks[k].visible = !edited.series(k).transparent;
    }
    redraw();
}

void TfrmLapChartGraph::copyText()
{
    QStringList titles;
    // Titles are collected in series order, as the table pairs them with the series by index.
    for (const LapGraphLooks &look : m_looks)
        titles << look.title;
    const QString text = LapGraphTableText(m_data.series(), titles, LiveSessionInfo.Decimals);
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TfrmLapChartGraph::copyImage()
{
    m_view->copyImage();
}

void TfrmLapChartGraph::printWindow()
{
    PrintService::current().print(
        {windowTitle(), LogPath, QStringLiteral("Lap Chart"), key() + QStringLiteral(".Print")},
        [this](PrintJob &job) { m_view->printPage(job, QMarginsF(15, 22, 15, 22)); });
}
