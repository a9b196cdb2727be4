/*
 * Six line edits, built from one table, stand for GPS calibration values that live outside the
 * page, and the map rotation is kept by the primary map. Showing the page writes those values into
 * the edits, and leaving an edit sends all six texts back through TakeGpsEdits and then calls the
 * save hook. The event filter catches two shortcuts first: Ctrl with an arrow changes the stored
 * value and rewrites the edits, and a double click on a scale label computes that scale from the
 * latitude text.
 */
#include "setup/editor/GpsMapTab.h"

#include "common/NumberText.h"
#include "mainwindow/TfrmMain.h"
#include "setup/editor/TfrmSetup.h"
#include "setup/trackdef/GpsCalibration.h"
#include "setup/trackdef/MapPoints.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

struct GpsEditSpec
{
    GpsField field;
    const char *name;
    const char *label;
};

// Table order is the row order on the form, while m_edits is indexed by the GpsField value, so
// rows can be moved freely. A field without a row would leave a null edit, which UpdateGPSSettings
// would then dereference.
const GpsEditSpec Specs[] = {{GpsField::Longitude, "edtSFLongitude", "SF Longitude"},
                             {GpsField::Latitude, "edtSFLatitude", "SF Latitude"},
                             {GpsField::LongitudeScale, "edtLongitudeScale", "Longitude Scale"},
                             {GpsField::LatitudeScale, "edtLatitudeScale", "Latitude Scale"},
                             {GpsField::Rotation, "edtGPSRotationAdjustment", "Rotation Adjustment"},
                             {GpsField::MapRotation, "edtMapRotation", "Map Rotation"}};

std::optional<ArrowKey> arrow(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return ArrowKey::Left;
    case Qt::Key_Right:
        return ArrowKey::Right;
    case Qt::Key_Up:
        return ArrowKey::Up;
    case Qt::Key_Down:
        return ArrowKey::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

GpsMapTab::GpsMapTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabGPSMap"), QStringLiteral("GPS Map"))
{
    auto *form = new QFormLayout(this);
    for (const GpsEditSpec &spec : Specs) {
        auto *made = new QLineEdit(this);
        made->setObjectName(QLatin1String(spec.name));
        auto *label = new QLabel(QString::fromUtf8(spec.label), this);
        form->addRow(label, made);
        m_edits[int(spec.field)] = made;
        // The filter sees a key before the line edit does, so Ctrl+Left can nudge the value
        // instead of moving the cursor by a word.
        made->installEventFilter(this);
        setup.onLeave(made, [this] { UpdateGPSSettings(); });
        if (spec.field == GpsField::LatitudeScale)
            m_latitudeScaleLabel = label;
        if (spec.field == GpsField::LongitudeScale)
            m_longitudeScaleLabel = label;
        label->installEventFilter(this);
    }
    // These texts stand until tabGPSMapShow replaces them with the stored values.
    edit(GpsField::LongitudeScale)->setText(QStringLiteral("86300"));
    edit(GpsField::LatitudeScale)->setText(QStringLiteral("112300"));
}

bool GpsMapTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_latitudeScaleLabel)
            CalcLatitudeScale();
        else if (watched == m_longitudeScaleLabel)
            CalcLongitudeScale();
    } else if (event->type() == QEvent::KeyPress) {
        // The position in m_edits is the field's enum value, so the index converts straight to
        // GpsField. Returning true swallows the key; a key that nudged nothing goes on to the edit
        // as usual.
        const auto *key = static_cast<QKeyEvent *>(event);
        for (int i = 0; i < int(m_edits.size()); ++i)
            if (watched == m_edits[i] && AdjustGPSSettings(GpsField(i), key->key(), key->modifiers()))
                return true;
    }
    return SetupPage::eventFilter(watched, event);
}

void GpsMapTab::tabGPSMapShow()
{
    // A map without a rotation of its own is shown as 0.
    const double mapRotation = m_setup.main().neighbours().primaryMap->mapRotation().value_or(0);
    for (const GpsEditSpec &spec : Specs)
        edit(spec.field)->setText(GpsFieldText(spec.field, mapRotation));
}

void GpsMapTab::UpdateGPSSettings()
{
    // The texts are passed by position, so their order has to stay as TakeGpsEdits expects. A
    // result that is not set leaves its edit or the map untouched.
    const GpsEditsTaken taken =
        TakeGpsEdits({edit(GpsField::Longitude)->text(), edit(GpsField::Latitude)->text(),
                      edit(GpsField::LongitudeScale)->text(), edit(GpsField::LatitudeScale)->text(),
                      edit(GpsField::Rotation)->text(), edit(GpsField::MapRotation)->text()});
    if (taken.latitudeScale)
        edit(GpsField::LatitudeScale)->setText(*taken.latitudeScale);
    if (taken.longitudeScale)
        edit(GpsField::LongitudeScale)->setText(*taken.longitudeScale);
    if (taken.mapRotation)
        m_setup.main().neighbours().primaryMap->setMapRotation(*taken.mapRotation);
    if (const auto &save = MapHooks().saveTrackDefinition)
        save();
}

bool GpsMapTab::AdjustGPSSettings(GpsField field, int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl is required so that plain arrows still move the cursor. Shift only changes the flag
    // given to NudgeGps: Ctrl+Shift+Up in the latitude edit calls it with Latitude, Up and true.
    const std::optional<ArrowKey> pressed = arrow(key);
    if (!pressed || !modifiers.testFlag(Qt::ControlModifier))
        return false;
    if (!NudgeGps(field, *pressed, modifiers.testFlag(Qt::ShiftModifier)))
        return false;
    // All six edits are rewritten from the stored values, so text typed but not yet taken is
    // replaced as well.
    tabGPSMapShow();
    return true;
}

void GpsMapTab::CalcLatitudeScale()
{
    if (const std::optional<double> latitude = ReadDecimal(edit(GpsField::Latitude)->text())) {
        // The new scale has to be in its edit before UpdateGPSSettings runs, because that method
        // reads the edit and would otherwise take the old text. If the latitude can't be read, the
        // scale stays and the edits are still taken and saved.
        LatitudeScale = LatitudeScaleAt(*latitude);
        edit(GpsField::LatitudeScale)->setText(GpsScaleText(LatitudeScale, 2));
    }
    UpdateGPSSettings();
}

void GpsMapTab::CalcLongitudeScale()
{
    // Latitude is the input here too, since the length of a degree of longitude depends on how far
    // north or south it is measured.
    if (const std::optional<double> latitude = ReadDecimal(edit(GpsField::Latitude)->text())) {
        LongitudeScale = LongitudeScaleAt(*latitude);
        edit(GpsField::LongitudeScale)->setText(GpsScaleText(LongitudeScale, 2));
    }
    UpdateGPSSettings();
}
