#pragma once

#include <QString>

class DbConnection;
class QSqlQueryModel;

// The Database page's typed query on the session database. Running what the user types is the page's
// purpose; the program adds no value of its own to the text.
class CustomQuery
{
public:
    enum class Outcome { Opened, Executed, OpenFailed, ExecuteFailed, NotRun };
    enum class Trigger { Enter, Leave, LabelDoubleClick };

    // Text holding "SELECT" (upper case, anywhere) opens as rows in the model; anything else executes. The
    // pass pending on the connection is committed first. Leaving the edit runs a text only when it differs
    // from the last one run, so Enter and then leaving run one entry once.
    Outcome run(const QString &text, Trigger trigger, DbConnection &connection, QSqlQueryModel &model);
    // The message a failure shows; empty for the others.
    static QString message(Outcome outcome);

private:
    QString m_lastRun;
    bool m_ran = false;
};
