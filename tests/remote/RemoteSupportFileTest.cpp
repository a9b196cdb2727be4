/*
 * Follows a kept ticket along two ways out of the computer, the collected settings and the
 * diagnostic archive. The ticket is written into a settings file, read back and copied with the
 * file, then everything that would leave is gathered into one list and searched for it.
 */
#include "remote/RemoteSupportFile.h"

#include "RemoteTestSupport.h"
#include "common/DiagnosticPackage.h"
#include "common/ZipArchive.h"
#include "remote/RemoteSettingsFiles.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QTemporaryDir>

// The ticket a client keeps beside the secret leaves the computer neither with the settings sent over the
// link nor in the support archive, even from a copy of the settings file under another name.
TEST(RemoteSupportFileTest, TheKeptTicketNeverLeavesTheComputer_Issue185)
{
    const QTemporaryDir data;
    // The archive is written outside the folder being packed, so it cannot become part of its own
    // input.
    const QTemporaryDir out;
    const QString file = data.filePath(QStringLiteral("RemoteSupport.ini"));
    WriteFileBytes(file, "[RemoteSupport]\nPort=7655\n");
    const RemoteSupportFile::KeptTicket kept{
        QStringLiteral("support.example:7655"),
        RemoteTicket{QByteArray(RemoteProtocol::TicketIdBytes, '\x5a'), QByteArray(32, '\xc3')},
        QDateTime::currentDateTimeUtc()};
    RemoteSupportFile::WriteTicket(file, kept);
    // Reading the ticket back proves it really is in the file; otherwise the searches below would
    // succeed for want of anything to find.
    const std::optional<RemoteSupportFile::KeptTicket> read = RemoteSupportFile::ReadTicket(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ticket.key, kept.ticket.key);
    const QString copy = data.filePath(QStringLiteral("RemoteSupport-copy.ini"));
    ASSERT_TRUE(QFile::copy(file, copy));

    QList<QPair<QString, QByteArray>> leaving;
    for (const QJsonValue &entry : RemoteSettings::Collect({file, copy}, RemoteProtocol::FrameMaxLen))
        leaving.append({QStringLiteral("sent ") + entry[QStringLiteral("n")].toString(),
                        Base64ToBytes(entry[QStringLiteral("d")].toString())});
    const QString archive = out.filePath(QStringLiteral("support.zip"));
    QString error;
    ASSERT_TRUE(BuildDiagnosticArchive(archive, {}, data.path(), {}, &error)) << error.toStdString();
    for (const QString &entry : ZipArchive::entryNames(archive))
        leaving.append({QStringLiteral("packed ") + entry, ZipArchive::readEntry(archive, entry)});

    // Fixing the number keeps the loop from passing over an empty or shortened list.
    ASSERT_EQ(leaving.size(), 3);
    for (const auto &[name, bytes] : leaving) {
        SCOPED_TRACE(name.toStdString());
        // The ordinary setting must survive, so dropping the whole content would not pass.
        EXPECT_TRUE(bytes.contains("Port=7655"));
        // toHex gives lower-case digits, so the bytes are lowered too and upper-case hex would
        // also be caught.
        for (const QByteArray &told :
             {kept.ticket.id.toHex(), kept.ticket.key.toHex(), QByteArray("support.example")})
            EXPECT_FALSE(bytes.toLower().contains(told)) << bytes.toStdString();
    }
}
