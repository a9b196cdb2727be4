#pragma once

#include "maps/MapGeometry.h"
#include "maps/MapLabels.h"
#include "maps/analysis/MapScene.h"
#include "session/LapRecords.h"
#include "setup/trackdef/TrackDefinitionFile.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Text sizes in a given font, as the surface drawn on measures them.
class MapTextMeasure
{
public:
    virtual ~MapTextMeasure() = default;
    virtual QSize size(const QFont &font, const QString &text) const = 0;
};

// What a map window gives its drawing pass: its outline in window pixels, its colours, fonts, labels and
// option checks. The pass writes back the compared laps, the caption and the place of a first-drawn track
// temperature (in the track model).
struct MapDrawOwner
{
    QList<QPoint> TrackScreenPoints; // entry d: lap distance d metres
    QList<QPoint> PitScreenPoints;
    QList<TTrackArray> TrackMapPoints; // the outline in use (its flags choose the points stroked)
    QList<TTrackArray> PitMapPoints;
    MapTransform transform;

    TColor TrackColor = clSilver;
    TColor BGColor = clBlack;
    TColor LabelColor = clOrange;
    TColor CautionColor = clYellow;
    TColor PitColor = clSilver;
    TColor LeaderColor = clLime; // the optimal row of the summary's data boxes
    int SmoothFactor = 10;
    int TrackWidth = 5;
    QFont MapFont;
    TColor MapFontColor = clWhite;
    QFont CustomLabelFont;
    TColor CustomLabelFontColor = clWhite;
    QFont TemperatureFont;
    TColor TemperatureFontColor = clWhite;
    QImage BackgroundImage;
    QList<CustomMapLabel> CustomLabels;
    QList<QFont> CustomLabelFonts; // one per custom label: its own font or CustomLabelFont
    bool UseAlternateSectionNames = false;
    // The window shows its section and trap names as labels over its picture (every map but the primary):
    // a screen pass draws none into the picture, or each name would show twice.
    bool labelsOverPicture = false;
    // The window sits in a dock site or the main window's panel.
    bool docked = false;

    // The option menu's check items by name.
    std::function<bool(const QString &)> checked = [](const QString &) { return false; };
    const MapTextMeasure *measure = nullptr;

    // "Compare 2 Laps": the car and lap codes, and the two laps the last pass found.
    QString RegNr1;
    QString RegNr2;
    QString LapCode1;
    QString LapCode2;
    TLapTimes CompareLap1;
    TLapTimes CompareLap2;

    // The caption the pass gives the window; none leaves the window's as it is.
    std::optional<QString> caption;

    // The section and trap label handles: a comparison display sets their texts and places, and adds those
    // it lacks; the window takes them back after the pass.
    QList<MapLabelHandle> SectionLabelControls;
    // Messages the pass leaves for the user, and check items it clears (the window applies both).
    QStringList Messages;
    QStringList Unchecked;

    bool isChecked(const char *name) const { return checked(QString::fromLatin1(name)); }
    QSize textSize(const QFont &font, const QString &text) const;
};

// What one pass shares with the display routines and the strokes.
struct TMapDrawContext
{
    MapDrawOwner *Owner = nullptr;
    MapScene *Target = nullptr;
    bool Paper = false;
    int OffsetX = 0;
    int OffsetY = 0;
    int Width = 0;
    int Height = 0;
    int LineWidth = 1;
    int PrintScale = 1;   // paper: LineWidth div TrackWidth
    QList<QPoint> Points; // the buffer drawSegment strokes; one buffer serves every stroke of a pass
    TColor SegmentColor = clBlack;
    int PenWidth = 1; // paper: the width drawSegment strokes at
    bool Drawn = false;

    // The owner's values as the pass uses them: never below 1.
    int smoothFactor() const;
    int trackWidth() const;
    // The colour under what the pass draws: the map's background on the screen, the white page on paper.
    TColor background() const;
};

// Strokes the context's Points as one line: on the screen a polyline at `lineWidth` in SegmentColor, on
// paper cubic Béziers (the buffer padded to 3n + 1 points with its last point) at PenWidth. The offsets
// are added to the points in place.
void drawSegment(TMapDrawContext &context, int lineWidth);
void drawSegment(TMapDrawContext &context);

// The points of a Bézier run: `points` with its last point repeated up to the next length 3n + 1.
QList<QPoint> PadToBezier(QList<QPoint> points);

// The pit lane in the colour of the pit status: its flagged outline points, else every SmoothFactor-th
// screen point.
void DrawPitLane(TMapDrawContext &context, QChar pitStatus);
TColor PitLaneColor(QChar pitStatus, TColor cautionColor, TColor pitColor);

// Entries 0, step, 2 step, ... of `points`, the last replaced by the list's last point.
QList<QPoint> ThinnedPoints(const QList<QPoint> &points, int step);
// The flagged points of `outline` turned into window pixels, closed with the first point.
QList<QPoint> FlaggedPoints(const QList<TTrackArray> &outline, const MapTransform &transform);

// Text sizes as a font measures on the screen, or on `device` when given.
class FontMapTextMeasure : public MapTextMeasure
{
public:
    explicit FontMapTextMeasure(const QPaintDevice *device = nullptr)
        : m_device(device)
    {
    }
    QSize size(const QFont &font, const QString &text) const override;

private:
    const QPaintDevice *m_device;
};
