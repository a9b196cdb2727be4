#include "mainwindow/GetSessionProgress.h"

#include "input/GetSessionClient.h"

GetSessionProgress::GetSessionProgress(GetSessionClient &client, QWidget *parent)
    : QProgressDialog(parent)
    , m_client(client)
{
    setWindowTitle(QStringLiteral("Get Session"));
    setCancelButtonText(QStringLiteral("Cancel"));
    setAutoReset(false);
    setAutoClose(false);
    setMinimumDuration(0);
    setMinimumWidth(360);
    // A progress dialog shows itself a few seconds after it is made; this one only while a download runs.
    reset();
    hide();
    connect(&client, &GetSessionClient::downloadChanged, this, [this](bool running) {
        if (running)
            started();
        else
            hide();
    });
    connect(&client, &GetSessionClient::progressed, this, &GetSessionProgress::progressed);
    connect(this, &QProgressDialog::canceled, &client, &GetSessionClient::cancel);
}

void GetSessionProgress::started()
{
    reset(); // a Cancel of the last download is over
    setLabelText(QStringLiteral("Waiting for the session from ") + m_client.address() + u':' +
                 m_client.port());
    setRange(0, 0);
    setValue(0);
    show();
}

void GetSessionProgress::progressed(qint64 received, qint64 expected)
{
    setLabelText(m_client.progressText());
    // Thousandths: a body may be longer than a progress value holds.
    setRange(0, 1000);
    setValue(int(expected > 0 ? received * 1000 / expected : 0));
}
