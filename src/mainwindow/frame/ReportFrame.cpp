/*
 * Gives report windows a page to show and the commands to print, save, copy and restyle it. The
 * page is a string grid over m_grid, a data grid over a data set, or a view the subclass hands to
 * setOwnPage(); pageView(), grid() and styler() hide which one it is from printing and the font
 * code. The constructor builds the page and the popup from the options, so a command the options
 * leave out never exists. The font is read from the page's view and saved in the window's section.
 */
#include "mainwindow/frame/ReportFrame.h"

#include "common/FileNames.h"
#include "mainwindow/ReportPrinter.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/results/ResultsPrint.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/DataGridExport.h"
#include "ui/grid/GridExport.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFontMetrics>
#include <QVBoxLayout>

ReportFrame::ReportFrame(const QString &key, const QString &title, const AnalysisTraits &traits,
                         const ReportOptions &options, QWidget *parent)
    : AnalysisWindow(key, title, traits, parent)
    , m_options(options)
{
    auto *content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // With any other page option the layout stays empty here, and setOwnPage() has to supply the
    // view before a command uses pageView().
    if (options.page == ReportPage::Grid) {
        m_gridView = new StringGridView(m_grid);
        m_gridView->setObjectName(QStringLiteral("sgdResults"));
        m_layout->addWidget(m_gridView);
    } else if (options.page == ReportPage::DataSet) {
        m_dataView = new DataGridView;
        m_dataView->setObjectName(QStringLiteral("dbgResults"));
        m_layout->addWidget(m_dataView);
    }
    setWidget(content);

    // The commands call through `this` when they are triggered, so a subclass's override of a
    // virtual one is what runs, although the items are made in this constructor.
    addCommand(QStringLiteral("mnuPrint"), QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P),
               [this] { printWindow(); });
    if (options.copyText)
        addCommand(QStringLiteral("mnuCopytoClipboard"), options.copyTextCaption,
                   QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyText(); });
    addCommand(QStringLiteral("mnuSaveCSV"), QStringLiteral("Save CSV"), QKeySequence(Qt::CTRL | Qt::Key_S),
               [this] { saveCsv(); });
    if (options.copyImage)
        addCommand(QStringLiteral("mnuCopyImageToClipboard"), options.copyImageCaption,
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copyImage(); });
    addCommand(QStringLiteral("mnuRefresh"), QStringLiteral("Refresh"), options.refreshShortcut,
               [this] { refreshFromItem(); });
    addCommand(QStringLiteral("mnuClose"), QStringLiteral("Close"), options.closeShortcut,
               [this] { closeWindow(); });
    if (!options.fontCaption.isEmpty())
        addCommand(QStringLiteral("mnuSetFont"), options.fontCaption, {}, [this] { chooseReportFont(); });
}

ReportFrame::~ReportFrame()
{
    // The page's views read the grid model, a member: they go first, not when the dock widget is torn down.
    delete widget();
}

void ReportFrame::insertAboveGrid(QWidget *panel)
{
    // Inserting at the page's index moves the page down by one, so several panels stand in the
    // order they were added.
    m_layout->insertWidget(m_layout->indexOf(pageView()), panel);
}

void ReportFrame::setOwnPage(QWidget *view, GridModel &grid, CellStyler styler)
{
    // The layout gives the view to the content widget, which deletes it. The grid is only pointed
    // to: it stays the caller's and must live as long as the frame uses it.
    m_ownView = view;
    m_pageGrid = &grid;
    m_ownStyler = std::move(styler);
    m_layout->addWidget(view);
}

QWidget *ReportFrame::pageView() const
{
    if (m_ownView)
        return m_ownView;
    return m_gridView ? static_cast<QWidget *>(m_gridView) : m_dataView;
}

GridModel &ReportFrame::grid()
{
    // The data view's rows are copied into m_grid on each call, so the caller gets the current
    // data and not what an earlier call left behind.
    if (m_dataView)
        m_dataView->fillGrid(m_grid);
    return *m_pageGrid;
}

CellStyler ReportFrame::styler() const
{
    if (m_ownView)
        return m_ownStyler;
    // One of the views has to exist by now: without a grid view or an own view, the data view is
    // used unchecked.
    return m_gridView ? m_gridView->styler() : m_dataView->gridStyler();
}

void ReportFrame::printWindow()
{
    const auto request = [this] {
        return PrintRequest{windowTitle(), LogPath, {}, key() + QStringLiteral(".Print")};
    };
    PrintReport(request, [this] { return report(); });
}

GridReport ReportFrame::report()
{
    const QString title =
        windowTitle() + u' ' +
        ResultsPrintTitle(LiveSessionInfo.EventName, Track.TrackName, QDateTime::currentDateTime());
    const QString heading = TfrmMain::applicationTitle() + QStringLiteral(" - ") + ResultsPrintNotice();
    // The braces evaluate from left to right, so grid() has filled m_grid from a data set before
    // the styler and font are fetched.
    return {grid(), styler(), pageView()->font(), title, heading, ProgramPrintMargins()};
}

void ReportFrame::saveCsv()
{
    const std::optional<QString> fileName = Dialogs::current().saveFile(m_options.csvQuestion);
    // The user cancelled the question: nothing is written or reported.
    if (!fileName)
        return;
    QString error;
    // A data set is written from its own model rather than through m_grid. With no data set yet,
    // `saved` is false while `error` stays empty, so the test below reports nothing.
    const bool saved =
        !m_dataView ? SaveStringGridToCsv(*m_pageGrid, *fileName, u',', &error)
                    : m_dataView->dataSet() && SaveDataSetToCsv(*m_dataView->dataSet(), *fileName, &error);
    if (!saved && !error.isEmpty()) {
        LogFile().writeError(key() + QStringLiteral(".SaveCSV"), error);
        Dialogs::current().showError(*fileName + QStringLiteral(": ") + error);
    }
}

void ReportFrame::copyText()
{
    // A page set with setOwnPage() alone has neither view, so the clipboard stays untouched unless
    // the subclass copies its own text.
    if (m_gridView) {
        m_gridView->copyText(false);
    } else if (QAbstractItemModel *dataSet = m_dataView ? m_dataView->dataSet() : nullptr) {
        // A negative option means the session's own number of decimals; 0 is a real choice and
        // gives none.
        const int decimals = m_options.copyDecimals < 0 ? LiveSessionInfo.Decimals : m_options.copyDecimals;
        QApplication::clipboard()->setText(
            DataGridText(*dataSet, m_dataView->columns(), ShowMinutes, decimals));
    }
}

void ReportFrame::copyImage()
{
    // Takes the page as it is drawn now, without the caption or the panels above it; rows scrolled
    // out of view are not in the picture.
    QApplication::clipboard()->setPixmap(pageView()->grab());
}

void ReportFrame::chooseReportFont()
{
    const std::optional<QFont> chosen = ChooseFont(m_options.fontCaption, pageView()->font());
    if (!chosen)
        return;
    // The font is applied before the refresh, so a refresh() that measures text already works with
    // the new one.
    applyReportFont(*chosen);
    if (m_options.refreshAfterFont)
        refreshNow();
}

void ReportFrame::refreshFromItem()
{
    refreshNow();
}

void ReportFrame::applyReportFont(const QFont &font)
{
    setFont(font);
    // Set on the view itself as well as on the frame, because the page's font is the one that is
    // saved, printed and offered in the font question.
    pageView()->setFont(font);
    if (m_gridView)
        m_grid.setDefaultRowHeight(QFontMetrics(font).height() + 2);
}

void ReportFrame::loadOwnSettings(const IniFile &settings, const QString &section)
{
    // A window without the font item ignores the keys, and a section without "Font" keeps the
    // present font even if it holds a "FontSize".
    if (m_options.fontCaption.isEmpty() || !settings.valueExists(section, QStringLiteral("Font")))
        return;
    QFont font = pageView()->font();
    font.setFamily(settings.readString(section, QStringLiteral("Font"), font.family()));
    // A font sized in pixels reports a point size of -1, which saveOwnSettings() writes as it is.
    // Such a value is skipped here and the present size stays.
    if (const int size = settings.readInteger(section, QStringLiteral("FontSize"), font.pointSize());
        size > 0)
        font.setPointSize(size);
    applyReportFont(font);
}

void ReportFrame::saveOwnSettings(IniFile &settings, const QString &section) const
{
    // The same test as in loadOwnSettings(): the keys are written only where the user can choose
    // the font.
    if (m_options.fontCaption.isEmpty())
        return;
    settings.writeString(section, QStringLiteral("Font"), pageView()->font().family());
    settings.writeInteger(section, QStringLiteral("FontSize"), pageView()->font().pointSize());
}
