/*
 * Computes where the session panel's logos, flag and labels go and what the labels say, without
 * touching a widget. The texts are filled in first, since label sizes are measured from them. Then
 * either a strip of four text columns or a single centred column is laid out, with most positions
 * taken from the edge of a label placed before, so the order of the calls matters. Labels that are
 * not placed stay invisible.
 */
#include "windows/reports/scoreboard/SessionPanelLayout.h"

#include "ui/grid/TextMetrics.h"

#include <algorithm>

namespace {

constexpr int Gap = 10;
constexpr int Margin = 5;

using L = PanelLabel;

// Measures and places labels directly in the arrangement it refers to. It copies nothing, so the
// arrangement and both metrics have to outlive it, and a text has to be set before its label is
// sized.
class Placer
{
public:
    Placer(SessionPanelArrangement &panel, const TextMetrics &metrics, const TextMetrics &boldMetrics)
        : m_panel(panel)
        , m_metrics(metrics)
        , m_boldMetrics(boldMetrics)
    {
    }

    QSize size(L label) const
    {
        const QString &text = m_panel.texts[int(label)];
        const TextMetrics &metrics = metricsOf(label);
        return {metrics.width(text), metrics.height(text)};
    }
    // The label's text wrapped at blanks within its width: as many lines high as that takes. A word wider
    // than the width keeps a line of its own.
    void wrap(L label)
    {
        const QString &text = m_panel.texts[int(label)];
        const TextMetrics &metrics = metricsOf(label);
        const int width = rect(label).width();
        // Starts at one, so an empty text still gets a line. If "Waiting to" fits but "Waiting to
        // Begin" does not, the last word opens a second line and the height is doubled.
        int lines = 1;
        QString line;
        for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && metrics.width(longer) > width) {
                ++lines;
                line = word;
            } else {
                line = longer;
            }
        }
        rect(label).setHeight(lines * metrics.height(text));
    }
    QRect &rect(L label) { return m_panel.labels[int(label)]; }
    // The label at that place, as large as its text.
    void put(L label, int left, int top)
    {
        // Replaces the whole rectangle, so a width or height set by hand has to come after this.
        rect(label) = QRect(QPoint(left, top), size(label));
        m_panel.visible[int(label)] = true;
    }
    // QRect's bottom() is the last row inside the rectangle, top + height - 1, hence the + 1 to
    // get the first free row.
    void below(L label, L above, int left, int gap = 0) { put(label, left, rect(above).bottom() + 1 + gap); }

private:
    // The session value is drawn bold.
    const TextMetrics &metricsOf(L label) const { return label == L::valSession ? m_boldMetrics : m_metrics; }

    SessionPanelArrangement &m_panel;
    const TextMetrics &m_metrics;
    const TextMetrics &m_boldMetrics;
};

void setTexts(SessionPanelArrangement &panel, const SessionPanelInput &input)
{
    auto &t = panel.texts;
    const ScoreboardSessionValues &v = input.values;
    t[int(L::labSession)] = QStringLiteral("Session");
    t[int(L::labSessionTime)] = QStringLiteral("Session Time");
    t[int(L::labYellowPeriods)] = QStringLiteral("Yellow Periods");
    t[int(L::labTimeOfDay)] = QStringLiteral("Time Of Day");
    t[int(L::labTotalLaps)] = QStringLiteral("Total Laps");
    t[int(L::labTimeToGo)] = QStringLiteral("Time To Go");
    t[int(L::labGreenTime)] = QStringLiteral("Green Time");
    t[int(L::labYellowTime)] = QStringLiteral("Yellow Time");
    t[int(L::valSession)] = v.session;
    t[int(L::valSessionTime)] = v.sessionTime;
    t[int(L::valTimeToGo)] = v.timeToGo;
    t[int(L::valGreenTime)] = v.greenTime;
    t[int(L::valYellowTime)] = v.yellowTime;
    t[int(L::valYellowPeriods)] = v.yellowPeriods;
    t[int(L::valTimeOfDay)] = v.timeOfDay;
    t[int(L::valTotalLaps)] = v.totalLaps;
    // The strip keeps the plain captions; the changes below are for the column.
    if (panel.strip)
        return;
    if (input.runType == u"R") {
        // The same cases as in SessionPanelValues, so the caption names what the value holds:
        // laps, laps and time, or time alone.
        if (input.timeToGoText == u"0")
            t[int(L::labTimeToGo)] = QStringLiteral("Laps To Go");
        else if (input.lapsToGo >= 1 && input.lapsToGo <= 89999)
            t[int(L::labTimeToGo)] = QStringLiteral("Laps/Time To Go");
        t[int(L::labGreenTime)] = QStringLiteral("Green Laps/Time");
        t[int(L::labYellowTime)] = QStringLiteral("Yellow Laps/Time");
    } else if (input.runType == u"Q" && input.oval) {
        // The values are empty here too, but the labels are still placed and those below them
        // follow.
        t[int(L::labGreenTime)].clear();
        t[int(L::labYellowTime)].clear();
    }
}

void arrangeStrip(SessionPanelArrangement &panel, const SessionPanelInput &input, Placer &at)
{
    const int width = input.parentWidth;
    panel.logo1 = QRect(QPoint(Margin, Margin), input.logo1);
    panel.logo2 = QRect(QPoint(width - input.logo2.width(), Margin), input.logo2);
    // With a logo 100 wide the flag starts at 5 + 100 + 10 = 115, and with a flag 48 wide the
    // first text column starts at 115 + 48 + 10 = 173.
    panel.flag = QRect(QPoint(panel.logo1.left() + input.logo1.width() + Gap, Margin), input.flag);

    const int first = panel.flag.left() + input.flag.width() + Gap;
    at.put(L::labSession, first, 0);
    at.below(L::valSession, L::labSession, first);
    at.below(L::labSessionTime, L::valSession, first, Gap);
    at.below(L::valSessionTime, L::labSessionTime, first);

    // Each further column starts a gap to the right of the widest text measured in the one before,
    // so a long session state pushes the rest to the right.
    const int second = first +
                       std::max({at.size(L::labSessionTime).width(), at.size(L::valSessionTime).width(),
                                 at.size(L::valSession).width()}) +
                       Gap;
    at.put(L::labTimeOfDay, second, 0);
    at.below(L::valTimeOfDay, L::labTimeOfDay, second);
    at.below(L::labTimeToGo, L::valTimeOfDay, second, Gap);
    at.below(L::valTimeToGo, L::labTimeToGo, second);

    const int third = second +
                      std::max({at.size(L::labTimeOfDay).width(), at.size(L::valTimeOfDay).width(),
                                at.size(L::valTimeToGo).width()}) +
                      Gap;
    at.put(L::labGreenTime, third, 0);
    at.below(L::valGreenTime, L::labGreenTime, third);
    // Uses the green caption's height instead of the green value's, so the yellow pair does not
    // move when that value measures differently.
    at.put(L::labYellowTime, third, at.rect(L::valGreenTime).top() + at.size(L::labGreenTime).height() + Gap);
    at.below(L::valYellowTime, L::labYellowTime, third);

    const int fourth =
        third + std::max(at.size(L::labYellowTime).width(), at.size(L::valYellowTime).width()) + Gap;
    // Level with the yellow time caption, so the two yellow pairs stand side by side.
    at.put(L::labYellowPeriods, fourth, at.rect(L::labYellowTime).top());
    at.below(L::valYellowPeriods, L::labYellowPeriods, fourth);

    // With the session time ending at 84 and logos 60 and 70 high, the strip is 84 + 10 = 94 high.
    const int height =
        std::max({at.rect(L::valSessionTime).bottom() + 1, input.logo1.height(), input.logo2.height()}) + Gap;
    panel.panel = QSize(width, height);
}

void arrangeColumn(SessionPanelArrangement &panel, const SessionPanelInput &input, Placer &at)
{
    // As wide as the widest caption: outside races "Yellow Periods" and "Session Time" are wider than the
    // yellow-time caption, and would be cut.
    int captions = 0;
    for (const L caption : {L::labSession, L::labSessionTime, L::labTimeToGo, L::labGreenTime,
                            L::labYellowTime, L::labYellowPeriods, L::labTimeOfDay, L::labTotalLaps})
        captions = std::max(captions, at.size(caption).width());
    // The gap leaves the widest logo, placed at the margin of 5, with 5 on its other side as well.
    const int width = std::max({input.logo1.width(), input.logo2.width(), captions}) + Gap;
    const int height = input.clientHeight;
    panel.panel = QSize(width, height);
    panel.logo1 = QRect(QPoint(Margin, Margin), input.logo1);
    // Tied to the bottom of the window, while everything else is stacked from the top.
    panel.logo2 = QRect(QPoint(Margin, height - input.logo2.height() - Gap), input.logo2);
    // Centred: a panel 130 wide and a flag 48 wide give a left of 41.
    panel.flag = QRect(QPoint((width - input.flag.width()) / 2, panel.logo1.bottom() + 1 + Gap), input.flag);

    const auto pair = [&](L caption, L value, int top) {
        at.put(caption, (width - at.size(caption).width()) / 2, top);
        at.below(value, caption, 0);
        // Widened after below(), which sets the text's own width. The session value is then
        // wrapped to this width.
        at.rect(value).setWidth(width - Gap);
    };
    pair(L::labSession, L::valSession, panel.flag.bottom() + 1 + Gap);
    // The session's state may be wider than the panel ("Waiting to Begin" in bold): it wraps.
    at.wrap(L::valSession);
    // Reads the session value's bottom edge, so it has to follow the wrapping; placed earlier, it
    // would overlap a second line.
    pair(L::labSessionTime, L::valSessionTime, at.rect(L::valSession).bottom() + 1 + Gap);
    pair(L::labTimeToGo, L::valTimeToGo, at.rect(L::valSessionTime).bottom() + 1 + Gap);
    pair(L::labGreenTime, L::valGreenTime, at.rect(L::valTimeToGo).bottom() + 1 + Gap);
    pair(L::labYellowTime, L::valYellowTime, at.rect(L::valGreenTime).bottom() + 1 + Gap);
    // No gap here: the two yellow pairs read as one block.
    pair(L::labYellowPeriods, L::valYellowPeriods, at.rect(L::valYellowTime).bottom() + 1);
    pair(L::labTimeOfDay, L::valTimeOfDay, at.rect(L::valYellowPeriods).bottom() + 1 + Gap);
    // In other sessions the pair is never placed and so stays invisible.
    if (input.runType == u"R")
        pair(L::labTotalLaps, L::valTotalLaps, at.rect(L::valTimeOfDay).bottom() + 1 + Gap);
}

} // namespace

SessionPanelArrangement ArrangeSessionPanel(const SessionPanelInput &input, const TextMetrics &metrics,
                                            const TextMetrics &boldMetrics)
{
    SessionPanelArrangement panel;
    // Settled before setTexts, which reads it to decide on the captions.
    panel.strip = input.runType == u"Q" && input.series == u"Brambo" && !input.oval;
    setTexts(panel, input);
    Placer at(panel, metrics, boldMetrics);
    if (panel.strip)
        arrangeStrip(panel, input, at);
    else
        arrangeColumn(panel, input, at);
    return panel;
}
