// The track map's printed page: the map at page size with a title naming its comparison and a footer.
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "maps/analysis/ComparisonMaps.h"
#include "maps/window/MapPrintTitle.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/widgets/PrintService.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int HeadingPointSize = 10;
constexpr int TitlePointSize = 8;

int textHeight(const QPainter &painter)
{
    return QFontMetrics(painter.font(), painter.device()).height();
}

void writeText(QPainter &painter, int x, int y, const QString &text)
{
    painter.drawText(QRect(x, y, painter.device()->width() - x, textHeight(painter)),
                     Qt::AlignLeft | Qt::AlignTop, text);
}

// The smallest type a map block's title or footer is set in to keep it on one line.
constexpr int LeastPointSize = 5;

// Writes a line of a map block from x to `right`: in a smaller type where it is too long for that room, and
// wrapped where even the smallest is, so that no text runs off the page (a block beside a table has half a
// page). Returns the height it took, at least a line of the painter's font.
int writeFitted(QPainter &painter, int x, int y, int right, const QString &text)
{
    const QFont kept = painter.font();
    QFont font = kept;
    const int room = std::max(right - x, 1);
    while (font.pointSize() > LeastPointSize &&
           QFontMetrics(font, painter.device()).horizontalAdvance(text) > room)
        font.setPointSize(font.pointSize() - 1);
    painter.setFont(font);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect used = QFontMetrics(font, painter.device()).boundingRect(QRect(x, y, room, 0), flags, text);
    painter.drawText(QRect(x, y, room, used.height()), flags, text);
    painter.setFont(kept);
    return std::max(used.height(), textHeight(painter));
}

void blackOnWhite(QPainter &painter, int pointSize)
{
    QFont font = painter.font();
    font.setPointSize(pointSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
}

// The compared car of a number, looked up without adding it: a print names no car that is not there.
std::optional<TCompetitorInfo> comparedCar(const QString &number)
{
    const qint32 index = FindCompetitor(number);
    if (!DisplayCompetitors.isValidIndex(index))
        return std::nullopt;
    return DisplayCompetitors[index];
}

} // namespace

bool TfrmCarTracker::PrintMapPage()
{
    PrintService &printing = PrintService::current();
    const QString source = key() + QStringLiteral(".PrintMapPage");
    if (!printing.ask({windowTitle(), LogPath, {}, source}))
        return false;
    Dialogs &dialogs = Dialogs::current();
    std::optional<TCompetitorInfo> car = TeamCar;
    if (checked(QStringLiteral("mnuCompare2Cars"))) {
        const std::optional<TCompetitorInfo> car1 = comparedCar(Settings.RegNr1);
        const std::optional<TCompetitorInfo> car2 = comparedCar(Settings.RegNr2);
        if (!car1)
            dialogs.showMessage(QStringLiteral("Car #1:") + Settings.RegNr1 +
                                QStringLiteral(" not valid for comparison"));
        if (!car2)
            dialogs.showMessage(QStringLiteral("Car #2:") + Settings.RegNr2 +
                                QStringLiteral(" not valid for comparison"));
        if (!car1 || !car2) {
            menuItem(QStringLiteral("mnuCompare2Cars"))->setChecked(false);
            return false;
        }
        car = car1;
    }
    const QString jobTitle = QStringLiteral("Car #") + car->CarNumber + QStringLiteral(" - ") +
                             car->FirstName + u' ' + car->LastName + QStringLiteral(" (") +
                             DisplaySessionInfo.EventName + u' ' + DisplaySessionInfo.SessionCode + u')';
    const bool printed = printing.run({jobTitle, LogPath, {}, source}, [&](PrintJob &job) {
        PaintMapPage(job.painter(), QSize(job.page().width, job.page().height), job.page().dpiX, jobTitle);
    });
    // The labels go back to their places on the screen, also after a failed page.
    FormResize();
    return printed;
}

void TfrmCarTracker::PaintMapPage(QPainter &painter, QSize page, int dpi, const QString &jobTitle)
{
    blackOnWhite(painter, HeadingPointSize);
    const int x = int(std::lround(dpi * PrintLeftMargin));
    int y = int(std::lround(dpi * PrintTopMargin));
    const QString heading = TfrmMain::applicationTitle();
    writeText(painter, x, y, heading);
    y += textHeight(painter);
    DrawPrintPage(painter, page, dpi, x, y, 0, 0);
    blackOnWhite(painter, HeadingPointSize);
    const int lineHeight = textHeight(painter);
    writeText(painter, x, page.height() - lineHeight, heading);
    writeText(painter, x, page.height() - 2 * lineHeight, jobTitle);
}

int TfrmCarTracker::DrawPrintPage(QPainter &painter, QSize page, int dpi, int left, int top, int width,
                                  int height)
{
    const int blockLeft = left ? left : int(std::lround(PrintLeftMargin * dpi));
    const int blockTop = top ? top : int(std::lround(PrintTopMargin * dpi));
    if (width == 0)
        width = page.width() - blockLeft;
    if (height == 0)
        height = page.height() - blockTop;
    const int h = QFontMetrics(painter.font(), painter.device()).boundingRect(QStringLiteral("X")).height();
    ++Printing;
    PlaceSectionLabels(width, height - 2 * h);
    DrawMapOnCanvas(painter, left, top + h, width, height - 2 * h);

    MapPrintFacts facts;
    facts.compareTwoCars = checked(QStringLiteral("mnuCompare2Cars"));
    facts.vsP1 = checked(QStringLiteral("mnuVsP1"));
    facts.race = DisplaySessionInfo.RunType == u"R";
    facts.competitors = &*DisplayCompetitors;
    facts.displayOrder = &*DisplayOrder;
    facts.bestTimeOrder = &BestTimeOrder;
    facts.classLeaders = &DisplayClassLeaders();
    facts.team = ComparedTeamCar();
    facts.car1 = comparedCar(Settings.RegNr1);
    facts.car2 = comparedCar(Settings.RegNr2);
    facts.carNumber1 = Settings.RegNr1;
    facts.carNumber2 = Settings.RegNr2;
    facts.lap1 = CompareLap1;
    facts.lap2 = CompareLap2;
    facts.theoreticalBestLap = TheoreticalBestLap;
    facts.ticksPerMs = DisplaySessionInfo.TicksPerMs;
    facts.decimals = DisplaySessionInfo.Decimals;

    blackOnWhite(painter, TitlePointSize);
    // The texts keep to the right margin, whatever width the block has.
    const int right = std::min(left + width, page.width()) - int(std::lround(PrintRightMargin * dpi));
    const int footerTop =
        blockTop + writeFitted(painter, blockLeft, blockTop, right,
                               PrintTitle(MapDisplayTypeOf(checkedThisPass(), true), facts));
    writeFitted(painter, blockLeft, footerTop, right, PrintFooter(DisplaySessionInfo));
    --Printing;
    FormResize();
    return footerTop + height;
}
