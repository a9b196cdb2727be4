#pragma once

#include "setup/editor/SetupPage.h"
#include "setup/editor/TrackEditorRows.h"

class GridModel;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class StringGridView;

// The Track Editor page: the track's timelines and sections in two grids in metres, inches or miles, its
// control lines and special sections, and the commands that change the sections as a whole. Save takes the
// page into the track model, the track-definition file and the session database; the decoder and the
// bridge store the tracks they build through it the same way.
class TrackEditorTab : public SetupPage
{
    Q_OBJECT

public:
    explicit TrackEditorTab(TfrmSetup &setup);
    ~TrackEditorTab() override;

    void pageShown() override { tabTrackEditorShow(); }

    // Everything from the track model.
    void tabTrackEditorShow();
    // The page into the model, stored, then shown again.
    void SaveTrackConfiguration();
    // The primary map's Load Map command, then the page shown again.
    void LoadTrackConfiguration();
    DistanceUnit unit() const;

    // The timeline grid: a double click adds or edits a timeline; Enter takes the row's distance, Delete
    // removes its timeline (asked first).
    void addTimeLine();
    void timelineKey(int key);

    // The commands of the section grid's menu and the page's buttons.
    void deleteSection();
    void DisableSectionClick();
    void ApplyTimelinetoSections();
    void mnuResetTrackClick();
    void mnuResetTimelineStatusClick();
    void mnuValidateLinesandSections1Click();
    void AddSection();
    void RegenerateSectionTImes();
    void setCustomT();
    void ckIgnoreTClick();

    QLineEdit *edtTrackName = nullptr;
    QLineEdit *edtTrackVenue = nullptr;
    QLabel *labTrackLength = nullptr;
    QLineEdit *edtTrackLength = nullptr;
    QLineEdit *edtMaxTrackTime = nullptr;
    QLineEdit *edtTowTimeLines = nullptr;
    QLineEdit *edtControlLine = nullptr;
    QLineEdit *edtPitControlLine = nullptr;
    QLineEdit *edtStartLine = nullptr;
    QLineEdit *edtBlendLine = nullptr;
    QLineEdit *edtBlendTrack = nullptr;
    QLineEdit *edtStintStart = nullptr;
    QLineEdit *edtStintEnd = nullptr;
    QLineEdit *edtPitInCommit = nullptr;
    QLineEdit *edtPitLane = nullptr;
    QLineEdit *edtInLap = nullptr;
    QLineEdit *edtOutLap = nullptr;
    QList<QRadioButton *> rdoUnits;
    GridModel *timelines = nullptr;
    GridModel *sections = nullptr;
    StringGridView *sgdTimeLines = nullptr;
    StringGridView *sgdSections = nullptr;
    QPushButton *btnTrackLoad = nullptr;
    QPushButton *btnTrackSave = nullptr;
    QPushButton *btnAddSection = nullptr;
    QPushButton *btnRegenerateSectionTImes = nullptr;
    QCheckBox *ckIgnoreT = nullptr;
    QCheckBox *ckCustomT = nullptr;
    QMenu *ppmTrackEditor = nullptr;
    QAction *mnuHideDisabledSections = nullptr;

    int ActiveRow = 0;
    int TimelineRow = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createTrackEdits();
    QWidget *createGrids();
    QWidget *createCommands();
    // The sections of the grid as rows, without the title row.
    GridRows sectionRows() const;
    // The section of the grid's selected row, found by its name; -1 when none.
    int activeSection() const;
    void rebuildAndStore();
    bool confirmOk(const QString &text);
};
