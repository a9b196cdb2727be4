#pragma once

#include "windows/strategy/PitStopColumns.h"
#include "windows/strategy/PitStopRows.h"
#include "windows/strategy/StrategyReportWindow.h"

#include <optional>

class TfrmMain;

// "Pit Stop Analysis" (Shift+F2): one row per pit stop of the chosen cars (checked or followed, or every
// car with "Show All Cars") with its in-lap, pit-lane, stop and out-lap times, total, average and time
// lost against a base lap. The table is refreshed on show, F5 and the window's own commands: in place, the
// stops finished before not looked at again, unless the options, the chosen cars or the track's sections
// changed, or laps were edited or the session cleared since; then it is built anew.
class TfrmPitStopAnalysis : public StrategyReportWindow
{
    Q_OBJECT

public:
    explicit TfrmPitStopAnalysis(TfrmMain &main);
    ~TfrmPitStopAnalysis() override;

    // The expression of "Custom Filter", kept while the item is unchecked ("CustomFilter").
    QString CustomFilter;

    PitStopOptions options() const;
    PitStopColumnOptions columnOptions() const;

    // Asks for the base lap of the current row's lap ("Set base laptime"); a cancel applies the value
    // offered, an answer that is no time shows "invalid laptime" and changes nothing.
    void SetBaseLaptime();
    // "Custom Filter" checked: asks for the expression (the last one offered); one that does not read
    // shows "Invalid filter: ..." and the item goes off again.
    void setCustomFilter(bool checked);
    // "Delete Empty PITLANE stops".
    void DeleteEmptyPitStops();
    // Refills the table in place (new stops appended, unfinished rows rewritten, nothing deleted) and keeps
    // its filter: the editor's "Save CSV" writes the current rows. Without a table the window is refreshed.
    Q_INVOKABLE void RefreshPitStops();
    // An option item: the settings saved, the table rebuilt, the editor's tab brought up to date.
    void updateMenuItem();

protected:
    bool buildTable(ResultTable &table) override;
    bool updateTable(ResultTable &table) override;
    void forgetLaps() override { m_built.reset(); }
    int columnWidth(const QString &field, const TextMetrics &metrics) const override;
    CellStyle cellStyle(int row, int record, const QString &field) const override;
    void columnsMade() override;
    void afterRefresh() override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;

private:
    // A column item: columns reset, the editor's tab follows; `save` writes the settings.
    void columnItem(const char *name, const char *caption, bool on, bool save);
    // The row the user stands on, by its car and lap, before the table is refilled; none while the user is
    // within the last ten rows (the new last row is taken then, so the newest stops stay in sight).
    void keepCurrentRow();
    // Back on the row kept, or on the last row when it is gone or none was kept; in the same column.
    void restoreCurrentRow();
    PitStopInputs inputs() const;
    // The build's caption and the rows' look as the settings give them now.
    void takeLook(const PitStopBuild &build);
    // What the shown table was built with; a refresh with anything else, or with the track's sections no
    // longer the table's fields, builds it anew.
    struct Built
    {
        PitStopOptions options;
        QStringList cars;
        bool operator==(const Built &) const = default;
    };
    Built built(const PitStopInputs &inputs) const;

    struct KeptRow
    {
        QString car;
        qint64 lap = 0;
    };

    PitStopPaint m_paint;
    std::optional<Built> m_built; // none: the next refresh builds the table anew
    PitStopProgress m_progress;
    QString m_caption;
    std::optional<KeptRow> m_keptRow;
    int m_keptColumn = 0;
};
