#pragma once

#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/AnalysisWindow.h"
#include "platform/IniFile.h"

#include <QLabel>
#include <stdexcept>

// An analysis window that shows how often it was refreshed and can be told to fail; it redraws on the
// chart notice and keeps one key of its own ("Note").
class ProbeWindow : public AnalysisWindow
{
public:
    static AnalysisTraits probeTraits()
    {
        AnalysisTraits traits;
        traits.refreshOn = DisplayChange::ChartWindows;
        return traits;
    }

    explicit ProbeWindow(const QString &key, const AnalysisTraits &traits = probeTraits())
        : AnalysisWindow(key, key, traits)
        , label(new QLabel)
    {
        setWidget(label);
        addCheckItem(QStringLiteral("mnuShowAll"), QStringLiteral("Show All"), false);
    }
    // What the window table's factory makes.
    explicit ProbeWindow(TfrmMain &)
        : ProbeWindow(QStringLiteral("frmFlagTimes"))
    {
    }

    void refresh() override
    {
        if (failing)
            throw std::runtime_error("no data");
        label->setText(QString::number(++refreshes));
    }
    void sessionCleared() override
    {
        ++clearings;
        AnalysisWindow::sessionCleared();
    }

    QLabel *label;
    int refreshes = 0;
    int clearings = 0;
    bool failing = false;
    QString note;

protected:
    void loadOwnSettings(const IniFile &settings, const QString &section) override
    {
        note = settings.readString(section, QStringLiteral("Note"));
    }
    void saveOwnSettings(IniFile &settings, const QString &section) const override
    {
        settings.writeString(section, QStringLiteral("Note"), note);
    }
};

// Puts a window table row's routines back when the test ends.
class RoutinesInstalled
{
public:
    RoutinesInstalled(const QString &key, const WindowRoutines &previous)
        : m_key(key)
        , m_previous(previous)
    {
    }
    ~RoutinesInstalled() { InstallWindowRoutines(m_key, m_previous); }
    RoutinesInstalled(const RoutinesInstalled &) = delete;
    RoutinesInstalled &operator=(const RoutinesInstalled &) = delete;

private:
    QString m_key;
    WindowRoutines m_previous;
};
