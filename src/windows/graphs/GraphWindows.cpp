/*
 * Creates graph windows, names them and registers them with the main window's routine table.
 * InstallGraphWindows() hands over three routines; the create routine asks graphWindowNames()
 * which names are taken, lets GraphWindowName() pick a free one and builds the window under it.
 * When that window is the primary, a PrimaryGraphHooks object is stored with the main window, and
 * through it other windows change the primary's state and run its menu commands. The hooks hold a
 * QPointer, so each call checks that the window still exists.
 */
#include "windows/graphs/GraphWindows.h"

#include "mainwindow/TfrmMain.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/GraphStyleCommands.h"
#include "windows/graphs/TfrmGraphAnalysis.h"
#include "windows/graphs/ToggleChartMenuItem.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// The primary window as the configuration editor and the line chart reach it; nothing once it is gone.
class PrimaryGraphHooks : public GraphAnalysisHooks
{
public:
    explicit PrimaryGraphHooks(TfrmGraphAnalysis *window)
        : m_window(window)
    {
    }

    QAction *chartItem(const QString &name) const override
    {
        // Looked up among the popup's children: a name the menu never had gives null, not an assertion.
        return m_window ? m_window->state().menu.popup()->findChild<QAction *>(name) : nullptr;
    }
    QMenu *chartSubmenu(const QString &name) const override
    {
        return m_window ? m_window->state().menu.popup()->findChild<QMenu *>(name) : nullptr;
    }
    std::optional<GraphEditorNumbers> editorNumbers() const override
    {
        if (!m_window)
            return std::nullopt;
        const auto &state = m_window->state();
        return GraphEditorNumbers{state.GraphLineWidth, state.GraphPointSize, state.MaxLapsToGraph};
    }
    void setMaxLapsToGraph(int laps) override
    {
        if (!m_window)
            return;
        // The field has to be set before the command runs: the command receives the state and no
        // laps argument, so it can learn the new limit from the state alone.
        m_window->state().MaxLapsToGraph = laps;
        ToggleChartMenuItem(m_window->state(), nullptr);
    }
    void setLineWidth(int width) override
    {
        if (!m_window)
            return;
        m_window->state().GraphLineWidth = width;
        SetLineWidth(m_window->state(), nullptr);
    }
    void setPointSize(int size) override
    {
        if (!m_window)
            return;
        m_window->state().GraphPointSize = size;
        SetPointSize(m_window->state(), nullptr);
    }
    void checkChartType(const QString &itemName) override
    {
        // Triggering the action, rather than setting its check mark, also runs whatever is
        // connected to it, as a user's click would.
        if (m_window)
            m_window->state().menu.item(itemName)->trigger();
    }
    void showWindow() override
    {
        if (!m_window)
            return;
        m_window->show();
        m_window->raise();
    }
    void AddCarToGraph(const QString &number) override
    {
        if (m_window)
            ::AddCarToGraph(m_window->state(), number);
    }

private:
    QPointer<TfrmGraphAnalysis> m_window;
};

QStringList graphWindowNames(TfrmMain &main)
{
    QStringList names;
    if (main.programWindow(TfrmGraphAnalysis::PrimaryName()))
        names << TfrmGraphAnalysis::PrimaryName();
    // The list holds QPointers, which turn null when their window is destroyed, so null entries
    // are skipped and their names become free again.
    for (const QPointer<QWidget> &window :
         std::as_const(main.windowList(WindowRegistration::ListKind::GraphWindows)))
        if (window)
            names << window->objectName();
    return names;
}

QWidget *createGraphWindow(TfrmMain &main)
{
    // The name is chosen before this window is registered, so the window does not find its own
    // name among those in use.
    auto *window = new TfrmGraphAnalysis(main, GraphWindowName(graphWindowNames(main)));
    CreateAnalysisWindow(main, window);
    window->applyRestoredMenu();
    if (window->isPrimary())
        main.neighbours().graphAnalysis = std::make_unique<PrimaryGraphHooks>(window);
    return window;
}

} // namespace

WindowRoutines InstallGraphWindows()
{
    WindowRoutines routines;
    routines.create = createGraphWindow;
    routines.loadSettings = [](QWidget &window, const IniFile &settings) {
        if (auto *graph = qobject_cast<TfrmGraphAnalysis *>(&window))
            graph->LoadSettings(settings, graph->key());
    };
    routines.saveSettings = [](QWidget &window, IniFile &settings) {
        if (auto *graph = qobject_cast<TfrmGraphAnalysis *>(&window))
            graph->SaveSettings(settings, graph->key());
    };
    return InstallWindowRoutines(TfrmGraphAnalysis::PrimaryName(), routines);
}

QString GraphWindowName(const QStringList &namesInUse)
{
    const QString primary = TfrmGraphAnalysis::PrimaryName();
    if (!namesInUse.contains(primary))
        return primary;
    // With the primary's name and its "_2" in use, n = 1 is free and "_1" is returned, so gaps are
    // filled first. The list is finite, so the loop ends.
    for (int n = 1;; ++n) {
        const QString name = primary + u'_' + QString::number(n);
        if (!namesInUse.contains(name))
            return name;
    }
}
