#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class TfrmMain;
class TfrmCarTracker;

// "Post Pit Car": where the team car and one second car would rejoin after a pit stop made now (the pit
// stop time and a range, drawn by the map), the markers' colour and width, and a chosen car's fuel
// figures: capacity, used and available, green and yellow economy with their per-lap and per-tank forms.
// The second car's text, times and colour live only here; the map reads them through the accessors.
class TfrmPostPitCar : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmPostPitCar(TfrmMain &main);

    // The second marker: the car it follows ("P1", "CP1" or a number; empty for none), its start and range
    // in ticks, and its colour.
    QString secondCar() const;
    qint32 secondStart() const;
    qint32 secondRange() const;
    QColor secondColor() const;

    void FormShow();
    // A start, range or end edit was left: the settings or the dependent edit follow.
    void UpdateSettings(QLineEdit *edit);
    void SelectCar();
    void cbxCarNumberDropDown();
    void SetCustomFuelAvailable(QLineEdit *edit);
    void setCustomGreenEconomy(QLineEdit *edit);
    void btnApplyClick();
    // The marker commands: colour and width of the team car's marker (the map's), colour of the second's.
    void mnuSetColorClick(QWidget *shape);
    void SetPPSWidth();

    QLineEdit *edtPostPitCar, *edtPostPitStart, *edtPostPitRange, *edtPostPitEnd;
    QLineEdit *edtPostPit2Car, *edtPostPit2Start, *edtPostPit2Range, *edtPostPit2End;
    QLineEdit *edtCustomFuelCapacity, *edtCustomFuelUsed, *edtCustomFuelAvailable;
    QLineEdit *edtCustomGreenEconomy, *edtCustomYellowEconomy;
    QLineEdit *edtCustomGreenPerLap, *edtCustomYellowPerLap, *edtCustomGreenPerTank, *edtCustomYellowPerTank;
    QComboBox *cbxCarNumber;
    QLabel *labMPG, *labGPL, *labLPT;
    QWidget *shpPPS, *shpPPS2;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmCarTracker *primaryMap() const;
    void sizeShapes();
    void colourShape(QWidget *shape, const QColor &color);

    TfrmMain &m_main;
    QMenu *m_ppmPPS;
    QWidget *m_activeShape = nullptr;
};
