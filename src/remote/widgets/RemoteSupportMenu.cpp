/*
 * Ties the main window to the remote-support object. InitRemoteSupport copies the ini file's
 * values into that object, sets its callbacks and adds the submenu to the Help menu. From then on
 * control runs both ways: a click on an item reaches RemoteSupportMenuClick with its tag, and the
 * object's events come back to change the submenu's title, the client indicator or the loaded
 * settings. Items are found again by the tag in their data, not by stored pointers. The callbacks
 * capture this object, so releaseEvents must run before it goes; Stop and the destructor both call
 * it.
 */
#include "remote/widgets/RemoteSupportMenu.h"

#include "common/DataFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "remote/RemoteSupportFile.h"
#include "remote/widgets/TRemoteSupport.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {

using RemoteSupportFile::Section;
const QString Title = QStringLiteral("Remote Support");
// Used when the file has no port and also when the port it has is out of range.
constexpr int DefaultPort = 7655;

// Gives -1 for an action without data. A bare toInt() would give 0 there, which is StopTag, so an
// untagged action would pass for the Stop item.
int tagOf(const QAction *action)
{
    const QVariant data = action->data();
    return data.isValid() ? data.toInt() : -1;
}

} // namespace

RemoteSupportMenu::RemoteSupportMenu(TfrmMain &main, TRemoteSupport &support)
    : m_main(main)
    , m_support(support)
{
}

RemoteSupportMenu::~RemoteSupportMenu()
{
    releaseEvents();
}

QString RemoteSupportMenu::settingsFileName()
{
    return DataFolder + QStringLiteral("RemoteSupport.ini");
}

void RemoteSupportMenu::InitRemoteSupport()
{
    const IniFile settings(settingsFileName(), IniFile::Mode::InMemory);
    const int port = settings.readInteger(Section, QStringLiteral("Port"), DefaultPort);
    // Tested as an int before it is narrowed to quint16: 70000 would otherwise wrap to 4464 and be
    // used as if it were meant.
    if (port < 1 || port > 65535) {
        LogFile().writeLine(QStringLiteral("Remote support: port %1 in %2 is out of range; %3 is used")
                                .arg(port)
                                .arg(settingsFileName())
                                .arg(DefaultPort));
        m_support.setPort(DefaultPort);
    } else {
        m_support.setPort(quint16(port));
    }
    m_support.setSecret(settings.readString(Section, QStringLiteral("Secret")));
    m_support.setServerHost(settings.readString(Section, QStringLiteral("Host")));
    // The object's present name is the default, so a file without a Name leaves it as it was.
    m_support.setClientName(settings.readString(Section, QStringLiteral("Name"), m_support.ClientName()));
    m_support.setTicketFile(settingsFileName());
    m_support.setSettingsFiles({m_main.mainSettingsFile()});
    m_support.setAllowedFolders({DataFolder, QDir::homePath()});
    m_support.setMainForm(&m_main);

    m_support.OnStatus = [this](const QString &text) { RemoteSupportStatus(text); };
    m_support.OnSettingsApplied = [this](const QStringList &names) { RemoteSupportApplied(names); };
    // This menu's items act on this end of the link only: a supporter's Pull repeated at the client would
    // have the client pull from itself.
    m_support.OnForward = [this](QObject *target, bool &forward) {
        // The flag is only turned off here, so a false that comes in stays false.
        if (isOwnItem(target))
            forward = false;
    };
    // The id and name are not needed: the indicator is redrawn from the object's own client count.
    m_support.OnClientConnected = [this](int, const QString &) { UpdateRemoteIndicator(); };
    m_support.OnClientDisconnected = [this](int, const QString &) { UpdateRemoteIndicator(); };
    // Refusals and connection errors go to the text log; the core never puts the secret into them.
    m_support.OnLog = [](const QString &text) {
        LogFile().writeLine(QStringLiteral("Remote support: ") + text);
    };

    QMenu *help = m_main.menu(QStringLiteral("mnuHelp"));
    // Without a Help menu the settings and callbacks are still in place and just the submenu is
    // left out. A submenu from an earlier call is kept, so a second call does not add another.
    if (!help || m_submenu)
        return;
    m_submenu = help->addMenu(Title);
    m_submenu->setObjectName(QStringLiteral("mnuRemoteSupport"));
    m_submenu->menuAction()->setData(int(SubmenuTag));
    // A negative tag marks the separator. For the other rows the tag is stored as the action's
    // data, where item() looks for it, and is also handed to the click handler.
    const struct
    {
        const char *name;
        QString caption;
        int tag;
    } items[] = {
        {"mnuRemoteServer", QStringLiteral("Start as Support Server (listen for clients)"), ServerTag},
        {"mnuRemoteClient", QStringLiteral("Start as Client (connect to support server)"), ClientTag},
        {"mnuRemoteStop", QStringLiteral("Stop"), StopTag},
        {"", {}, -1},
        {"mnuRemotePush", QStringLiteral("Push my settings to client"), PushTag},
        {"mnuRemotePull", QStringLiteral("Pull settings from client"), PullTag},
    };
    for (const auto &spec : items) {
        if (spec.tag < 0) {
            m_submenu->addSeparator()->setData(-1);
            continue;
        }
        QAction *action = m_submenu->addAction(spec.caption);
        action->setObjectName(QString::fromLatin1(spec.name));
        action->setData(spec.tag);
        // The tag is captured by value, since spec refers to a local array that is gone by the
        // time the user clicks.
        connect(action, &QAction::triggered, this, [this, tag = spec.tag] { RemoteSupportMenuClick(tag); });
    }
}

// The link is stopped while the callbacks are still set, so whatever the stop reports can reach
// the menu and the log. Afterwards the object no longer calls this menu unless InitRemoteSupport
// runs again.
void RemoteSupportMenu::Stop()
{
    m_support.Stop();
    releaseEvents();
}

void RemoteSupportMenu::releaseEvents()
{
    // The object outlives the main window: none of its events may call back into this one.
    m_support.OnStatus = {};
    m_support.OnSettingsApplied = {};
    m_support.OnForward = {};
    m_support.OnClientConnected = {};
    m_support.OnClientDisconnected = {};
    m_support.OnLog = {};
    m_support.setMainForm(nullptr);
}

// Looks for the indicator in the menu bar and for the command items in the submenu. Returns null
// when no action has the tag or the submenu has not been built.
QAction *RemoteSupportMenu::item(int tag) const
{
    if (tag == SubmenuTag)
        return m_submenu ? m_submenu->menuAction() : nullptr;
    QAction *found = nullptr;
    const QList<QAction *> actions = tag == IndicatorTag ? m_main.menuBar()->actions()
                                     : m_submenu         ? m_submenu->actions()
                                                         : QList<QAction *>();
    // The last one wins, as the menu bar may hold more than one.
    for (QAction *action : actions)
        if (tagOf(action) == tag)
            found = action;
    return found;
}

bool RemoteSupportMenu::isOwnItem(const QObject *target) const
{
    // Before the submenu exists nothing counts as the menu's own, the indicator included.
    if (!m_submenu || !target)
        return false;
    if (target == m_submenu || target == m_submenu->menuAction())
        return true;
    // The indicator sits in the menu bar, outside the submenu, so it is known by its tag and not
    // by membership.
    const auto *action = qobject_cast<const QAction *>(target);
    return action && (m_submenu->actions().contains(action) || tagOf(action) == IndicatorTag);
}

// Asks just for what is lacking, so a start with a stored secret and host opens no dialog. An
// answer goes into the object at once: when the user gives a secret and then cancels the host
// question, the object keeps the new secret but the file does not, as saveSettings runs after both
// questions.
bool RemoteSupportMenu::askStartSettings(bool asClient)
{
    if (m_support.Secret().size() < RemoteProtocol::MinSecret) {
        const std::optional<QString> secret = Dialogs::current().input(
            Title, QStringLiteral("Shared secret (at least %1 characters)").arg(RemoteProtocol::MinSecret),
            m_support.Secret(), true);
        if (!secret)
            return false;
        m_support.setSecret(*secret);
    }
    // A server listens and needs no host, so this is asked of a client alone.
    if (asClient && m_support.ServerHost().isEmpty()) {
        const std::optional<QString> host =
            Dialogs::current().input(Title, QStringLiteral("Support server host name or IP address"), {});
        if (!host)
            return false;
        m_support.setServerHost(*host);
    }
    return true;
}

// Writes the same four keys that InitRemoteSupport reads, taken from the object, so a secret or
// host typed at a start is found again the next time the program runs.
void RemoteSupportMenu::saveSettings() const
{
    RemoteSupportFile::Update(settingsFileName(), [this](IniFile &settings) {
        settings.writeInteger(Section, QStringLiteral("Port"), m_support.Port());
        settings.writeString(Section, QStringLiteral("Secret"), m_support.Secret());
        settings.writeString(Section, QStringLiteral("Host"), m_support.ServerHost());
        settings.writeString(Section, QStringLiteral("Name"), m_support.ClientName());
    });
}

// An exception thrown while a command runs ends in the error box below. The outcome of a push or
// pull comes through its callback instead, as ok and an error text.
void RemoteSupportMenu::RemoteSupportMenuClick(int tag)
{
    try {
        switch (tag) {
        case StopTag:
            m_support.Stop();
            m_support.setMirroring(false);
            break;
        case ServerTag:
        case ClientTag:
            // A cancel returns before the Stop below, so a link that is already running is not
            // stopped.
            if (!askStartSettings(tag == ClientTag))
                return;
            // Stopped first: a client thread may be keeping its ticket in the same file.
            m_support.Stop();
            saveSettings();
            // Set on both paths, since this program may have been the server before it starts as a
            // client.
            m_support.setMirroring(tag == ServerTag);
            if (tag == ServerTag)
                m_support.StartServer();
            else
                m_support.StartClient();
            break;
        case PushTag:
        case PullTag: {
            // However many clients are connected, push and pull both go to the first id in this
            // list.
            const QList<int> ids = m_support.ClientIds();
            if (ids.isEmpty()) {
                Dialogs::current().showMessage(QStringLiteral("No client is connected."));
                return;
            }
            if (tag == PushTag) {
                m_support.PushSettings(ids.first(), [](bool ok, const QJsonObject *, const QString &error) {
                    Dialogs::current().showMessage(ok ? QStringLiteral("Settings sent.")
                                                      : QStringLiteral("Push failed: ") + error);
                });
            } else {
                // A pull loads the client's settings and copies its windows into this program, perhaps
                // mid-race: its windows move, open and close, so the supporter decides first.
                if (!Dialogs::current().confirm(
                        QStringLiteral("Load the client's settings into this program now? Its windows and "
                                       "options change to the client's; your own settings file is not "
                                       "changed."),
                        Title))
                    return;
                m_support.PullSettings(
                    ids.first(), {}, [](bool ok, const QJsonObject *, const QString &error) {
                        // Success is silent here because RemoteSupportApplied shows its own
                        // message once the received file has been loaded.
                        if (!ok)
                            Dialogs::current().showMessage(QStringLiteral("Pull failed: ") + error);
                    });
            }
            break;
        }
        default:
            break;
        }
    } catch (const std::exception &error) {
        Dialogs::current().showError(QStringLiteral("Remote Support: ") + QString::fromUtf8(error.what()));
    }
}

// The caption is rebuilt from Title, so a new status replaces the old one: the text "x" gives
// "Remote Support (x)". The indicator is refreshed too, as a change of status may come with a
// change of mode.
void RemoteSupportMenu::RemoteSupportStatus(const QString &text)
{
    if (m_submenu)
        m_submenu->setTitle(Title + QStringLiteral(" (") + text + u')');
    UpdateRemoteIndicator();
}

// The item is made on the first call and found by its tag later, so repeated calls do not add
// more. Outside server mode it is hidden and not removed.
void RemoteSupportMenu::UpdateRemoteIndicator()
{
    QAction *indicator = item(IndicatorTag);
    if (!indicator) {
        indicator = m_main.menuBar()->addAction(QString());
        indicator->setObjectName(QStringLiteral("mnuRemoteClients"));
        indicator->setData(int(IndicatorTag));
        indicator->setEnabled(false);
    }
    indicator->setVisible(m_support.Mode() == rmServer);
    indicator->setText(QStringLiteral("Remote clients: ") + QString::number(m_support.ClientCount()));
}

void RemoteSupportMenu::RemoteSupportApplied(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    // Just the first file is loaded, in line with InitRemoteSupport, which registers a single
    // settings file.
    const QString &fileName = fileNames.first();
    // A received file has its secrets blanked; loading it reads none, so the keys and passwords in use here
    // stay this computer's own.
    QString error;
    if (m_main.LoadSettingsFile(fileName, m_main.menuItem(QStringLiteral("mnuLoadSettings")), &error))
        Dialogs::current().showMessage(
            QStringLiteral("Settings received from remote support were saved as ") +
            QFileInfo(fileName).fileName() +
            QStringLiteral(" and loaded. Your own settings file was not changed."));
    else
        Dialogs::current().showError(QStringLiteral("Settings were saved as ") + fileName +
                                     QStringLiteral(" but could not be loaded (") + error +
                                     QStringLiteral(")."));
}
