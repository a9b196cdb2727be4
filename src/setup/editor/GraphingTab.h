#pragma once

#include "setup/editor/SetupPage.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Graphing": a panel of the primary graph window. The graph keeps its choices as the checks of its chart
// popup; the page shows them when shown, forwards each choice as a click on the graph's item, writes the
// line width, point size and laps to graph into it and runs its commands. It stores nothing of its own.
class GraphingTab : public SetupPage
{
    Q_OBJECT

public:
    explicit GraphingTab(TfrmSetup &setup);

    void pageShown() override;
    // The sync: radio groups, boxes and numbers from the graph, the section list grown from the track, then
    // the visibility rules. Without a graph window only the analysis type goes back to its first item.
    void tabGraphingShow();
    // A chosen analysis type reaches the graph; the page then shows the controls that type uses.
    void SetGraphAnalysisType(int index);
    // A click on a section line: that line alone checked, and the graph's section analysis switched to it.
    void selectSection(QListWidgetItem *line);

    void edtLineWidthExit();
    void edtPointSizeExit();
    void edtMaxLapsExit();

private:
    QGroupBox *radioGroup(const char *name, const QString &caption, const QStringList &captions,
                          QButtonGroup *&buttons);
    void applyVisibility();
    void fillSections();
    void clickChartItem(const QString &name) const;

    QButtonGroup *m_graphType = nullptr;
    QButtonGroup *m_baseLap = nullptr;
    QButtonGroup *m_compareLap = nullptr;
    QButtonGroup *m_gapBaseLap = nullptr;
    QGroupBox *rdoBaseLap = nullptr;
    QGroupBox *rdoCompareLap = nullptr;
    QGroupBox *rdoGapAnalysisBaseLap = nullptr;
    QLineEdit *edtLineWidth = nullptr;
    QLineEdit *edtPointSize = nullptr;
    QLineEdit *edtMaxLaps = nullptr;
    QPushButton *btnAddVirtualCar = nullptr;
    QPushButton *btnSetMinMax = nullptr;
    QListWidget *SectionList = nullptr;
    QList<QPair<QCheckBox *, QString>> m_boxes; // each box and the graph item it mirrors
};
