#pragma once

#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "windows/graphs/GraphWindowState.h"

#include <QAction>
#include <gtest/gtest.h>

// A graph window without its window, over a small model: cars added by number, class and check mark, the
// dialogs answered from a script, every draw counted.
struct GraphHarness
{
    GraphHarness()
        : m_dialogs(dialogs)
    {
        ResetModelGlobals();
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        window.shown = [this] { return shown; };
        window.draw = [this](const ChartDoc &) { ++draws; };
    }
    ~GraphHarness() { ResetModelGlobals(); }

    static TCompetitorInfo &addCar(const QString &number, const QString &className = QStringLiteral("GT"),
                                   bool selected = false, const QString &status = QStringLiteral("Active"))
    {
        TCompetitorInfo car;
        car.Number = number;
        car.Class = className;
        car.ClassNr = className.isEmpty() ? -1 : classIndex(className);
        car.Selected = selected;
        car.Status = status;
        LiveCompetitors.append(car);
        return LiveCompetitors.last();
    }

    // Class indices by first appearance, as the entry list gives them.
    static int classIndex(const QString &className)
    {
        for (qsizetype i = 0; i < ClassLeaders.size(); ++i) {
            if (ClassLeaders[i].Class == className)
                return int(i);
        }
        TClassLeader leader;
        leader.Class = className;
        ClassLeaders.append(leader);
        return int(ClassLeaders.size() - 1);
    }

    QAction *item(const char *name) const { return window.menu.item(QLatin1String(name)); }
    bool checked(const char *name) const { return item(name)->isChecked(); }
    // A click on the item, as the popup delivers it.
    void click(const char *name) { item(name)->trigger(); }

    ScriptedDialogs dialogs;
    GraphWindowState window;
    bool shown = true;
    int draws = 0;

private:
    DialogsScope m_dialogs;
};

class GraphFixture : public ::testing::Test, public GraphHarness
{
};
