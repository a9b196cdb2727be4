/*
 * Turns a chart into compact JSON and back, in memory or through a file. The write functions walk
 * the chart and build nested JSON objects from it. The read functions take the same tree apart
 * through Reader, whose getters check each value and throw a Refusal carrying the value's path.
 * ReadChartTemplate catches that exception and turns it into false and an error text. The chart is
 * built in a local object first, so the caller's chart changes only after the last check has
 * passed.
 */
#include "ui/chart/ChartTemplate.h"

#include "common/BoundedFileRead.h"
#include "ui/chart/ChartDoc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace {

using Limits = ChartTemplateLimits;

// These tables are indexed by an enum's number when writing and searched for the word when
// reading, so their order must follow the enum's. Changing a word makes templates that hold the
// old one unreadable.
const QStringList SeriesKindNames{"Line", "FastLine", "Point", "Bar"};
const QStringList SeriesAxisNames{"Left", "Right"};
const QStringList LabelStyleNames{"Values", "PointLabels"};
// Kind::TextList is number 4 in its enum and entry 4 here, so it is written as "TextList" and
// found again at index 4.
const QStringList LabelKindNames{"None",     "WholeNumber", "TimeText", "ClockText",
                                 "TextList", "LapAndName",  "FixedText"};
const QStringList LegendPositionNames{"Right", "Left", "Top", "Bottom"};

// An enum value past the end of the table gives an empty string instead of a crash; choice()
// refuses that text when the template is read back.
template <typename Enum> QString nameOf(const QStringList &names, Enum value)
{
    return names.value(int(value));
}

QJsonArray textArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

// Writes the unused fields too, because readLabels() demands all of them for every kind, except
// the precision.
QJsonObject writeLabels(const LabelFormat &format)
{
    QJsonObject labels{{"kind", nameOf(LabelKindNames, format.kind())},
                       {"compact", format.compact()},
                       {"decimals", format.decimals()},
                       {"pattern", format.pattern()},
                       {"texts", textArray(format.texts())}};
    if (format.kind() == LabelFormat::Kind::FixedText)
        labels.insert(QStringLiteral("precision"), format.precision());
    return labels;
}

// The limits are written even when the axis finds its own, since readAxis() requires them in both
// cases.
QJsonObject writeAxis(const ChartAxis &axis)
{
    QJsonArray labels;
    for (const ChartAxisLabel &label : axis.customLabels)
        labels.append(QJsonObject{{"value", label.value}, {"text", label.text}});
    return {{"title", axis.title},
            {"visible", axis.visible},
            {"autoMinimum", axis.autoMinimum()},
            {"autoMaximum", axis.autoMaximum()},
            {"minimum", axis.minimum()},
            {"maximum", axis.maximum()},
            {"increment", axis.increment},
            {"dateTimeFormat", axis.dateTimeFormat},
            {"labelAngle", axis.labelAngle},
            {"labelStyle", nameOf(LabelStyleNames, axis.labelStyle)},
            {"customLabels", labels},
            {"lineColor", axis.lineColor},
            {"titleColor", axis.titleColor},
            {"labelColor", axis.labelColor}};
}

// Points are stored as parallel lists: entry i of x, y, colors and labelValues belongs to point i.
// The last two are either empty or as long as x, and readSeries() refuses any other length.
QJsonObject writeSeries(const ChartSeries &series)
{
    QJsonArray xs, ys, colors, labels;
    bool ownColors = false;
    bool labelled = false;
    // This pass must finish before the next starts: whether the first point's colour or label is
    // written may depend on the last point.
    for (const ChartPoint &point : series.points) {
        xs.append(point.x);
        ys.append(point.y);
        ownColors = ownColors || point.color != ChartPoint::SeriesColor;
        labelled = labelled || !std::isnan(point.label);
    }
    // Colours and labels are written only when some point has them.
    for (const ChartPoint &point : series.points) {
        // Once one point has its own colour, the others write their SeriesColor value as well,
        // which keeps the indices in step with x.
        if (ownColors)
            colors.append(point.color);
        // NaN marks a point without a label and has no JSON number, so null takes its place:
        // labels NaN, 5, NaN become [null,5,null].
        if (labelled)
            labels.append(std::isnan(point.label) ? QJsonValue() : QJsonValue(point.label));
    }
    return {{"kind", nameOf(SeriesKindNames, series.kind)},
            {"title", series.title},
            {"color", series.color},
            {"width", series.width},
            {"lineVisible", series.lineVisible},
            {"pointsVisible", series.pointsVisible},
            {"transparent", series.transparent},
            {"pointerStyle", series.pointerStyle},
            {"pointSize", series.pointSize},
            {"colorEachSegment", series.colorEachSegment},
            {"axis", nameOf(SeriesAxisNames, series.axis)},
            {"xDateTime", series.xDateTime},
            {"labels", writeLabels(series.labels)},
            {"x", xs},
            {"y", ys},
            {"colors", colors},
            {"labelValues", labels}};
}

// Reading: every getter throws a Refusal naming the value's place, so a sound template reads straight
// through and anything else stops at its first fault.
struct Refusal
{
    // Place and reason in one text, such as "template.series[2].width: not a whole number from 0
    // to 100".
    QString why;
};

// Holds only the path of a value, never the value itself. The getters use the path for their
// message alone, so a Reader paired with the wrong value still checks correctly but reports the
// wrong place.
class Reader
{
public:
    explicit Reader(QString place)
        : m_place(std::move(place))
    {
    }

    // Returns a new Reader and leaves this one as it is, so a parent can serve many children. From
    // "template", at("series").at(2).at("width") leads to "template.series[2].width".
    Reader at(const QString &key) const { return Reader(m_place + u'.' + key); }
    Reader at(qsizetype index) const { return Reader(m_place + u'[' + QString::number(index) + u']'); }

    // Never returns, which is why the getters can go on to use the value without an else branch.
    [[noreturn]] void refuse(const QString &why) const
    {
        throw Refusal{m_place + QStringLiteral(": ") + why};
    }

    // A missing key is refused under the key's own path. A key that is present with null passes
    // here and is left to the getter. Keys nobody asks for go unnoticed.
    QJsonValue member(const QJsonObject &object, const QString &key) const
    {
        const auto found = object.constFind(key);
        if (found == object.constEnd())
            at(key).refuse(QStringLiteral("missing"));
        return *found;
    }

    QJsonObject object(const QJsonValue &value) const
    {
        if (!value.isObject())
            refuse(QStringLiteral("not an object"));
        return value.toObject();
    }
    QJsonArray array(const QJsonValue &value) const
    {
        if (!value.isArray())
            refuse(QStringLiteral("not a list"));
        return value.toArray();
    }
    // The length counts UTF-16 units: a text of 4096 passes and one of 4097 is refused.
    QString text(const QJsonValue &value) const
    {
        if (!value.isString())
            refuse(QStringLiteral("not a text"));
        const QString text = value.toString();
        if (text.size() > Limits::MaxText)
            refuse(QStringLiteral("longer than %1 characters").arg(Limits::MaxText));
        return text;
    }
    bool boolean(const QJsonValue &value) const
    {
        if (!value.isBool())
            refuse(QStringLiteral("not true or false"));
        return value.toBool();
    }
    double number(const QJsonValue &value) const
    {
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            refuse(QStringLiteral("not a number"));
        return value.toDouble();
    }
    // Reads the value as a double first, so 3 and 3.0 both pass while 3.5 fails the floor
    // comparison. The range is tested before the cast because converting a double that int cannot
    // hold is undefined; min and max must therefore lie within int.
    int integer(const QJsonValue &value, qint64 min, qint64 max) const
    {
        const double number = this->number(value);
        if (number != std::floor(number) || number < double(min) || number > double(max))
            refuse(QStringLiteral("not a whole number from %1 to %2").arg(min).arg(max));
        return int(number);
    }
    // Takes every value the type can hold, not just plain RGB, so that a marker such as
    // ChartPoint::SeriesColor survives writing and reading.
    TColor color(const QJsonValue &value) const
    {
        return integer(value, std::numeric_limits<TColor>::min(), std::numeric_limits<TColor>::max());
    }
    // Returns the position in the table, which callers cast straight to the enum. The match is
    // exact, so "line" is refused where "Line" is accepted.
    int choice(const QJsonValue &value, const QStringList &names) const
    {
        const int index = int(names.indexOf(text(value)));
        if (index < 0)
            refuse(QStringLiteral("not one of ") + names.join(QStringLiteral(", ")));
        return index;
    }
    // Each entry is checked under its own index, so a fault in the second title line is reported
    // at "template.title[1]".
    QStringList texts(const QJsonValue &value) const
    {
        QStringList texts;
        const QJsonArray list = array(value);
        for (qsizetype i = 0; i < list.size(); ++i)
            texts.append(at(i).text(list[i]));
        return texts;
    }

    // The member's value read by one of the getters above.
    template <typename Get> auto get(const QJsonObject &object, const QString &key, Get get) const
    {
        // The getter runs on the Reader of the key, so a wrong value is reported under that key,
        // just as a missing one is. Only getters that take nothing but the value fit here;
        // integer() and choice() need more arguments, so their callers combine at() and member()
        // themselves.
        return (at(key).*get)(member(object, key));
    }

private:
    QString m_place;
};

// Checks the common fields before looking at the kind, so a bad pattern refuses the template even
// where the kind has no use for one. The format is then rebuilt by its factory, which drops what
// the kind does not use: a WholeNumber stored with 3 decimals comes back with 0.
LabelFormat readLabels(const Reader &r, const QJsonObject &o)
{
    const auto kind = LabelFormat::Kind(r.at("kind").choice(r.member(o, "kind"), LabelKindNames));
    const bool compact = r.get(o, "compact", &Reader::boolean);
    const int decimals = r.at("decimals").integer(r.member(o, "decimals"), 0, 9);
    const QString pattern = r.get(o, "pattern", &Reader::text);
    const QStringList texts = r.get(o, "texts", &Reader::texts);
    switch (kind) {
    case LabelFormat::Kind::None:
        return {};
    case LabelFormat::Kind::WholeNumber:
        return LabelFormat::wholeNumber();
    case LabelFormat::Kind::TimeText:
        return LabelFormat::timeText(compact, decimals);
    case LabelFormat::Kind::ClockText:
        return LabelFormat::clockText(pattern);
    case LabelFormat::Kind::TextList:
        return LabelFormat::textList(texts);
    case LabelFormat::Kind::LapAndName:
        return LabelFormat::lapAndName(texts);
    case LabelFormat::Kind::FixedText:
        // Only this kind carries a precision: older templates have none.
        return LabelFormat::fixedText(r.at("precision").integer(r.member(o, "precision"), 1, 18), decimals);
    }
    // Every kind has returned by now, and choice() yields no number outside the table.
    return {};
}

// Fills the axis in place, so a refusal halfway leaves it partly changed. That does no harm
// because readChart() passes axes of its local chart.
void readAxis(const Reader &r, const QJsonObject &o, ChartAxis &axis)
{
    axis.title = r.get(o, "title", &Reader::text);
    axis.visible = r.get(o, "visible", &Reader::boolean);
    const double minimum = r.get(o, "minimum", &Reader::number);
    const double maximum = r.get(o, "maximum", &Reader::number);
    // Both limits go in together, so they are judged against each other and not against what the
    // axis held before.
    if (!axis.setMinMax(minimum, maximum))
        r.at("minimum").refuse(QStringLiteral("above the maximum"));
    // The flags are set after the limits, so the stored flags have the last word whatever
    // setMinMax() does to them.
    axis.setAutoMinimum(r.get(o, "autoMinimum", &Reader::boolean));
    axis.setAutoMaximum(r.get(o, "autoMaximum", &Reader::boolean));
    axis.increment = r.get(o, "increment", &Reader::number);
    // Zero is allowed; only a negative step is refused.
    if (axis.increment < 0)
        r.at("increment").refuse(QStringLiteral("below 0"));
    axis.dateTimeFormat = r.get(o, "dateTimeFormat", &Reader::text);
    axis.labelAngle = r.at("labelAngle").integer(r.member(o, "labelAngle"), -360, 360);
    axis.labelStyle = AxisLabelStyle(r.at("labelStyle").choice(r.member(o, "labelStyle"), LabelStyleNames));
    const Reader labelsAt = r.at("customLabels");
    const QJsonArray labels = labelsAt.array(r.member(o, "customLabels"));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const Reader labelAt = labelsAt.at(i);
        const QJsonObject label = labelAt.object(labels[i]);
        // Entries are added to the list, not put in place of it, so the axis should arrive without
        // custom labels.
        axis.customLabels.append(
            {labelAt.get(label, "value", &Reader::number), labelAt.get(label, "text", &Reader::text)});
    }
    axis.lineColor = r.get(o, "lineColor", &Reader::color);
    axis.titleColor = r.get(o, "titleColor", &Reader::color);
    axis.labelColor = r.get(o, "labelColor", &Reader::color);
}

// pointsLeft is the budget shared by all series of one chart and is lowered here. With 2,000,000
// allowed, a first series of 1,500,000 leaves 500,000, and a second of 600,000 brings it to
// -100,000 and is refused.
ChartSeries readSeries(const Reader &r, const QJsonObject &o, qint64 &pointsLeft)
{
    // The kind is read first because ofKind() needs it to make the series whose members are then
    // overwritten.
    ChartSeries series =
        ChartSeries::ofKind(SeriesKind(r.at("kind").choice(r.member(o, "kind"), SeriesKindNames)));
    series.title = r.get(o, "title", &Reader::text);
    series.color = r.get(o, "color", &Reader::color);
    series.width = r.at("width").integer(r.member(o, "width"), 0, 100);
    series.lineVisible = r.get(o, "lineVisible", &Reader::boolean);
    series.pointsVisible = r.get(o, "pointsVisible", &Reader::boolean);
    series.transparent = r.get(o, "transparent", &Reader::boolean);
    series.pointerStyle = r.at("pointerStyle").integer(r.member(o, "pointerStyle"), 0, 9999);
    series.pointSize = r.at("pointSize").integer(r.member(o, "pointSize"), 0, 100);
    series.colorEachSegment = r.get(o, "colorEachSegment", &Reader::boolean);
    series.axis = SeriesAxis(r.at("axis").choice(r.member(o, "axis"), SeriesAxisNames));
    series.xDateTime = r.get(o, "xDateTime", &Reader::boolean);
    series.labels = readLabels(r.at("labels"), r.get(o, "labels", &Reader::object));

    const Reader xAt = r.at("x"), yAt = r.at("y"), colorsAt = r.at("colors"), labelsAt = r.at("labelValues");
    const QJsonArray xs = r.get(o, "x", &Reader::array);
    const QJsonArray ys = r.get(o, "y", &Reader::array);
    const QJsonArray colors = r.get(o, "colors", &Reader::array);
    const QJsonArray labels = r.get(o, "labelValues", &Reader::array);
    // The lengths are settled before the loop, which uses the index of x for every list.
    if (ys.size() != xs.size())
        yAt.refuse(QStringLiteral("not as many values as x"));
    if (!colors.isEmpty() && colors.size() != xs.size())
        colorsAt.refuse(QStringLiteral("neither empty nor as many values as x"));
    if (!labels.isEmpty() && labels.size() != xs.size())
        labelsAt.refuse(QStringLiteral("neither empty nor as many values as x"));
    // The budget is charged before reserve(), so a series that is too long is refused before
    // memory is set aside for its points.
    pointsLeft -= xs.size();
    if (pointsLeft < 0)
        xAt.refuse(QStringLiteral("more than %1 points in the chart").arg(Limits::MaxPoints));
    series.points.reserve(xs.size());
    for (qsizetype i = 0; i < xs.size(); ++i) {
        ChartPoint point{xAt.at(i).number(xs[i]), yAt.at(i).number(ys[i])};
        // An empty list means that no point has its own colour. In a filled list every entry must
        // be a number, as null is accepted only among the labels.
        if (!colors.isEmpty())
            point.color = colorsAt.at(i).color(colors[i]);
        if (!labels.isEmpty() && !labels[i].isNull())
            point.label = labelsAt.at(i).number(labels[i]);
        series.points.append(point);
    }
    return series;
}

// The format tag is checked first and the version second, so JSON of another sort is turned away
// before its other members are looked at.
ChartDoc readChart(const QJsonObject &o)
{
    const Reader r(QStringLiteral("template"));
    if (r.at("format").text(r.member(o, "format")) != QLatin1String(ChartTemplateFormat))
        r.at("format").refuse(QStringLiteral("not a chart template"));
    const int version = r.at("version").integer(r.member(o, "version"), 1, std::numeric_limits<int>::max());
    // With the current version at 1, a template marked 2 is refused here, while 0 has already
    // failed the range check above.
    if (version > ChartTemplateVersion)
        r.at("version").refuse(QStringLiteral("written by a newer version of the program"));

    ChartDoc doc;
    doc.title = r.get(o, "title", &Reader::texts);
    doc.subtitle = r.get(o, "subtitle", &Reader::texts);
    doc.titleColor = r.get(o, "titleColor", &Reader::color);
    doc.background = r.get(o, "background", &Reader::color);
    doc.wallColor = r.get(o, "wallColor", &Reader::color);

    const Reader legendAt = r.at("legend");
    const QJsonObject legend = r.get(o, "legend", &Reader::object);
    doc.legend.visible = legendAt.get(legend, "visible", &Reader::boolean);
    doc.legend.position = ChartLegend::Position(
        legendAt.at("position").choice(legendAt.member(legend, "position"), LegendPositionNames));

    const Reader axesAt = r.at("axes");
    const QJsonObject axes = r.get(o, "axes", &Reader::object);
    // All three axes must be present, even those the chart does not show.
    readAxis(axesAt.at("left"), axesAt.get(axes, "left", &Reader::object), doc.leftAxis);
    readAxis(axesAt.at("right"), axesAt.get(axes, "right", &Reader::object), doc.rightAxis);
    readAxis(axesAt.at("bottom"), axesAt.get(axes, "bottom", &Reader::object), doc.bottomAxis);

    const Reader seriesAt = r.at("series");
    const QJsonArray series = r.get(o, "series", &Reader::array);
    // Counted before any series is read: 1000 pass, 1001 are refused.
    if (series.size() > Limits::MaxSeries)
        seriesAt.refuse(QStringLiteral("more than %1 series").arg(Limits::MaxSeries));
    // Declared outside the loop so that the limit covers the chart as a whole and not each series.
    qint64 pointsLeft = Limits::MaxPoints;
    for (qsizetype k = 0; k < series.size(); ++k) {
        const Reader one = seriesAt.at(k);
        // The kind given to addSeries() is only a placeholder, since the assignment replaces the
        // whole series. The right side is evaluated first, so a refusal inside readSeries()
        // happens before the chart gains an entry.
        doc.addSeries(SeriesKind::Line) = readSeries(one, one.object(series[k]), pointsLeft);
    }
    return doc;
}

} // namespace

// The keys must match those readChart() asks for, letter by letter. Series keep their order in the
// chart; a new required key would make existing templates unreadable unless the reader allows for
// its absence.
QByteArray WriteChartTemplate(const ChartDoc &doc)
{
    QJsonArray series;
    for (const ChartSeries &one : doc.allSeries())
        series.append(writeSeries(one));
    const QJsonObject chart{
        {"format", ChartTemplateFormat},
        {"version", ChartTemplateVersion},
        {"title", textArray(doc.title)},
        {"subtitle", textArray(doc.subtitle)},
        {"titleColor", doc.titleColor},
        {"background", doc.background},
        {"wallColor", doc.wallColor},
        {"legend", QJsonObject{{"visible", doc.legend.visible},
                               {"position", nameOf(LegendPositionNames, doc.legend.position)}}},
        {"axes", QJsonObject{{"left", writeAxis(doc.leftAxis)},
                             {"right", writeAxis(doc.rightAxis)},
                             {"bottom", writeAxis(doc.bottomAxis)}}},
        {"series", series}};
    return QJsonDocument(chart).toJson(QJsonDocument::Compact);
}

bool ReadChartTemplate(const QByteArray &data, ChartDoc &doc, QString *error)
{
    // Stores the reason only if the caller wants it and returns false, so that each failure below
    // is a single return.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Tested before parsing, so the parser never works on more than the limit; data of exactly
    // that size still passes.
    if (data.size() > Limits::MaxBytes)
        return fail(LargerThanText(Limits::MaxBytes));
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not readable at byte %1: %2").arg(parse.offset).arg(parse.errorString()));
    if (!json.isObject())
        return fail(QStringLiteral("not a chart template"));
    // A Refusal can come from any depth of the reading. The move runs only after readChart() has
    // returned, so doc is untouched when it throws. Other exceptions, such as running out of
    // memory, are not caught here.
    try {
        ChartDoc read = readChart(json.object());
        doc = std::move(read);
        return true;
    } catch (const Refusal &refusal) {
        return fail(refusal.why);
    }
}

bool SaveChartTemplate(const ChartDoc &doc, const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    // The order matters: commit() is reached only after a successful open and write, and it is
    // what puts the new content in place of the old file. If an earlier step fails, QSaveFile
    // discards its temporary file when it goes out of scope.
    if (file.open(QIODevice::WriteOnly) && file.write(WriteChartTemplate(doc)) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
    return false;
}

bool LoadChartTemplate(const QString &fileName, ChartDoc &doc, QString *error)
{
    // Collects the reason from either step below, so the message can name the file and tell a file
    // that cannot be read from one with unusable content.
    QString why;
    const std::optional<QByteArray> data = ReadBoundedFile(fileName, Limits::MaxBytes, &why);
    if (!data) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(fileName, why);
        return false;
    }
    if (ReadChartTemplate(*data, doc, &why))
        return true;
    if (error)
        *error = QStringLiteral("%1 is not a usable chart template: %2").arg(fileName, why);
    return false;
}
