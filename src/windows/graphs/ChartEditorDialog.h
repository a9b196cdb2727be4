#pragma once

#include "ui/chart/ChartDoc.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

// A small editor of a chart: its title, the left and bottom axes' titles and ranges (automatic or fixed),
// and its series, each shown or hidden, with its colour and line width, moved up or down in the drawing
// order, or deleted after asking. It edits a copy; chart() is the result once accepted.
class ChartEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChartEditorDialog(const ChartDoc &chart, QWidget *parent = nullptr);

    // The chart with the editor's changes; an axis range that cannot hold (minimum above maximum, no
    // number) stays as it was.
    ChartDoc chart() const;

    // The series list's commands on the selected series.
    void selectSeries(int index);
    void moveSelected(int by);
    void deleteSelected(); // asks first
    void chooseColor();

private:
    struct AxisFields
    {
        QLineEdit *title = nullptr;
        QCheckBox *automatic = nullptr;
        QLineEdit *minimum = nullptr;
        QLineEdit *maximum = nullptr;
    };

    QWidget *axisPage(AxisId id, AxisFields &fields);
    QWidget *seriesPage();
    void fillSeriesList();
    void showSelected();
    void takeSelected();
    void applyAxis(ChartDoc &chart, AxisId id, const AxisFields &fields) const;

    ChartDoc m_chart;
    QPlainTextEdit *m_title = nullptr;
    AxisFields m_left;
    AxisFields m_bottom;
    QListWidget *m_series = nullptr;
    QSpinBox *m_width = nullptr;
    int m_shown = -1; // the series whose fields are shown
};
