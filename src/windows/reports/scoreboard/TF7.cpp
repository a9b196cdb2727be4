#include "windows/reports/scoreboard/TF7.h"

#include "common/DataFolder.h"
#include "input/InputSettings.h"
#include "mainwindow/ClassesSubMenu.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TemplateSettings.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "mainwindow/results/CheckMarks.h"
#include "platform/Dialogs.h"
#include "platform/FieldsFile.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarColors.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/scoreboard/ScoreboardCellPainter.h"
#include "windows/reports/scoreboard/ScoreboardColumnEdit.h"
#include "windows/reports/scoreboard/ScoreboardColumns.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"
#include "windows/reports/scoreboard/ScoreboardPlacement.h"
#include "windows/reports/scoreboard/ScoreboardRefresh.h"
#include "windows/reports/scoreboard/ScoreboardSort.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

namespace {

constexpr TColor Silver = 0x00C0C0C0;
constexpr TColor Green = 0x00008000;
constexpr TColor Olive = 0x00008080;

AnalysisTraits scoreboardTraits()
{
    AnalysisTraits traits;
    traits.refreshOn = DisplayChange::Scoreboard | DisplayChange::Options | DisplayChange::CheckMarks |
                       DisplayChange::TeamCar;
    traits.close = AnalysisTraits::Close::HideWhenFloating;
    traits.saveOnHide = true;
    traits.focusMainOnHide = true;
    return traits;
}

ReportOptions scoreboardReport()
{
    ReportOptions options;
    options.page = ReportPage::Own;
    options.csvQuestion.folder = LogPath;
    options.copyImage = false;
    options.fontCaption = QStringLiteral("Results Font");
    return options;
}

TColor labelColor(PanelLabel label)
{
    switch (label) {
    case PanelLabel::labGreenTime:
    case PanelLabel::valGreenTime:
        return Green;
    case PanelLabel::labYellowTime:
    case PanelLabel::valYellowTime:
    case PanelLabel::labYellowPeriods:
    case PanelLabel::valYellowPeriods:
        return Olive;
    case PanelLabel::labTimeToGo:
        return clBlack;
    default:
        return int(label) % 2 == 0 ? Silver : clBlack;
    }
}

const char *const LabelNames[PanelLabelCount] = {
    "labSession",    "valSession",    "labSessionTime",   "valSessionTime",
    "labTimeToGo",   "valTimeToGo",   "labGreenTime",     "valGreenTime",
    "labYellowTime", "valYellowTime", "labYellowPeriods", "valYellowPeriods",
    "labTimeOfDay",  "valTimeOfDay",  "labTotalLaps",     "valTotalLaps"};

} // namespace

TF7::TF7(TfrmMain &main)
    : ReportFrame(QStringLiteral("F7"), QStringLiteral("F7 - Scoreboard"), scoreboardTraits(),
                  scoreboardReport())
    , m_main(main)
{
    AddScoreboardFields(ScoreboardTable);
    QFont boardFont(QStringLiteral("Tahoma"));
    boardFont.setPointSize(8);
    setFont(boardFont);
    m_sessionFont = QFont(QStringLiteral("Tahoma"));
    m_sessionFont.setPointSize(13);
    buildPage();
    addMenu();
    loadLogos();
    resize(940, 742);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    InitColumns();
}

TF7::~TF7() = default;

void TF7::buildPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pnlPage"));
    m_results.setColumnCount(1);
    m_results.setRowCount(2);
    m_results.setFixedRows(1);
    m_results2.setRowCount(2);
    m_results2.setFixedRows(1);
    sgdResults = new StringGridView(m_results, page);
    sgdResults->setObjectName(QStringLiteral("sgdResults"));
    sgdResults2 = new StringGridView(m_results2, page);
    sgdResults2->setObjectName(QStringLiteral("sgdResults2"));
    sgdResults2->hide();
    for (StringGridView *view : {sgdResults, sgdResults2}) {
        view->setStyler(
            [this](const GridModel &grid, int column, int row) { return cellStyle(grid, column, row); });
        GridModel *grid = &view->grid();
        view->setCellPainter([this, grid](QPainter &painter, const QRect &rect, const QFont &font, int column,
                                          int row) { paintCell(*grid, painter, rect, font, column, row); });
        connect(view, &StringGridView::cellPressed, this, [this, grid](const GridClick &click) {
            ClickedCol = click.column;
            ClickedRow = click.row;
            clickGrid(*grid, click);
        });
        connect(view, &StringGridView::columnMoved, this, [this] { columnSetChanged(); });
        // Widths dragged on the title row survive: the release saves the window's section.
        view->horizontalHeader()->viewport()->installEventFilter(this);
        connect(view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
                [this](int column) { sortByColumn(column); });
        // A data row's time card opens after the click handler returns: the card is a window of its own.
        connect(
            view, &QAbstractItemView::doubleClicked, this,
            [this, grid](const QModelIndex &index) { openTimeCard(*grid, index.row() + 1); },
            Qt::QueuedConnection);
    }

    cbxFieldList = new QComboBox(page);
    cbxFieldList->setObjectName(QStringLiteral("cbxFieldList"));
    cbxFieldList->setEditable(true);
    cbxFieldList->setInsertPolicy(QComboBox::NoInsert);
    cbxFieldList->setMaxVisibleItems(50);
    cbxFieldList->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbxFieldList->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cbxFieldList->hide();
    cbxFieldList->installEventFilter(this);
    connect(cbxFieldList->lineEdit(), &QLineEdit::returnPressed, this, [this] { ChangeField(); });

    pnlSessionInfo = new QWidget(page);
    pnlSessionInfo->setObjectName(QStringLiteral("pnlSessionInfo"));
    pnlSessionInfo->setAutoFillBackground(true);
    QPalette white = pnlSessionInfo->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlSessionInfo->setPalette(white);
    pnlSessionInfo->installEventFilter(this);
    for (int i = 0; i < PanelLabelCount; ++i) {
        m_labels[i] = new QLabel(pnlSessionInfo);
        m_labels[i]->setObjectName(QString::fromLatin1(LabelNames[i]));
        m_labels[i]->setAlignment(Qt::AlignCenter);
    }
    imgLogo1 = new QLabel(pnlSessionInfo);
    imgLogo1->setObjectName(QStringLiteral("imgLogo1"));
    imgLogo2 = new QLabel(pnlSessionInfo);
    imgLogo2->setObjectName(QStringLiteral("imgLogo2"));
    imgLogo1->installEventFilter(this);
    imgLogo2->installEventFilter(this);
    imgFlag = new QLabel(pnlSessionInfo);
    imgFlag->setObjectName(QStringLiteral("imgFlag"));
    styleLabels();
    page->installEventFilter(this);
    setOwnPage(page, m_results,
               [this](const GridModel &grid, int column, int row) { return cellStyle(grid, column, row); });
}

void TF7::addMenu()
{
    const auto rebuild = [this](bool) { applyOptions(); };
    addCommand(QStringLiteral("mnuEditColumn"), QStringLiteral("Edit Column"), {}, [this] { EditColumn(); });
    addCommand(QStringLiteral("mnuAddColumn"), QStringLiteral("Insert Column"), {},
               [this] { InsertColumn(); });
    addCommand(QStringLiteral("mnuDeleteColumn"), QStringLiteral("Delete Column"), {},
               [this] { DeleteColumn(); });
    addCommand(QStringLiteral("mnuFullScreen"), QStringLiteral("Full Screen"), {},
               [this] { mnuFullScreenClick(); });
    addCommand(QStringLiteral("mnuSessionFont"), QStringLiteral("Session Font"), {},
               [this] { setSessionFont(); });
    addCommand(QStringLiteral("mnuTopRow"), QStringLiteral("TopRow"), {}, [this] { mnuTopRowClick(); });
    addCommand(QStringLiteral("mnuApplyToAll"), QStringLiteral("Apply To All"), {},
               [this] { mnuApplyToAllClick(); });
    addCommand(QStringLiteral("mnuBackgroundColor"), QStringLiteral("Background Color"), {},
               [this] { mnuBackgroundColorClick(); });
    addCommand(QStringLiteral("mnuSaveFields"), QStringLiteral("Save Fields"), {},
               [this] { SaveFields(true); });
    addCommand(QStringLiteral("mnuLoadFields"), QStringLiteral("Load Fields"), {}, [this] { LoadFields(); });
    addCommand(QStringLiteral("mnuCopyFieldsfromSessionResults"),
               QStringLiteral("Copy Fields from Session Results"), {},
               [this] { CopyFieldsfromSessionResults(); });
    addCheckItem(QStringLiteral("mnuAutoDisplayMode"), QStringLiteral("Auto Display Mode"), true, rebuild);
    addCheckItem(QStringLiteral("mnuAutosize"), QStringLiteral("Autosize"), false, rebuild);
    addCheckItem(QStringLiteral("mnuShowAll"), QStringLiteral("Show All Cars"), true, rebuild);
    addCheckItem(QStringLiteral("mnuShadeRows"), QStringLiteral("Shade Rows"), true, rebuild);
    addCheckItem(QStringLiteral("mnuGridBorders"), QStringLiteral("Grid borders"), false, rebuild);
    addCheckItem(QStringLiteral("mnuHideBorders"), QStringLiteral("Hide Borders"), false, rebuild);
    addCheckItem(QStringLiteral("mnuShowSpeed"), QStringLiteral("ShowAsSpeed"), false, rebuild);
    addCheckItem(QStringLiteral("mnuExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"), false,
                 [this](bool) { UpdateMenuItem(item(QStringLiteral("mnuExcludeOtherClasses"))); });
    mnuClasses = new QMenu(QStringLiteral("Classes"), popup());
    mnuAllClasses = mnuClasses->addAction(QStringLiteral("All"));
    mnuAllClasses->setObjectName(QStringLiteral("mnuAllClasses"));
    mnuAllClasses->setCheckable(true);
    connect(mnuAllClasses, &QAction::triggered, this, [this] { UpdateMenuItem(mnuAllClasses); });
    popup()->addMenu(mnuClasses)->setObjectName(QStringLiteral("mnuClasses"));
    connect(popup(), &QMenu::aboutToShow, this, [this] { ppmMenuPopup(); });
    addCommand(QStringLiteral("mnuResetColumnWidths"), QStringLiteral("Reset Column Widths"), {},
               [this] { ResetColumns(); });
}

void TF7::applyOptions()
{
    RebuildTable = true;
    applyBorders();
    styleLabels();
}

int TF7::slot() const
{
    return std::max(property("slot").toInt(), 0);
}

QString TF7::windowSection(const QString &section) const
{
    // The frame saves under the window's name ("F7_1"), which is the same section.
    const bool own = section == u"F7" || section == key();
    return own ? QStringLiteral("TimingWindow_%1").arg(slot()) : section;
}

bool TF7::secondGridShown() const
{
    return !sgdResults2->isHidden();
}

// --- The board's look -------------------------------------------------------------------------------------

void TF7::takePaintContext()
{
    ScoreboardPaintContext &paint = m_paint;
    paint.pass = &m_pass;
    paint.sessionStatus = DisplaySessionInfo.SessionStatus;
    paint.now = DisplaySessionInfo.ElapsedSeconds;
    paint.carColumn = CarColumn;
    paint.sortKey = SortKey;
    paint.qualifyingCarNumber = QualifyingCarNumber;
    paint.shadeRows = checked("mnuShadeRows");
    paint.autoDisplayMode = checked("mnuAutoDisplayMode");
    paint.showAsSpeed = checked("mnuShowSpeed");
    paint.rowsToShade = RowsToShade;
    paint.holdTime = HoldTime;
    paint.followedCars = FollowedCars;
    paint.fontColor = clBlack;
    paint.background = m_background;
    paint.shadedRowColor = ShadedRowColor;
    paint.titleColor = TitleColor;
    paint.highlightColor = HighlightColor;
    paint.teamCarColor = TeamCarColor;
    paint.deltaGColor = DeltaGColor;
    paint.alternateTireColor = AlternateTireColor;
    paint.defaultCarColor = DefaultCarColor;
    if (!paint.hasEnginePicture)
        paint.hasEnginePicture = [this](const QString &name) {
            const LogoPicture picture = m_engines.picture(name);
            return picture.exists && !picture.image.isNull();
        };
}

ScoreboardCellLook TF7::decideCell(const GridModel &grid, int column, int row) const
{
    const QString number = CarColumn >= 0 ? grid.cell(CarColumn, row).trimmed() : QString();
    return DecideScoreboardCell(m_paint, grid.title(column), grid.cell(column, row), row, number);
}

CellStyle TF7::cellStyle(const GridModel &grid, int column, int row) const
{
    try {
        return decideCell(grid, column, row).style;
    } catch (const std::exception &) {
        CellStyle plain;
        plain.text = grid.cell(column, row);
        return plain;
    }
}

void TF7::paintCell(const GridModel &grid, QPainter &painter, const QRect &rect, const QFont &font,
                    int column, int row)
{
    // A cell whose decision fails is painted plain; the delegate never sees the error.
    ScoreboardCellLook cell;
    try {
        cell = decideCell(grid, column, row);
    } catch (const std::exception &) {
        cell = {};
        cell.style.text = grid.cell(column, row);
    }
    const QImage engine =
        cell.markers.enginePicture.isEmpty() ? QImage() : m_engines.picture(cell.markers.enginePicture).image;
    PaintScoreboardCell(painter, rect, font, cell, engine);
}

void TF7::styleLabels()
{
    for (int i = 0; i < PanelLabelCount; ++i) {
        QFont font = m_sessionFont;
        font.setBold(PanelLabel(i) == PanelLabel::valSession);
        m_labels[i]->setFont(font);
        m_labels[i]->setStyleSheet(
            QStringLiteral("color: %1").arg(ToQColor(labelColor(PanelLabel(i))).name()));
    }
    pnlSessionInfo->setFont(m_sessionFont);
}

void TF7::applyRowHeights()
{
    const int height = FontTextMetrics(sgdResults->font()).height(QStringLiteral("X")) + RowSpace + 2;
    m_results.setDefaultRowHeight(height);
    m_results2.setDefaultRowHeight(FontTextMetrics(sgdResults2->font()).height(QStringLiteral("X")) +
                                   RowSpace + 2);
}

void TF7::applyReportFont(const QFont &font)
{
    setFont(font);
    sgdResults->setFont(font);
    sgdResults2->setFont(font);
    applyRowHeights();
    AutoSizeScoreboardColumns(m_results, FontTextMetrics(font), secondGridShown() ? &m_results2 : nullptr);
}

void TF7::applyTopRow()
{
    sgdResults->setVerticalScrollBarPolicy(TopRow <= 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    item(QStringLiteral("mnuTopRow"))->setText(QStringLiteral("Top Row [%1]").arg(TopRow));
}

void TF7::applyBorders()
{
    if (isDocked() || !isWindow())
        return;
    const bool hidden = checked("mnuHideBorders") || m_fullScreen;
    if (windowFlags().testFlag(Qt::FramelessWindowHint) == hidden)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, hidden);
    if (shown)
        show();
}

void TF7::loadLogos()
{
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    const auto load = [&](QLabel *logo, const char *key, bool hideWithout) {
        const QString file = settings.readString(QStringLiteral("F7"), QString::fromLatin1(key));
        QImage picture;
        if (!file.isEmpty() && QFileInfo::exists(file) && !picture.load(file))
            LogFile().writeError(QStringLiteral("Scoreboard logo"), file);
        if (!picture.isNull()) {
            logo->setPixmap(QPixmap::fromImage(picture));
            logo->resize(picture.size());
            logo->show();
        } else if (hideWithout) {
            // The program carries no logo of its own to fall back on.
            logo->hide();
        }
    };
    load(imgLogo1, "Logo1", true);
    load(imgLogo2, "Logo2", false);
}

void TF7::chooseLogo(int which)
{
    const QString key = QStringLiteral("Logo%1").arg(which);
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    const std::optional<QString> file =
        Dialogs::current().openFile({QStringLiteral("Logo"),
                                     QStringLiteral("Pictures|*.png;*.bmp;*.jpg|All Files|*.*"),
                                     {},
                                     settings.readString(QStringLiteral("F7"), key),
                                     {}});
    QImage picture;
    // A picture that cannot be read leaves the logo and its key as they were.
    if (file && picture.load(*file)) {
        QLabel *logo = which == 1 ? imgLogo1 : imgLogo2;
        logo->setPixmap(QPixmap::fromImage(picture));
        logo->resize(picture.size());
        logo->show();
        settings.writeString(QStringLiteral("F7"), key, *file);
        ResetSessionInfo();
    }
    if (!settings.flush())
        LogFile().writeError(QStringLiteral("Scoreboard logo"), settings.errorString());
}

void TF7::showFlag(const QString &pictureFile, QChar flag)
{
    if (pictureFile == FlagImageFile)
        return;
    FlagImageFile = pictureFile;
    QImage picture;
    const QString path = DataFolder + pictureFile;
    if (!QFileInfo::exists(path) || !picture.load(path))
        picture = BuiltInFlagPicture(flag);
    imgFlag->setPixmap(QPixmap::fromImage(picture));
    imgFlag->resize(picture.size());
}

void TF7::ResetSessionInfo()
{
    SessionPanelInput input;
    const TSessionInfo &session = DisplaySessionInfo;
    input.runType = session.RunType;
    input.series = session.Series;
    input.oval = Track.Oval;
    input.timeToGoText = session.TimeToGoText;
    input.lapsToGo = session.LapsToGo;
    input.values = m_sessionValues;
    input.logo1 = imgLogo1->isHidden() ? QSize() : imgLogo1->size();
    input.logo2 = imgLogo2->pixmap().isNull() ? QSize() : imgLogo2->size();
    input.flag = imgFlag->size();
    QWidget *page = pnlSessionInfo->parentWidget();
    input.parentWidth = page->width();
    input.clientHeight = page->height();
    const SessionPanelArrangement panel = ArrangeSessionPanel(input, FontTextMetrics(m_sessionFont));
    m_stripLayout = panel.strip;
    for (int i = 0; i < PanelLabelCount; ++i) {
        m_labels[i]->setText(panel.texts[i]);
        m_labels[i]->setGeometry(panel.labels[i]);
        m_labels[i]->setVisible(panel.visible[i]);
    }
    imgLogo1->move(panel.logo1.topLeft());
    imgLogo2->move(panel.logo2.topLeft());
    imgFlag->move(panel.flag.topLeft());
    if (panel.strip) {
        pnlSessionInfo->setGeometry(0, 0, page->width(), panel.panel.height());
        const int top = panel.panel.height();
        const int half = page->width() / 2;
        sgdResults->setGeometry(0, top, half, page->height() - top);
        sgdResults2->setGeometry(half, top, half, page->height() - top);
    } else {
        pnlSessionInfo->setGeometry(0, 0, panel.panel.width(), page->height());
        sgdResults->setGeometry(panel.panel.width(), 0, page->width() - panel.panel.width(), page->height());
    }
}

// --- Columns -----------------------------------------------------------------------------------------------

void TF7::InitColumns()
{
    const TSessionInfo &session = LiveSessionInfo;
    if (checked("mnuAutoDisplayMode")) {
        const bool twoGrids = IsQualifyingLayout(true, session.RunType, session.Series, Track.Oval);
        pnlSessionInfo->show();
        sgdResults2->setVisible(twoGrids);
        const AutoDisplaySession board{session.RunType, session.SessionCode, session.Series, bool(Track.Oval),
                                       session.QLaps};
        const QStringList titles = AutoDisplayTitles(board, DataFolder, m_results.titles(), twoGrids);
        for (GridModel *grid : {&m_results, &m_results2}) {
            GridUpdate update(*grid);
            grid->setColumnCount(int(titles.size()));
            grid->setTitles(titles);
            if (twoGrids)
                for (int row = 1; row < grid->rowCount(); ++row)
                    grid->clearRow(row);
        }
    } else {
        sgdResults2->hide();
        const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
        InitStoredColumns(m_results, settings, windowSection(QStringLiteral("F7")),
                          int(Track.SectionList.size()), DeltaPercentage);
        m_results2.setColumnCount(m_results.columnCount());
        m_results2.setTitles(m_results.titles());
    }
    applyRowHeights();
    AutoSizeScoreboardColumns(m_results, FontTextMetrics(sgdResults->font()),
                              secondGridShown() ? &m_results2 : nullptr);
    ResetSessionInfo();
}

void TF7::ResetColumns()
{
    InitColumns();
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    SaveSettings(settings, QStringLiteral("F7"));
    if (!settings.flush())
        LogFile().writeError(QStringLiteral("Scoreboard settings"), settings.errorString());
}

void TF7::copyColumnsToSecondGrid()
{
    GridUpdate update(m_results2);
    m_results2.setColumnCount(m_results.columnCount());
    m_results2.setTitles(m_results.titles());
    for (int column = 0; column < m_results.columnCount(); ++column)
        m_results2.setColumnWidth(column, m_results.columnWidth(column));
}

void TF7::columnSetChanged()
{
    copyColumnsToSecondGrid();
    SaveFields(false);
    saveToMainSettings();
    CarColumn = m_results.findTitle(QStringLiteral("Nr"));
    sgdResults->viewport()->update();
}

void TF7::EditColumn()
{
    if (ClickedCol < 0 || ClickedCol >= m_results.columnCount())
        return;
    if (cbxFieldList->count() == 0) {
        QStringList fields;
        for (const ResultTable::Field &field : ScoreboardTable.fields())
            fields << field.name;
        cbxFieldList->addItems(ScoreboardChooserCodes(fields));
    }
    QHeaderView *header = sgdResults->horizontalHeader();
    if (header->sectionViewportPosition(ClickedCol) < 0)
        sgdResults->scrollTo(m_results.rowCount() > 1 ? sgdResults->model()->index(0, ClickedCol)
                                                      : QModelIndex());
    const int left = std::max(header->sectionViewportPosition(ClickedCol), 0) + sgdResults->frameWidth();
    const QFont font = sgdResults->font();
    cbxFieldList->setFont(font);
    cbxFieldList->setEditText(m_results.title(ClickedCol));
    const int width = std::max(m_results.columnWidth(ClickedCol), 10 * std::max(font.pointSize(), 1));
    cbxFieldList->setGeometry(sgdResults->x() + left, sgdResults->y() + sgdResults->frameWidth(), width,
                              std::max(header->height(), cbxFieldList->sizeHint().height()));
    cbxFieldList->show();
    cbxFieldList->raise();
    cbxFieldList->setFocus();
    if (m_results.title(ClickedCol) == u"Nr")
        CarColumn = ClickedCol;
}

void TF7::InsertColumn()
{
    ClickedCol = InsertScoreboardColumn(m_results, ClickedCol, CarColumn);
    copyColumnsToSecondGrid();
    EditColumn();
}

void TF7::ChangeField()
{
    if (cbxFieldList->isHidden())
        return;
    cbxFieldList->hide();
    if (ClickedCol >= 0 && ClickedCol < m_results.columnCount()) {
        QStringList codes;
        for (int i = 0; i < cbxFieldList->count(); ++i)
            codes << cbxFieldList->itemText(i);
        ApplyChosenField(m_results, ClickedCol, cbxFieldList->currentText().trimmed(), codes, CarColumn);
        copyColumnsToSecondGrid();
    }
    SaveFields(false);
    saveToMainSettings();
    ShowTable();
}

void TF7::DeleteColumn()
{
    if (ClickedCol < 0 || ClickedCol >= m_results.columnCount())
        return;
    DeleteScoreboardColumn(m_results, ClickedCol, CarColumn);
    copyColumnsToSecondGrid();
    saveToMainSettings();
    SaveFields(false);
    RebuildTable = true;
    requestRefresh();
}

void TF7::SaveFields(bool askUser)
{
    const QString sessionFile = SessionFieldsFile(LiveSessionInfo.SessionCode, DataFolder);
    QString path = sessionFile.isEmpty() ? DataFolder + QStringLiteral(".fields") : sessionFile;
    if (askUser) {
        const std::optional<QString> chosen = Dialogs::current().saveFile(
            {QStringLiteral("Save Fields"), QStringLiteral("Fields|*.fields|All Files|*.*"), DataFolder, path,
             QStringLiteral("fields")});
        if (!chosen)
            return;
        path = *chosen;
    }
    QString error;
    if (!WriteFieldsFile(path, m_results.titles(), &error)) {
        LogFile().writeError(QStringLiteral("Save Fields"), error);
        if (askUser)
            Dialogs::current().showMessage(error);
    }
}

void TF7::LoadFields()
{
    const std::optional<QString> chosen =
        Dialogs::current().openFile({QStringLiteral("Load Fields"),
                                     QStringLiteral("Fields|*.fields|All Files|*.*"),
                                     DataFolder,
                                     {},
                                     QStringLiteral("fields")});
    if (chosen) {
        QString error;
        if (const std::optional<QStringList> lines = ReadScoreboardFields(*chosen, &error)) {
            SetScoreboardTitles(m_results, *lines, true);
            copyColumnsToSecondGrid();
            CarColumn = m_results.findTitle(QStringLiteral("Nr"));
            RebuildTable = true;
            requestRefresh();
        } else {
            Dialogs::current().showMessage(error);
        }
    }
    saveToMainSettings();
}

void TF7::CopyFieldsfromSessionResults()
{
    SetScoreboardTitles(m_results, m_main.resultsModel().titles(), false);
    copyColumnsToSecondGrid();
    CarColumn = m_results.findTitle(QStringLiteral("Nr"));
    saveToMainSettings();
    RebuildTable = true;
    requestRefresh();
}

void TF7::mnuApplyToAllClick()
{
    const QList<QAction *> mine = popup()->actions();
    for (const QPointer<QWidget> &window : m_main.windowList(WindowRegistration::ListKind::TimingWindows)) {
        auto *other = qobject_cast<TF7 *>(window.data());
        if (!other || other == this)
            continue;
        const QList<QAction *> theirs = other->popup()->actions();
        for (qsizetype i = 0; i < std::min(mine.size(), theirs.size()); ++i)
            if (mine[i]->isCheckable() && theirs[i]->isCheckable())
                theirs[i]->setChecked(mine[i]->isChecked());
        other->applyOptions();
        SetScoreboardTitles(other->m_results, m_results.titles(), false);
        other->applyReportFont(sgdResults->font());
        other->copyColumnsToSecondGrid();
        other->CarColumn = other->m_results.findTitle(QStringLiteral("Nr"));
        other->m_sessionFont = m_sessionFont;
        other->styleLabels();
        other->saveToMainSettings();
        other->requestRefresh();
    }
}

// --- Classes ---------------------------------------------------------------------------------------------

QList<QAction *> TF7::classItems() const
{
    QList<QAction *> items = mnuClasses->actions();
    items.removeAll(mnuAllClasses);
    return items;
}

void TF7::ppmMenuPopup()
{
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    FillClassesSubMenu(
        *popup(), settings, [this](QAction &item) { UpdateMenuItem(&item); },
        windowSection(QStringLiteral("F7")));
}

void TF7::UpdateMenuItem(QAction *sender)
{
    if (sender == mnuAllClasses)
        SelectAllClasses(*mnuAllClasses);
    if (mnuClasses->menuAction()->isVisible() && ClassLeaders.size() >= 2) {
        const bool exclusive = checked("mnuExcludeOtherClasses");
        bool anyChecked = false;
        for (QAction *item : classItems()) {
            if (!item->isChecked())
                continue;
            anyChecked = true;
            if (exclusive && item != sender)
                item->setChecked(false);
        }
        if (!anyChecked && sender != mnuAllClasses) {
            UpdateMenuItem(mnuAllClasses);
            return;
        }
    }
    AutoSizeScoreboardColumns(m_results, FontTextMetrics(sgdResults->font()),
                              secondGridShown() ? &m_results2 : nullptr);
    RebuildTable = true;
    requestRefresh();
}

QSet<int> TF7::hiddenClasses() const
{
    QSet<int> hidden;
    if (!mnuClasses->menuAction()->isVisible() || ClassLeaders.size() < 2)
        return hidden;
    for (const QAction *item : classItems()) {
        if (item->isVisible() && !item->isChecked())
            if (const qint32 index = FindClass(
                    QString(item->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), false);
                index >= 0)
                hidden.insert(index);
    }
    return hidden;
}

// --- Refresh -----------------------------------------------------------------------------------------------

void TF7::refresh()
{
    try {
        ScoreboardOptions options;
        options.autoDisplayMode = checked("mnuAutoDisplayMode");
        options.showAll = checked("mnuShowAll");
        options.rebuildTable = std::exchange(RebuildTable, false);
        options.fromRefreshItem = std::exchange(m_startOver, false);
        options.hiddenClasses = hiddenClasses();
        const auto mainChecked = [this](const char *name) {
            const QAction *action = m_main.menuItem(QString::fromLatin1(name));
            return action && action->isChecked();
        };
        const Gap2UsFlags gap2Us{mainChecked("mnuGap2UsLaps"), mainChecked("mnuGap2UsCompareElapsedTime")};
        m_pass = DisplayScoreboardPass(checked("mnuShowSpeed"), gap2Us, Points.positionPoints);
        const ScoreboardRefreshResult result = RefreshScoreboard(ScoreboardTable, m_pass, options);
        if (result.tableEmptied) {
            InitColumns();
            FlagImageFile.clear();
        }
        if (!result.sortKey.isEmpty())
            SortKey = result.sortKey;
        if (!result.errorCaption.isEmpty())
            setWindowTitle(result.errorCaption);
        if (!result.qualifyingCarNumber.isEmpty())
            QualifyingCarNumber = result.qualifyingCarNumber;
        if (result.showAllSwitchedOn)
            item(QStringLiteral("mnuShowAll"))->setChecked(true);
        ShowTable();
    } catch (const std::exception &failure) {
        LogFile().writeError(QStringLiteral("Update TimingWindow"), QString::fromLocal8Bit(failure.what()));
        m_main.setWindowTitle(QStringLiteral("Error: Update TimingWindow"));
    }
}

void TF7::refreshFromItem()
{
    m_startOver = true;
    ReportFrame::refreshFromItem();
}

void TF7::ShowTable()
{
    const TSessionInfo &session = DisplaySessionInfo;
    sgdResults->setGridLines(checked("mnuGridBorders"));
    sgdResults2->setGridLines(checked("mnuGridBorders"));
    if (session.SessionCode != ShownSessionCode || bool(Track.Oval) != ShownOvalFlag) {
        ShownSessionCode = session.SessionCode;
        ShownOvalFlag = Track.Oval;
        RebuildTable = true;
    }
    m_sessionValues = SessionPanelValues(session, Track.Oval);
    showFlag(m_sessionValues.pictureFile, m_sessionValues.flag);
    ResetSessionInfo();

    // A command that only re-lays the board formats with the last pass's lists and settings.
    m_pass.showAsSpeed = checked("mnuShowSpeed");
    CarColumn = m_results.findTitle(QStringLiteral("Nr"));
    m_engines.revalidate();
    takePaintContext();
    SetScoreboardTopRow(ScoreboardTable, TopRow);
    ScoreboardLayout layout;
    layout.autoDisplayMode = checked("mnuAutoDisplayMode");
    layout.qualifyingLayout =
        IsQualifyingLayout(layout.autoDisplayMode, session.RunType, session.Series, Track.Oval);
    layout.secondGridVisible = secondGridShown();
    layout.sessionCode = session.SessionCode;
    layout.topRow = TopRow;
    const ScoreboardPlacement placement = PlaceScoreboardRows(ScoreboardTable, layout, m_results2.rowCount());
    ShowScoreboardRows(ScoreboardTable, placement, m_pass, TopRow, m_results, m_results2);
    // From a top row on the board shows only the rows that fit: it has no scroll bar to reach more.
    if (TopRow > 0 && sgdResults->isVisible()) {
        const int fit = sgdResults->viewport()->height() / std::max(m_results.defaultRowHeight(), 1);
        m_results.setRowCount(std::min(m_results.rowCount(), fit + 1));
    }
    if (checked("mnuAutosize") && isWindow() && !isDocked()) {
        const int line = checked("mnuGridBorders") ? 1 : 0;
        resize(ScoreboardAutosize(m_results, sgdResults->x(), line));
    }
}

// --- Commands ----------------------------------------------------------------------------------------------

void TF7::mnuTopRowClick()
{
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Top Row"), QStringLiteral("Top Row"), QString::number(TopRow));
    bool whole = false;
    const int value = answer ? answer->trimmed().toInt(&whole) : 0;
    if (whole)
        TopRow = value;
    applyTopRow();
    requestRefresh();
}

void TF7::mnuFullScreenClick()
{
    if (isDocked())
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_fullScreen = true;
    item(QStringLiteral("mnuHideBorders"))->setChecked(true);
    applyBorders();
    if (screen)
        setGeometry(screen->geometry());
}

void TF7::toggleFullScreenMode()
{
    if (isDocked())
        return;
    if (!windowFlags().testFlag(Qt::FramelessWindowHint)) {
        m_fullScreen = true;
        applyBorders();
        showMaximized();
    } else {
        m_fullScreen = false;
        item(QStringLiteral("mnuHideBorders"))->setChecked(false);
        applyBorders();
        showNormal();
    }
}

void TF7::toggleBorders()
{
    if (isDocked())
        return;
    QAction *hide = item(QStringLiteral("mnuHideBorders"));
    hide->setChecked(!windowFlags().testFlag(Qt::FramelessWindowHint));
    m_fullScreen = false;
    applyBorders();
}

void TF7::setSessionFont()
{
    if (const std::optional<QFont> font = ChooseFont(QStringLiteral("Session Font"), m_sessionFont)) {
        m_sessionFont = *font;
        styleLabels();
        InitColumns();
    }
}

void TF7::mnuBackgroundColorClick()
{
    if (const std::optional<qint32> color =
            Dialogs::current().chooseColor(QStringLiteral("Background Color"), m_background)) {
        m_background = *color;
        takePaintContext();
        sgdResults->viewport()->update();
        sgdResults2->viewport()->update();
    }
}

void TF7::clickGrid(GridModel &grid, const GridClick &click)
{
    if (click.column < 0 || click.row <= 0 || click.button != Qt::LeftButton)
        return;
    const int carColumn = grid.findTitle(QStringLiteral("Nr"));
    const QString number = carColumn >= 0 ? grid.cell(carColumn, click.row).trimmed() : QString();
    const bool ctrl = click.modifiers.testFlag(Qt::ControlModifier);
    const bool shift = click.modifiers.testFlag(Qt::ShiftModifier);
    if (click.row <= DisplayOrder.size() && click.column == carColumn && !number.isEmpty()) {
        const qint32 index = FindCompetitor(number);
        if (index >= 0 && ctrl) {
            TCompetitorInfo &car = LiveCompetitors[index];
            const QString title = windowTitle();
            setWindowTitle(QStringLiteral("Change Car Color"));
            if (const std::optional<qint32> color =
                    Dialogs::current().chooseColor(windowTitle(), car.CarColor))
                car.CarColor = *color;
            setWindowTitle(QStringLiteral("Change Outline Color"));
            if (const std::optional<qint32> color =
                    Dialogs::current().chooseColor(windowTitle(), car.PenColor))
                car.PenColor = *color;
            SaveCarColors(car);
            setWindowTitle(title);
        }
        if (index >= 0 && shift && ToggleCheckmark(number))
            Q_EMIT DisplayNotice::program().changed(DisplayChange::CheckMarks);
    }
    if (ctrl && carColumn >= 0 && !number.isEmpty() && m_main.neighbours().timeCards) {
        TimeCardHooks &cards = *m_main.neighbours().timeCards;
        const QList<QPointer<QWidget>> &open = m_main.windowList(WindowRegistration::ListKind::TimeCards);
        if (!open.isEmpty() && open.last())
            cards.AddCar(number);
        else
            cards.ShowTimeCard(number);
    }
}

void TF7::sortByColumn(int column)
{
    if (column < 0 || column >= m_results.columnCount())
        return;
    SortState sort{SortKey, PreviousSortKey};
    if (SortScoreboardByTitle(ScoreboardTable, sort, m_results.title(column))) {
        SortKey = sort.field;
        PreviousSortKey = sort.previous;
    }
    ShowTable();
}

void TF7::openTimeCard(const GridModel &grid, int row)
{
    const int carColumn = grid.findTitle(QStringLiteral("Nr"));
    const QString number = carColumn >= 0 ? grid.cell(carColumn, row).trimmed() : QString();
    if (row > 0 && !number.isEmpty() && m_main.neighbours().timeCards)
        m_main.neighbours().timeCards->ShowTimeCard(number);
}

// --- Settings ----------------------------------------------------------------------------------------------

void TF7::LoadSettings(const IniFile &settings, const QString &section)
{
    ReportFrame::LoadSettings(settings, windowSection(section));
    InitColumns();
    requestRefresh();
}

void TF7::SaveSettings(IniFile &settings, const QString &section) const
{
    ReportFrame::SaveSettings(settings, windowSection(section));
}

void TF7::loadOwnSettings(const IniFile &settings, const QString &section)
{
    if (settings.readBool(section, QStringLiteral("Maximized"), false) && !isDocked())
        showMaximized();
    QFont font = sgdResults->font();
    font.setFamily(settings.readString(section, QStringLiteral("FontName"), font.family()));
    if (const int size = settings.readInteger(section, QStringLiteral("FontSize"), font.pointSize());
        size > 0)
        font.setPointSize(size);
    m_background = TColor(settings.readInteger(section, QStringLiteral("Background"), m_background));
    m_sessionFont.setFamily(
        settings.readString(section, QStringLiteral("SessionFontName"), m_sessionFont.family()));
    if (const int size =
            settings.readInteger(section, QStringLiteral("SessionFontSize"), m_sessionFont.pointSize());
        size > 0)
        m_sessionFont.setPointSize(size);
    const QString columns = settings.sectionExists(section) ? section : QStringLiteral("SessionResults");
    RowSpace = settings.readInteger(columns, QStringLiteral("RowSpace"), RowSpace);
    TopRow = settings.readInteger(columns, QStringLiteral("TopRow"), 0);
    applyReportFont(font);
    styleLabels();
    applyTopRow();
    applyBorders();
}

void TF7::saveOwnSettings(IniFile &settings, const QString &section) const
{
    settings.writeBool(section, QStringLiteral("Maximized"), isMaximized());
    settings.writeString(section, QStringLiteral("FontName"), sgdResults->font().family());
    settings.writeInteger(section, QStringLiteral("FontSize"), sgdResults->font().pointSize());
    settings.writeInteger(section, QStringLiteral("Background"), m_background);
    settings.writeString(section, QStringLiteral("SessionFontName"), m_sessionFont.family());
    settings.writeInteger(section, QStringLiteral("SessionFontSize"), m_sessionFont.pointSize());
    settings.writeInteger(section, QStringLiteral("RowSpace"), RowSpace);
    settings.writeInteger(section, QStringLiteral("RowsToShade"), RowsToShade);
    settings.writeInteger(section, QStringLiteral("ColCount"), m_results.columnCount());
    for (int i = 0; i < m_results.columnCount(); ++i) {
        settings.writeString(section, QStringLiteral("ColumnTitle_%1").arg(i), m_results.title(i));
        settings.writeInteger(section, QStringLiteral("ColumnWidth_%1").arg(i), m_results.columnWidth(i));
    }
    settings.writeInteger(section, QStringLiteral("TopRow"), TopRow);
    for (const QAction *item : classItems())
        settings.writeBool(section, item->objectName(), item->isChecked());
}

// --- Events ------------------------------------------------------------------------------------------------

void TF7::resizeEvent(QResizeEvent *event)
{
    ReportFrame::resizeEvent(event);
    RebuildTable = true;
}

bool TF7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbxFieldList && event->type() == QEvent::FocusOut) {
        // The chooser's own list and completer take the focus for a moment while the user picks.
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (focus->reason() != Qt::PopupFocusReason)
            ChangeField();
    }
    if (event->type() == QEvent::MouseButtonRelease && sgdResults &&
        (watched == sgdResults->horizontalHeader()->viewport() ||
         (sgdResults2 && watched == sgdResults2->horizontalHeader()->viewport())))
        saveToMainSettings();
    if ((watched == imgLogo1 || watched == imgLogo2) && event->type() == QEvent::MouseButtonDblClick) {
        chooseLogo(watched == imgLogo1 ? 1 : 2);
        return true;
    }
    if (pnlSessionInfo && watched == pnlSessionInfo && event->type() == QEvent::MouseButtonDblClick) {
        toggleBorders();
        return true;
    }
    if (pnlSessionInfo && watched == pnlSessionInfo->parentWidget()) {
        if (event->type() == QEvent::Resize)
            ResetSessionInfo();
        if (event->type() == QEvent::MouseButtonDblClick) {
            toggleFullScreenMode();
            return true;
        }
    }
    return ReportFrame::eventFilter(watched, event);
}

// --- Installation ------------------------------------------------------------------------------------------

void InstallScoreboardWindows()
{
    WindowRoutines routines;
    routines.create = [](TfrmMain &main) -> QWidget * {
        auto *board = new TF7(main);
        // The board made first (at start-up) is the one the first Scoreboard command shows.
        QList<QPointer<QWidget>> &boards = main.windowList(WindowRegistration::ListKind::TimingWindows);
        if (!main.programWindow(QStringLiteral("F7")) && boards.isEmpty()) {
            boards.append(board);
            board->setProperty("slot", 0);
        }
        return CreateAnalysisWindow(main, board);
    };
    InstallWindowRoutines(QStringLiteral("F7"), routines);
}
