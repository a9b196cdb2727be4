/*
 * Follows the session code from row to row and, once the user chooses to split, writes each
 * finished run of rows to its own file. afterRow has to be called in row order, because a block is
 * written only when the next code shows up; the last block has no successor, so finish must write
 * it.
 */
#include "interchange/csvimport/SessionSplit.h"

#include "common/FileNames.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

SessionSplit::SessionSplit(const QString &reportPath, const QStringList &lines)
    : m_reportPath(reportPath)
    , m_lines(lines)
{
}

QString SessionSplit::sessionFileName(const QString &reportPath, const QString &sessionCode)
{
    const QFileInfo report(reportPath);
    // The code comes from the report itself: made one safe file name, it cannot lead out of the folder.
    return QDir(report.path())
        .filePath(CapFileName(report.completeBaseName() + u'_' + SanitizeFileName(sessionCode) +
                              QStringLiteral(".csv")));
}

SessionSplit::Step SessionSplit::afterRow(qsizetype row, const QString &sessionCode)
{
    const QString previous = std::exchange(m_previousCode, sessionCode);
    if (previous.isEmpty() || previous == sessionCode)
        return Step::Continue;
    if (!m_splitting) {
        using B = Dialogs::Button;
        const B answer = Dialogs::current().message(
            QString(),
            QStringLiteral("More than one session in CSV file, [OK] to split file into sessions, [Ignore] to "
                           "Continue parsing file, [Abort] to stop parsing."),
            Dialogs::Icon::Question, B::Ok | B::Abort | B::Ignore);
        if (answer == B::Abort)
            return Step::Abort;
        if (answer != B::Ok)
            return Step::Continue;
        m_splitting = true;
    }
    // The current row already belongs to the new session, so the block ends before it: a change at
    // row 5 writes the rows up to 4 and starts the next block at 5.
    if (!writeBlock(row, previous))
        return Step::Abort;
    m_blockStart = row;
    return Step::Continue;
}

bool SessionSplit::finish()
{
    return !m_splitting || writeBlock(m_lines.size(), m_previousCode);
}

bool SessionSplit::writeBlock(qsizetype end, const QString &sessionCode)
{
    const QString path = sessionFileName(m_reportPath, sessionCode);
    QByteArray text = "\xEF\xBB\xBF" + m_lines.value(0).toUtf8() + "\r\n";
    for (qsizetype i = m_blockStart; i < end && i < m_lines.size(); ++i)
        text += m_lines[i].toUtf8() + "\r\n";
    // QSaveFile puts the new content in place only on commit, so a failed write leaves an existing
    // file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        m_error = QStringLiteral("Could not write %1: %2").arg(path, file.errorString());
        return false;
    }
    m_written.append(path);
    return true;
}
