#pragma once

#include <QProgressDialog>

class GetSessionClient;

// How far a "Get Session" download has come, with a Cancel that ends it: the live pass waits while the
// session arrives, so a slow server must not hold the screens without the user seeing it and being able to
// give up. Shown while a download runs, modeless.
class GetSessionProgress : public QProgressDialog
{
    Q_OBJECT

public:
    GetSessionProgress(GetSessionClient &client, QWidget *parent = nullptr);

private:
    void started();
    void progressed(qint64 received, qint64 expected);

    GetSessionClient &m_client;
};
