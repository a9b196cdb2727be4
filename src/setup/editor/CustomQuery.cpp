/*
 * Runs one typed SQL text and reports how it went as an Outcome, which message() turns into user
 * text. The last text run is remembered, whether it succeeded or failed.
 */
#include "setup/editor/CustomQuery.h"

#include "storage/DbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

CustomQuery::Outcome CustomQuery::run(const QString &text, Trigger trigger, DbConnection &connection,
                                      QSqlQueryModel &model)
{
    // m_ran lets an empty text run the first time, although it equals the initial m_lastRun.
    if (trigger == Trigger::Leave && m_ran && text == m_lastRun)
        return Outcome::NotRun;
    m_ran = true;
    m_lastRun = text;
    connection.commit();
    // Rows of the previous query go first, so an executed or failed text leaves the model empty.
    model.clear();
    if (text.contains(QLatin1String("SELECT"))) {
        QSqlQuery query(connection.database());
        if (!query.exec(text) || !query.isSelect())
            return Outcome::OpenFailed;
        model.setQuery(std::move(query));
        return model.lastError().isValid() ? Outcome::OpenFailed : Outcome::Opened;
    }
    QSqlQuery query(connection.database());
    return query.exec(text) ? Outcome::Executed : Outcome::ExecuteFailed;
}

QString CustomQuery::message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::OpenFailed:
        return QStringLiteral("Error opening SQL Query. Please confirm Query.");
    case Outcome::ExecuteFailed:
        return QStringLiteral("Error executing SQL Query. Please confirm Query.");
    case Outcome::Opened:
    case Outcome::Executed:
    case Outcome::NotRun:
        break;
    }
    return {};
}
