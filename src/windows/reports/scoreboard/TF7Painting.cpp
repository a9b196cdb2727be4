// The scoreboard's look: its cells, the session panel's labels, the borders, logos and flag.
#include "common/DataFolder.h"
#include "input/InputSettings.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/scoreboard/ScoreboardCellPainter.h"
#include "windows/reports/scoreboard/ScoreboardColumns.h"
#include "windows/reports/scoreboard/TF7.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>

namespace {

constexpr TColor Silver = 0x00C0C0C0;
constexpr TColor Green = 0x00008000;
constexpr TColor Olive = 0x00008080;

// Labels without a case of their own take their colour from the parity of their enumerator: value
// 4 gives Silver, value 5 gives clBlack. Inserting an enumerator into PanelLabel therefore swaps
// the colours of those after it.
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

} // namespace

// Gathers in m_paint what decideCell needs, so that cells are decided from the same menu choices,
// colours and elapsed time. These are taken as they stand at the call, so a change to one of them
// reaches the cells only after another call; the pass is held by pointer, and changes to m_pass
// show through without one.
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
    // Installed once, on the first call. The function captures this window, so the context must
    // not be used after the window is gone. A picture counts only when its image is not null as
    // well, since a null image leaves nothing to draw.
    if (!paint.hasEnginePicture)
        paint.hasEnginePicture = [this](const QString &name) {
            const LogoPicture picture = m_engines.picture(name);
            return picture.exists && !picture.image.isNull();
        };
}

ScoreboardCellLook TF7::decideCell(const GridModel &grid, int column, int row) const
{
    // A negative CarColumn means the grid has no car number column; the number then stays empty
    // instead of being read from a column that does not exist.
    const QString number = CarColumn >= 0 ? grid.cell(CarColumn, row).trimmed() : QString();
    return DecideScoreboardCell(m_paint, grid.title(column), grid.cell(column, row), row, number);
}

// Makes the same decision as paintCell but returns only the style. If the decision throws, the
// caller still gets the cell's raw text in an otherwise default style.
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
    // A null image stands for "no engine picture", so the lookup is made only for cells whose
    // decision named one.
    const QImage engine =
        cell.markers.enginePicture.isEmpty() ? QImage() : m_engines.picture(cell.markers.enginePicture).image;
    PaintScoreboardCell(painter, rect, font, cell, engine);
}

// Only valSession is bold. ResetSessionInfo measures texts with m_sessionFont and its bold form,
// so a change of that font needs this call for the labels and ResetSessionInfo for their places.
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

// A row is as high as an "X" in the grid's font, plus RowSpace, plus 2: a height of 15 with a
// RowSpace of 3 gives 20. Each grid is measured in its own font, so this has to run again after a
// change of either font or of RowSpace.
void TF7::applyRowHeights()
{
    const int height = FontTextMetrics(sgdResults->font()).height(QStringLiteral("X")) + RowSpace + 2;
    m_results.setDefaultRowHeight(height);
    m_results2.setDefaultRowHeight(FontTextMetrics(sgdResults2->font()).height(QStringLiteral("X")) +
                                   RowSpace + 2);
}

// The grids get their font before applyRowHeights, which reads it back from them. The second grid
// takes part in the column sizing only while it is shown.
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
    // A positive TopRow takes the vertical scroll bar away; zero or less brings it back when the
    // rows need it.
    sgdResults->setVerticalScrollBarPolicy(TopRow <= 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    item(QStringLiteral("mnuTopRow"))->setText(QStringLiteral("Top Row [%1]").arg(TopRow));
}

void TF7::applyBorders()
{
    // A docked or embedded scoreboard has no window frame of its own to change.
    if (isDocked() || !isWindow())
        return;
    const bool hidden = checked("mnuHideBorders") || m_fullScreen;
    if (windowFlags().testFlag(Qt::FramelessWindowHint) == hidden)
        return;
    // Changing a window flag makes Qt hide the widget, so its visibility is read beforehand and
    // restored with show(). The test above spares the window this flicker when the frame is
    // already as wanted.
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
        // An unset key or a missing file passes silently; only a file that exists but cannot be
        // loaded is logged.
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
    // The first logo is hidden without a picture, while the second is left as it is.
    // ResetSessionInfo follows this difference: it asks whether the first is hidden and whether
    // the second has a pixmap.
    load(imgLogo1, "Logo1", true);
    load(imgLogo2, "Logo2", false);
}

// Expects 1 or 2: the number becomes part of the settings key, and any value but 1 goes to
// imgLogo2.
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
        // The panel is arranged around the logo's size, so it has to be laid out again at once.
        ResetSessionInfo();
    }
    if (!settings.flush())
        LogFile().writeError(QStringLiteral("Scoreboard logo"), settings.errorString());
}

void TF7::showFlag(const QString &pictureFile, QChar flag)
{
    // Only the file name is compared, so a different flag character with the same name changes
    // nothing. The name is remembered before loading, so a missing file is not looked for again on
    // each call.
    if (pictureFile == FlagImageFile)
        return;
    FlagImageFile = pictureFile;
    QImage picture;
    const QString path = DataFolder + pictureFile;
    if (!QFileInfo::exists(path) || !picture.load(path))
        picture = BuiltInFlagPicture(flag);
    imgFlag->setPixmap(QPixmap::fromImage(picture));
    // The panel is not rearranged here; ResetSessionInfo reads this size the next time it runs.
    imgFlag->resize(picture.size());
}

// Collects texts and sizes, lets ArrangeSessionPanel work out the places, then applies them to the
// labels, pictures and grids. Logo and flag sizes are read from the widgets, so the pictures must
// be set first.
void TF7::ResetSessionInfo()
{
    SessionPanelInput input;
    const TSessionInfo &session = DisplaySessionInfo;
    input.runType = session.RunType;
    input.series = session.Series;
    input.oval = Track.Oval;
    input.timeToGoText = PanelTimeToGoText(session);
    input.lapsToGo = session.LapsToGo;
    input.values = m_sessionValues;
    // isHidden() is true only after an explicit hide, so a logo still counts while the window
    // itself is not yet shown. An absent logo is passed as an invalid QSize.
    input.logo1 = imgLogo1->isHidden() ? QSize() : imgLogo1->size();
    input.logo2 = imgLogo2->pixmap().isNull() ? QSize() : imgLogo2->size();
    input.flag = imgFlag->size();
    QWidget *page = pnlSessionInfo->parentWidget();
    input.parentWidth = page->width();
    input.clientHeight = page->height();
    QFont bold = m_sessionFont;
    bold.setBold(true);
    const SessionPanelArrangement panel =
        ArrangeSessionPanel(input, FontTextMetrics(m_sessionFont), FontTextMetrics(bold));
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
        // With a page 1000 wide and a strip 60 high, both grids are 500 wide and start at y 60, at
        // x 0 and x 500.
        const int half = page->width() / 2;
        sgdResults->setGeometry(0, top, half, page->height() - top);
        sgdResults2->setGeometry(half, top, half, page->height() - top);
    } else {
        // Beside a side panel the first grid takes the remaining width; the second grid's geometry
        // is not touched.
        pnlSessionInfo->setGeometry(0, 0, panel.panel.width(), page->height());
        sgdResults->setGeometry(panel.panel.width(), 0, page->width() - panel.panel.width(), page->height());
    }
}
