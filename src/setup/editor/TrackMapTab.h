#pragma once

#include "setup/editor/MapEditorFields.h"
#include "setup/editor/SetupPage.h"

#include <QList>
#include <functional>

class QLabel;
class QLineEdit;

// "Track map": the primary map's options, numbers, colours and fonts, and its map file. It keeps nothing:
// the boxes mirror the map's own items, the edits write the map's numbers, and the colour and font labels
// run the map's own commands. Nothing here reaches the extra or analysis maps.
class TrackMapTab : public SetupPage
{
    Q_OBJECT

public:
    explicit TrackMapTab(TfrmSetup &setup);

    void RefreshSettings() override;

    // Leaving one of the numeric edits: a text the field refuses changes nothing, but a refused refresh
    // interval shows the interval in use again.
    void takeField(MapField field);
    // "Default Car Color": every car recoloured on Yes, only those that had the old default on No.
    void setDefaultColor();
    void LoadTrackMap();
    void TrackMapAddLabels();
    void btnUnstickCarsClick();

    QLineEdit *edit(MapField field) const;
    QLineEdit *edtTrackMap = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Swatch
    {
        QLabel *label;
        // The background the label shows, and its text colour (none: readable on the background).
        std::function<qint32(const MapEditorLook &)> color;
        std::function<std::optional<qint32>(const MapEditorLook &)> text = {};
        std::function<QFont(const MapEditorLook &)> font = {};
    };

    QWidget *createOptions();
    QWidget *createValues();
    QWidget *createColors();
    // Runs the primary map's command of that name, then refreshes the editor.
    void runMapCommand(const QString &item);
    void showSwatches();

    QList<std::pair<MapField, QLineEdit *>> m_edits;
    QList<Swatch> m_swatches;
};
