/*
 * Lays out three columns of check boxes and radio buttons, nearly all of them registered through
 * addMirror with the name of a frmMain menu item. The registration says how the control relates to
 * its item (copied, inverted or clicked) and which function, if any, follows a change, so most
 * options need no handler of their own. Two labels work differently: one displays the grid's font
 * and background and starts the font choice, the other switches to another setup page.
 * RefreshSettings updates the font label after the base class has done its part.
 */
#include "setup/editor/LiveSectionsTab.h"

#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/TfrmMain.h"
#include "setup/editor/SetupControls.h"
#include "setup/editor/TfrmSetup.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The form defaults to Copy, so a row names one only when it differs.
struct BoxRow
{
    const char *name;
    const char *caption;
    const char *item;
    MirrorForm form = MirrorForm::Copy;
};

// The three best splits rows a "Hide" item drops are laid out again at once.
void layOutSplits(TfrmMain &main, QAction &)
{
    // The action parameter goes unused; it is there to fit the signature that a mirror's followUp
    // takes.
    main.pnlSplitsResize();
}

// The radio groups and "Fastest Splits Table" re-apply every option, as no single item stands for them.
void applyAllOptions(TfrmMain &main, QAction &)
{
    main.toggleMenuItem(nullptr);
}

} // namespace

LiveSectionsTab::LiveSectionsTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabLiveSections"), QStringLiteral("Live Sections"))
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createOptions());
    layout->addWidget(createSections());
    layout->addWidget(createFastestSplits());
}

QWidget *LiveSectionsTab::createOptions()
{
    auto *group = new QGroupBox(QStringLiteral("Live Sections Options"), this);
    auto *column = new QVBoxLayout(group);
    auto *form = new QFormLayout;
    auto *digits = new QLineEdit(group);
    digits->setObjectName(QStringLiteral("edtLiveSectionDigits"));
    digits->setMaximumWidth(60);
    form->addRow(QStringLiteral("Live Section Digits"), digits);
    column->addLayout(form);
    // "Show As Speed" is the one row here that asks for Click; the rest use the default form.
    const BoxRow rows[] = {
        {"ckResetOnNewSession", "Reset on New Session", "mnuResetonNewSession"},
        {"ckBasicFieldsOnly", "Basic Fields Only", "mnuBasicFieldsOnly"},
        {"ckByTrackPosition", "Sort By Track Position", "mnuLiveSectionsByTrackPosition"},
        {"ckClearSectionsOnNewLap", "Clear Sections on New Lap", "mnuClearSectionsonNewLap"},
        {"ckLiveSectionShowAllCars", "Show All Cars", "mnuShowAllLiveSections"},
        {"ckLiveSectionShowAsSpeed", "Show As Speed", "mnuAllAsSpeed", MirrorForm::Click},
        {"ckHideDeltas", "Hide Deltas", "mnuHideDeltas"},
        {"ckOnlyDeltas", "Only Deltas", "mnuOnlyDeltas"},
        {"ckUseProjForP1", "± P1 = Proj - P1 Time", "mnuUseProjTimeForP1"},
    };
    for (const BoxRow &row : rows) {
        // Captions are decoded as UTF-8 because one of them starts with ±, which takes the two
        // bytes C2 B1. Read as Latin-1, as the plain ASCII object names are, it would appear as
        // two characters.
        auto *box = new QCheckBox(QString::fromUtf8(row.caption), group);
        box->setObjectName(QLatin1String(row.name));
        column->addWidget(box);
        addMirror({box, QStringLiteral("frmMain"), QLatin1String(row.item), row.form});
    }
    column->addWidget(radioGroup(
        "rdoDeltaCalculation", QStringLiteral("Delta Calculation"),
        {QStringLiteral("Delta vs. Session Best Splits"), QStringLiteral("Delta vs. Personal Best Lap"),
         QStringLiteral("Delta vs. P1 Best Lap")},
        {QStringLiteral("mnuVsBS"), QStringLiteral("mnuVsBL"), QStringLiteral("mnuVsP1")}, MirrorForm::Copy));
    labLiveSectionsFont = new SwatchLabel(
        QStringLiteral("Live Sections Font"), false, [this] { SetLiveSectionsFont(); }, group);
    labLiveSectionsFont->setObjectName(QStringLiteral("labLiveSectionsFont"));
    column->addWidget(labLiveSectionsFont);
    labLiveSectionsDeltaColors = new SwatchLabel(
        QStringLiteral("Delta Colors also used by Track Map. Set on Track Tab."), false,
        [this] { labLiveSectionsDeltaColorsDblClick(); }, group);
    labLiveSectionsDeltaColors->setObjectName(QStringLiteral("labLiveSectionsDeltaColors"));
    // Without fill and frame this label looks like an ordinary note instead of a colour sample,
    // yet it still runs its callback.
    labLiveSectionsDeltaColors->setAutoFillBackground(false);
    labLiveSectionsDeltaColors->setFrameShape(QFrame::NoFrame);
    labLiveSectionsDeltaColors->setWordWrap(true);
    column->addWidget(labLiveSectionsDeltaColors);
    column->addStretch(1);
    return group;
}

QWidget *LiveSectionsTab::createSections()
{
    auto *group = new QGroupBox(QStringLiteral("Sections to Display"), this);
    auto *column = new QVBoxLayout(group);
    // These rows have neither a special form nor a follow-up, so the name of the item is all that
    // sets them apart.
    const BoxRow rows[] = {
        {"ckTrackSections", "Track Sections (Sn/Tn)", "mnuSnTn"},
        {"ckIntermediateSections", "Intermediates (In)", "mnuIn"},
        {"ckLogicalSections", "Logical Sections (Ln)", "mnuLn"},
        {"ckPitSections", "Pit Sections (Pn/Pxx)", "mnuPn"},
        {"ckSpeedSections", "Speed Traps", "mnuSpeedSections"},
        {"ckCustomSections", "Custom Sections", "mnuCustomSections"},
        {"ckTelemetryFields", "Telemetry Fields", "mnuTelemetry"},
    };
    for (const BoxRow &row : rows) {
        auto *box = new QCheckBox(QString::fromUtf8(row.caption), group);
        box->setObjectName(QLatin1String(row.name));
        column->addWidget(box);
        addMirror({box, QStringLiteral("frmMain"), QLatin1String(row.item)});
    }
    column->addStretch(1);
    return group;
}

QWidget *LiveSectionsTab::createFastestSplits()
{
    auto *group = new QGroupBox(QStringLiteral("Fastest Splits Options"), this);
    auto *column = new QVBoxLayout(group);
    // The boxes say what is shown while the items say what is hidden, hence Invert for all four
    // rows: a ticked "Delta Rank" stands for an unchecked mnuHideDeltaRank. The follow-up differs
    // by row, as the table itself needs every option applied again while the other three only need
    // the splits laid out.
    const struct
    {
        const char *name;
        const char *caption;
        const char *item;
        void (*followUp)(TfrmMain &, QAction &);
    } rows[] = {
        {"ckShowFastestSplits", "Fastest Splits Table", "mnuHideFastestSplits", applyAllOptions},
        {"ckShowTeamCar", "Team Car Comparisons", "mnuHideTeamCar", layOutSplits},
        {"ckShowDeltaRank", "Delta Rank", "mnuHideDeltaRank", layOutSplits},
        {"ckShowTeamCurrentLap", "Team Current Lap Row", "mnuHideLiveTeam", layOutSplits},
    };
    for (const auto &row : rows) {
        auto *box = new QCheckBox(QString::fromUtf8(row.caption), group);
        box->setObjectName(QLatin1String(row.name));
        column->addWidget(box);
        addMirror(
            {box, QStringLiteral("frmMain"), QLatin1String(row.item), MirrorForm::Invert, row.followUp});
    }
    // The best splits items run their own rebuild of the best splits columns when clicked.
    column->addWidget(radioGroup("rdoFastestSplits", QStringLiteral("Best Splits Comparison"),
                                 {QStringLiteral("vs Session Optimal"), QStringLiteral("vs P1 Optimal")},
                                 {QStringLiteral("mnuvsOptimal"), QStringLiteral("mnuvsP1Optimal")},
                                 MirrorForm::Click));
    column->addStretch(1);
    return group;
}

// Creates one radio button per caption and mirrors it to the item at the same position, so items
// must be at least as long as captions and in the same order. For "Delta Calculation", position 1
// gives rdoDeltaCalculation1, captioned "Delta vs. Personal Best Lap" and tied to mnuVsBL.
QWidget *LiveSectionsTab::radioGroup(const char *name, const QString &caption, const QStringList &captions,
                                     const QStringList &items, MirrorForm form)
{
    auto *group = new QGroupBox(caption, this);
    group->setObjectName(QLatin1String(name));
    auto *column = new QVBoxLayout(group);
    for (int i = 0; i < captions.size(); ++i) {
        // No button group is needed: radio buttons with the same parent exclude each other by
        // default, and each group box is its own parent.
        auto *radio = new QRadioButton(captions[i], group);
        radio->setObjectName(QLatin1String(name) + QString::number(i));
        column->addWidget(radio);
        OptionMirror row{radio, QStringLiteral("frmMain"), items[i], form};
        // Copied radio buttons need the options applied afterwards. Clicked ones get no follow-up,
        // because the click already sets off the item's own work.
        if (form == MirrorForm::Copy)
            row.followUp = applyAllOptions;
        addMirror(row);
    }
    return group;
}

void LiveSectionsTab::RefreshSettings()
{
    // The font label is not a mirror row, so its look is copied from the grid by hand after the
    // base refresh.
    SetupPage::RefreshSettings();
    const StringGridView *grid = m_setup.main().liveSectionsPage()->sgdLiveSections;
    labLiveSectionsFont->setFont(grid->font());
    QPalette palette = labLiveSectionsFont->palette();
    // The colour changes roles on the way: the grid's background is its Base colour, while a label
    // fills its background with Window. The palette is edited as a copy and then set back, since
    // changing the copy alone would not affect the label.
    palette.setColor(QPalette::Window, grid->palette().color(QPalette::Base));
    labLiveSectionsFont->setPalette(palette);
}

void LiveSectionsTab::SetLiveSectionsFont()
{
    // The main window changes the font first; the refresh then goes through the whole setup
    // window, which lets this page's label pick up the result.
    m_setup.main().SetLiveSectionsFont();
    m_setup.RefreshSettings();
}

void LiveSectionsTab::labLiveSectionsDeltaColorsDblClick()
{
    // The page is looked up by its object name, and if there is none the current page stays in
    // front.
    if (SetupPage *trackMap = m_setup.page(QStringLiteral("tabTrackmap")))
        m_setup.pgMain->setCurrentWidget(trackMap);
}
