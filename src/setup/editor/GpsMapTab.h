#pragma once

#include "setup/editor/SetupPage.h"
#include "setup/trackdef/GpsEdits.h"

#include <array>

class QLineEdit;

// The GPS Map page: the start/finish position, the two scales and the rotation that place GPS positions on
// the map, and the primary map's own rotation. Ctrl with the arrow keys nudges a value at once; leaving an
// edit takes them all and saves the track definition. A double click on a scale's label computes it from the
// latitude.
class GpsMapTab : public SetupPage
{
    Q_OBJECT

public:
    explicit GpsMapTab(TfrmSetup &setup);

    void pageShown() override { tabGPSMapShow(); }

    void tabGPSMapShow();
    void UpdateGPSSettings();
    // One key in a field's edit; true when it nudged a value.
    bool AdjustGPSSettings(GpsField field, int key, Qt::KeyboardModifiers modifiers);
    void CalcLatitudeScale();
    void CalcLongitudeScale();

    QLineEdit *edit(GpsField field) const { return m_edits[int(field)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QLineEdit *, int(GpsField::FieldCount)> m_edits{};
    QWidget *m_latitudeScaleLabel = nullptr;
    QWidget *m_longitudeScaleLabel = nullptr;
};
