#pragma once

#include "windows/laps/LapWindow.h"
#include "windows/laps/SplitAnalysis.h"

#include <memory>

class TfrmMain;
class QAction;

// The split analysis window (fastest splits): computes its table (SplitAnalysis) at every refresh - the
// display pass's section notice, the window shown, Refresh and every option change, the last two with the
// table made anew and the section log read again - and writes it into its grid.
class TF1 : public LapWindow
{
    Q_OBJECT

public:
    explicit TF1(TfrmMain &main);
    ~TF1() override;

    SplitAnalysis &analysis() { return m_analysis; }
    // The options as the popup's check marks say.
    SplitAnalysisOptions options() const;

    // "Recalculate": every live car's best sections from its laps, then the section ranks; the window
    // shows them at its next refresh.
    void mnuRecalculateClick();

protected:
    void refreshLaps(Refresh kind) override;
    void sessionCleared() override;

private:
    QAction *addOption(const QString &name, const QString &caption, bool checked = false);
    // The section log reader of the open session database; none while no database is open.
    void followDatabase();
    void showTable();

    TfrmMain &m_main;
    std::unique_ptr<DbSectionLogReader> m_reader;
    QString m_readerFile;
    SectionTimeSource m_source;
    SplitAnalysis m_analysis{m_source};
    double m_averageCount = 0;
};
