#pragma once

#include "ui/grid/GridModel.h"

#include <QWidget>
#include <functional>

class StringGridView;

// "Pit Stop Calculator": the user types the caution periods expected in the rest of the race; "Calculate &&
// Apply" puts them in force for every fuel and pit-window calculation and lists each car's stops needed,
// pit-by laps and window-open laps; "Reset" takes them out of force again. Either button then redraws the
// pit windows. Each showing starts with an empty caution grid; the ranges in force stay.
class TfrmPitStopCalculator : public QWidget
{
    Q_OBJECT

public:
    // `applied` redraws the pit windows after a button.
    explicit TfrmPitStopCalculator(std::function<void()> applied, QWidget *parent = nullptr);

    GridModel &cautionGrid() { return m_cautions; }
    GridModel &resultGrid() { return m_results; }

    void btnCalculateClick();
    void btnResetClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void sizeResults();
    void FillResults();

    std::function<void()> m_applied;
    GridModel m_cautions;
    GridModel m_results;
    StringGridView *m_cautionView;
    StringGridView *m_resultView;
};
