#pragma once

#include "setup/editor/SetupPage.h"

class QLabel;

// "Live Sections": a second face of the live sections and best splits options. Every box is a row of the
// mirror table over the main window's items; the font label shows the live sections grid's font and colour,
// and the delta colours note leads to the Track map page, where those colours are set.
class LiveSectionsTab : public SetupPage
{
    Q_OBJECT

public:
    explicit LiveSectionsTab(TfrmSetup &setup);

    void RefreshSettings() override;

    void SetLiveSectionsFont();
    void labLiveSectionsDeltaColorsDblClick();

    QLabel *labLiveSectionsFont = nullptr;
    QLabel *labLiveSectionsDeltaColors = nullptr;

private:
    QWidget *createOptions();
    QWidget *createSections();
    QWidget *createFastestSplits();
    QWidget *radioGroup(const char *name, const QString &caption, const QStringList &captions,
                        const QStringList &items, MirrorForm form);
};
