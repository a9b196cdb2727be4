/*
 * Asks one question in a small fixed-size window and takes the answer from a button or from a
 * countdown that runs out. The countdown writes its text into the label and closes the window when
 * it expires. Both buttons stop it before closing, and only Yes goes on to call the function given
 * at construction.
 */
#include "bridge/window/TLoadAllPrompt.h"

#include "bridge/LoadAllCountdown.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int ClientWidth = 260;
constexpr int ClientHeight = 100;

} // namespace

TLoadAllPrompt::TLoadAllPrompt(std::function<void()> refreshAll, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_refreshAll(std::move(refreshAll))
{
    setObjectName(QStringLiteral("frmLoadAllPrompt"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Load All Data?"));
    setFixedSize(ClientWidth, ClientHeight);
    auto *question = new QLabel(QStringLiteral("Load All data? This may take minutes."), this);
    // 260 - 24 gives a label 236 pixels wide, with 12 pixels free on each side.
    question->setGeometry(12, 10, ClientWidth - 24, 22);
    lblCountdown = new QLabel(this);
    lblCountdown->setObjectName(QStringLiteral("lblCountdown"));
    lblCountdown->setGeometry(12, 32, ClientWidth - 24, 16);
    lblCountdown->setAlignment(Qt::AlignCenter);
    auto *yesButton = new QPushButton(QStringLiteral("Yes"), this);
    yesButton->move(55, 62);
    auto *noButton = new QPushButton(QStringLiteral("No"), this);
    noButton->move(145, 62);
    connect(yesButton, &QPushButton::clicked, this, &TLoadAllPrompt::yes);
    connect(noButton, &QPushButton::clicked, this, &TLoadAllPrompt::no);

    auto *timer = new QTimer(this);
    m_countdown = new LoadAllCountdown(*timer, this);
    // The first text is fetched by hand because textChanged is connected only on the next line.
    lblCountdown->setText(m_countdown->text());
    connect(m_countdown, &LoadAllCountdown::textChanged, lblCountdown, &QLabel::setText);
    connect(m_countdown, &LoadAllCountdown::expired, this, &QDialog::close);
}

void TLoadAllPrompt::yes()
{
    // close() only schedules the deletion that WA_DeleteOnClose asks for, so m_refreshAll is still
    // valid when it is called afterwards.
    m_countdown->stop();
    close();
    if (m_refreshAll)
        m_refreshAll();
}

void TLoadAllPrompt::no()
{
    m_countdown->stop();
    close();
}
