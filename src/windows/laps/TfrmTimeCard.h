#pragma once

#include "common/Colors.h"
#include "ui/grid/ResultTable.h"
#include "ui/grid/ResultTableModel.h"
#include "windows/laps/LapWindow.h"

class TfrmMain;

// A time card: the laps of one or more cars in the card's result table, shown through its column set. The
// instance made at start-up ("frmTimeCard", Tag -1) never fills its table; the cards of cars are numbered
// from 1.
//
// Its settings are split: docking, popup checks and visibility in its own section, place and font in the
// "F6" section that every card shares. Its column set is kept beside the program settings file
// (<settings>.dbg) when the settings go into that file and the grid has more than 2 columns.
class TfrmTimeCard : public LapWindow
{
    Q_OBJECT

public:
    explicit TfrmTimeCard(TfrmMain &main);
    ~TfrmTimeCard() override;

    int Tag = -1;

    ResultTable &TimeCardTable() { return m_table; }
    ResultTableModel &tableModel() { return m_model; }
    // The grid's text colour ("FontColor").
    TColor fontColor() const { return m_fontColor; }

    void SaveSettings(IniFile &settings, const QString &section) const override;
    void LoadSettings(const IniFile &settings, const QString &section) override;

    // "Save layout": the card's settings into the program settings file, and its column file.
    void saveLayout();
    // "Load Layout": the column set from the column file, read quietly (a broken file is ignored); fewer
    // than 6 columns are reset.
    void loadLayout();
    // A column per field of the table, in field order, titled with the field's name.
    void ResetColumns();

    // <program settings>.dbg
    static QString columnFile();

protected:
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;

private:
    ResultTable m_table;
    ResultTableModel m_model;
    TColor m_fontColor = clBlack;
};
