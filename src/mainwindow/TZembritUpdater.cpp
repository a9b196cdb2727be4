/*
 * Shows the program's version details and drives its update through three buttons. Each button
 * hands over to m_update, whose signals come back to write the log, set the connection text and
 * enable the next button: a check that yields a download address enables Download, and a
 * successful download enables Install. Installing goes through m_steps, a set of replaceable
 * callbacks for the question, the folder and the launch, and can end in restartRequested or a
 * message. A check begun by NeedUpdate differs only in also emitting newVersionAvailable when a
 * newer version is offered.
 */
#include "mainwindow/TZembritUpdater.h"

#include "common/LocalSystem.h"
#include "common/VersionInfo.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace {

// The value of a version line "<name> = <value>"; "N/A" when there is none.
QString versionValue(const QStringList &lines, const QString &name)
{
    // The first matching line wins. The match is case-sensitive and needs one space on each side
    // of the equals sign: for "File Version", the line "File Version = 1.2" gives "1.2".
    const QString prefix = name + QStringLiteral(" = ");
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QStringLiteral("N/A");
}

QStringList versionLines()
{
    QStringList lines;
    ReadVersionInfo(lines);
    return lines;
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(QStringLiteral("N/A"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// Members are built in the order the class declares them, not in the order of this list.
// m_currentVersion and m_manager must stay declared ahead of m_update, whose constructor takes
// both.
TZembritUpdater::TZembritUpdater(const QString &programFile, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , labApplicationName(valueLabel(this, "labApplicationName"))
    , labApplicationTItle(valueLabel(this, "labApplicationTItle"))
    , labApplicationExe(valueLabel(this, "labApplicationExe"))
    , labApplicationVersion(valueLabel(this, "labApplicationVersion"))
    , labDeveloper(valueLabel(this, "labDeveloper"))
    , labCopyright(valueLabel(this, "labCopyright"))
    , labConnectionState(new QLabel(QStringLiteral("Connection"), this))
    , btnCheckUpdate(button(this, "btnCheckUpdate", "Check Update"))
    , btnDownloadUpdate(button(this, "btnDownloadUpdate", "Download"))
    , btnInstallUpdate(button(this, "btnInstallUpdate", "Install Update"))
    , mmoUpdate(new QPlainTextEdit(this))
    , m_programFile(programFile)
    , m_currentVersion(versionValue(versionLines(), QStringLiteral("File Version")).trimmed())
    , m_update(&m_manager, programFile, m_currentVersion)
{
    setObjectName(QStringLiteral("ZembritUpdater"));
    labConnectionState->setObjectName(QStringLiteral("labConnectionState"));
    labConnectionState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mmoUpdate->setObjectName(QStringLiteral("mmoUpdate"));
    mmoUpdate->setReadOnly(true);
    // Nothing has been offered or fetched yet; checked() and the downloaded handler below turn
    // these on.
    btnDownloadUpdate->setEnabled(false);
    btnInstallUpdate->setEnabled(false);

    auto *grid = new QGridLayout(this);
    const QList<std::pair<const char *, QLabel *>> rows = {
        {"Application", labApplicationName}, {"Title", labApplicationTItle},
        {"Executable", labApplicationExe},   {"Version", labApplicationVersion},
        {"Developer", labDeveloper},         {"Copyright", labCopyright},
    };
    int row = 0;
    for (const auto &[caption, value] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        // The value spans columns 1 and 2, the two that Download and Install Update occupy
        // separately in the last row. The row advances here, after the caption has used it.
        grid->addWidget(value, row++, 1, 1, 2);
    }
    grid->addWidget(btnCheckUpdate, row, 0);
    grid->addWidget(labConnectionState, row++, 1, 1, 2);
    grid->addWidget(mmoUpdate, row++, 0, 1, 3);
    grid->addWidget(btnDownloadUpdate, row, 1);
    grid->addWidget(btnInstallUpdate, row, 2);

    connect(btnCheckUpdate, &QPushButton::clicked, this, &TZembritUpdater::CheckUpdate);
    connect(btnDownloadUpdate, &QPushButton::clicked, this, &TZembritUpdater::DownloadUpdate);
    connect(btnInstallUpdate, &QPushButton::clicked, this, &TZembritUpdater::btnInstallUpdateClick);
    connect(&m_update, &SelfUpdate::logLine, this, &TZembritUpdater::log);
    connect(&m_update, &SelfUpdate::logReplaced, mmoUpdate, &QPlainTextEdit::setPlainText);
    connect(&m_update, &SelfUpdate::connectionText, labConnectionState, &QLabel::setText);
    connect(&m_update, &SelfUpdate::checked, this, &TZembritUpdater::checked);
    // A failed download disables Install Update again, even after an earlier success. Focus moves
    // only while the window is open, because a download can finish after it was closed.
    connect(&m_update, &SelfUpdate::downloaded, this, [this](bool ok) {
        btnInstallUpdate->setEnabled(ok);
        if (ok && isVisible())
            btnInstallUpdate->setFocus();
    });

    // These are defaults; a caller can replace any of them through installSteps() before
    // installing.
    m_steps.confirm = [](const QString &question) { return Dialogs::current().confirm(question); };
    m_steps.openFolder = [](const QString &folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    // A detached process keeps running after this program quits. It starts in the program's own
    // folder, so relative paths resolve there.
    m_steps.launch = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments, QFileInfo(program).path());
    };

    // Being single-shot, the timer restores the caption once, a second after the last double
    // click: start() on a running timer begins the second anew.
    m_captionBack.setSingleShot(true);
    m_captionBack.setInterval(1000);
    connect(&m_captionBack, &QTimer::timeout, this, [this] { setWindowTitle(m_caption); });

    fillLabels();
    log(QStringLiteral("Your IP Addresses:"));
    for (const QString &address : GetLocalIPAddresses())
        log(address);
}

void TZembritUpdater::fillLabels()
{
    const QStringList lines = versionLines();
    labApplicationName->setText(versionValue(lines, QStringLiteral("Product Name")));
    labApplicationTItle->setText(versionValue(lines, QStringLiteral("Description")));
    const QString exe = versionValue(lines, QStringLiteral("Original File Name"));
    // Without an original file name in the version lines, the name of the running program's file
    // is shown instead of "N/A".
    labApplicationExe->setText(exe == u"N/A" ? QFileInfo(m_programFile).fileName() : exe);
    labApplicationVersion->setText(versionValue(lines, QStringLiteral("File Version")));
    labDeveloper->setText(versionValue(lines, QStringLiteral("Company Name")));
    labCopyright->setText(versionValue(lines, QStringLiteral("Copyright")));
    setWindowTitle(QStringLiteral("About: ") + labApplicationName->text() + QStringLiteral(" version ") +
                   m_currentVersion);
}

void TZembritUpdater::FormDblClick()
{
    // A second double click within the second keeps the caption to put back.
    if (!m_captionBack.isActive())
        m_caption = windowTitle();
    setWindowTitle(QStringLiteral("Form Pixels Per Inch: ") + QString::number(logicalDpiY()));
    m_captionBack.start();
}

void TZembritUpdater::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    FormDblClick();
}

void TZembritUpdater::log(const QString &line)
{
    mmoUpdate->appendPlainText(line);
}

void TZembritUpdater::CheckUpdate()
{
    // The host is handed over at each check, so a changed setting takes effect at the next one
    // without reopening the window.
    m_update.setHost(MainForm.UpdaterHost);
    m_update.checkUpdate();
}

void TZembritUpdater::NeedUpdate()
{
    // Set before the check begins, so that checked() finds it however soon the result arrives.
    m_startupCheck = true;
    CheckUpdate();
}

void TZembritUpdater::checked(bool newerOffered)
{
    // Download depends on the offer having an address, not on its being newer, so a version that
    // is not newer can still be fetched. The newer-version flag decides only the colours, the
    // focus and the notice.
    btnDownloadUpdate->setEnabled(!m_update.offer().url.isEmpty());
    const QString colour = newerOffered ? QStringLiteral("green") : QStringLiteral("black");
    btnDownloadUpdate->setStyleSheet(QStringLiteral("color: ") + colour);
    labConnectionState->setStyleSheet(QStringLiteral("color: ") +
                                      (newerOffered ? QStringLiteral("red") : QStringLiteral("black")));
    if (newerOffered && isVisible())
        btnDownloadUpdate->setFocus();
    if (m_startupCheck && newerOffered)
        Q_EMIT newVersionAvailable(newVersionNotice());
    // The flag covers one result: later checks made with the button do not emit the notice unless
    // NeedUpdate is called again.
    m_startupCheck = false;
}

QString TZembritUpdater::newVersionNotice() const
{
    const UpdateInfo &offer = m_update.offer();
    // The date follows the user's locale in its short form; an offer without a valid date reads
    // "unknown".
    const QString date = offer.date.isValid() ? QLocale().toString(offer.date, QLocale::ShortFormat)
                                              : QStringLiteral("unknown");
    return QStringLiteral("New Version Available. Updated ") + date + QStringLiteral(" V") + offer.version +
           QStringLiteral(" vs Current Version V") + m_currentVersion + u'.';
}

void TZembritUpdater::DownloadUpdate()
{
    m_update.downloadUpdate();
}

void TZembritUpdater::btnInstallUpdateClick()
{
    const UpdateInstall::Result result = m_update.install(m_steps);
    // The install steps are logged whatever the outcome, before the restart or the message is
    // dealt with.
    for (const QString &line : result.log)
        log(line);
    // A restart takes precedence: returning here keeps a message box from holding up the quit.
    if (result.restart) {
        Q_EMIT restartRequested();
        return;
    }
    if (!result.message.isEmpty())
        Dialogs::current().showMessage(result.message);
}
