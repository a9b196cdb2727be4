#include "InputTestSupport.h"
#include "feed/LapFeedFixture.h"
#include "input/OutputServers.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpSocket>

namespace {

// A client of the RMonitor timing protocol written from its public description (and the enhanced
// protocol's line-crossing and track records): one record per line, fields split at every comma, texts in
// double quotes, numbers as plain non-negative integers, times "HH:MM:SS" with a fraction, the heartbeat's
// flag as a six-character word. Lines it does not know are ignored, as the description asks.
class ProtocolClient
{
public:
    explicit ProtocolClient(quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }

    QStringList errors;
    QMap<QString, int> counts;
    QStringList firstNames;
    QStringList lastNames;
    int lines = 0;
    // The race as the client holds it: a run record with a new number starts a new one, without classes
    // or cars. Each car's class by the class records' names.
    QString race;
    QMap<QString, QString> classes;
    QMap<QString, QString> carClasses;

private:
    void read()
    {
        m_pending += m_socket.readAll();
        qsizetype end;
        while ((end = m_pending.indexOf("\r\n")) >= 0) {
            parse(m_pending.left(end));
            m_pending.remove(0, end + 2);
        }
    }

    void fail(const QString &line, const char *why) { errors << QString::fromLatin1(why) + u": " + line; }

    static bool isNumber(const QString &f) { return number().match(f).hasMatch(); }
    static bool isText(const QString &f) { return f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"'); }
    static QString textOf(const QString &f) { return f.mid(1, f.size() - 2); }
    static bool isTime(const QString &f) { return isText(f) && time().match(textOf(f)).hasMatch(); }
    static const QRegularExpression &number()
    {
        static const QRegularExpression pattern(QStringLiteral("^\\d+$"));
        return pattern;
    }
    static const QRegularExpression &time()
    {
        static const QRegularExpression pattern(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,4})?$"));
        return pattern;
    }

    // Checks each field against its kind: N number, T text, C time (a quoted clock).
    bool fields(const QStringList &f, const char *kinds, const QString &line)
    {
        if (f.size() != qsizetype(strlen(kinds)) + 1) {
            fail(line, "field count");
            return false;
        }
        for (int i = 0; kinds[i]; ++i) {
            const QString &field = f[i + 1];
            const bool ok = kinds[i] == 'N'   ? isNumber(field)
                            : kinds[i] == 'T' ? isText(field)
                                              : isTime(field);
            if (!ok) {
                fail(line, "field kind");
                return false;
            }
        }
        return true;
    }

    void parse(const QByteArray &bytes)
    {
        ++lines;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = utf8(bytes);
        if (utf8.hasError()) {
            fail(line, "not UTF-8");
            return;
        }
        const QStringList f = line.split(u',');
        const QString tag = f[0];
        if (!tag.startsWith(u'$'))
            return;
        ++counts[tag];
        if (tag == u"$A") {
            if (fields(f, "TTNTTTN", line)) {
                firstNames << textOf(f[4]);
                lastNames << textOf(f[5]);
                carClasses[textOf(f[1])] = classes.value(f[7]);
            }
        } else if (tag == u"$B") {
            if (fields(f, "NT", line) && f[1] != race) {
                race = f[1];
                classes.clear();
                carClasses.clear();
            }
        } else if (tag == u"$C") {
            if (fields(f, "NT", line))
                classes[f[1]] = textOf(f[2]);
        } else if (tag == u"$F") {
            static const QStringList words = {"\"Green \"", "\"Yellow\"", "\"Red   \"", "\"Finish\"",
                                              "\"      \""};
            if (fields(f, "NCCCT", line) && !words.contains(f[5]))
                fail(line, "flag word");
        } else if (tag == u"$G" || tag == u"$H") {
            fields(f, "NTNC", line);
        } else if (tag == u"$I") {
            static const QRegularExpression date(QStringLiteral("^\"\\d{2} [A-Z][a-z]{2} \\d{2}\"$"));
            if (fields(f, "CT", line) && !date.match(f[2]).hasMatch())
                fail(line, "date");
        } else if (tag == u"$J") {
            fields(f, "TCC", line);
        } else if (tag == u"$L") {
            static const QRegularExpression date(QStringLiteral("^\"\\d{2}/\\d{2}/\\d{4}\"$"));
            if (fields(f, "TTTTC", line) && !date.match(f[4]).hasMatch())
                fail(line, "crossing date");
        } else if (tag == u"$T") {
            if (f.size() < 5 || !isNumber(f[4]) || f.size() != 5 + 4 * f[4].toInt()) {
                fail(line, "track entries");
                return;
            }
            for (int i = 5; i < f.size(); i += 4)
                if (!isText(f[i]) || !isText(f[i + 1]) || !isText(f[i + 2]) || !isNumber(f[i + 3]))
                    fail(line, "track entry");
        }
    }

    QTcpSocket m_socket;
    QByteArray m_pending;
};

class RMonProtocolClientTest : public LapFeedTest
{
protected:
    // The names of the simulator race as this test has them: accented letters and a comma.
    void renameDrivers()
    {
        for (qsizetype i = 0; i < LiveCompetitors.size(); i += 3) {
            LiveCompetitors[i].FirstName = QStringLiteral("Zoë");
            LiveCompetitors[i].LastName = QStringLiteral("Núñez, Jr.");
        }
    }

    static TCrossingInfo crossingOf(const QByteArray &line)
    {
        const QList<QByteArray> f = line.split('\xa6');
        TCrossingInfo crossing;
        crossing.Number = QString::fromLatin1(f.value(4));
        crossing.TimeLine = QString::fromLatin1(f.value(6));
        crossing.ElapsedTime = f.value(8).toLongLong(nullptr, 16);
        crossing.TOD = 1;
        crossing.TimeStamp = 46166.5 + crossing.ElapsedTime / 864000000.0;
        return crossing;
    }
};

} // namespace

TEST_F(RMonProtocolClientTest, APublicProtocolClientReadsEveryRecordOfASimulatorRace)
{
    OutputServers servers;
    OutputServerSettings settings;
    settings.rmonOn = true;
    settings.rmonAddress = QStringLiteral("127.0.0.1");
    settings.rmonPort = QStringLiteral("0");
    settings.refreshSeconds = 0;
    servers.apply(settings);
    ASSERT_TRUE(servers.rmon().server().isListening());
    const quint16 port = servers.rmon().server().serverPort();

    ProtocolClient early(port);
    std::unique_ptr<ProtocolClient> late;
    int count = 0;
    for (const QByteArray &line : recordedRaceLines()) {
        const FeedResult result = process(line);
        renameDrivers();
        if (result.kind() == FeedResult::Kind::LineCrossed)
            servers.onLineCrossing(crossingOf(line));
        else if (result.kind() == FeedResult::Kind::LapCompleted)
            servers.onResultsRecord(LiveCompetitors[result.competitorIndex()]);
        if (++count % 50 == 0)
            servers.heartbeatTick();
        if (count % 400 == 0)
            servers.refreshTick();
        if (count == 300)
            late = std::make_unique<ProtocolClient>(port);
        QCoreApplication::processEvents();
    }
    servers.heartbeatTick();
    // Its own set's heartbeat, then every one of the race; the servers' own one-second heartbeat adds more
    // when the race takes longer (a loaded machine, the sanitizers), and the records may still be on their
    // way.
    const int heartbeats = 1 + count / 50 + 1;
    ASSERT_TRUE(waitUntil([&] { return early.counts.value(QStringLiteral("$F")) >= heartbeats; }, 60000));

    for (const ProtocolClient *client : {&early, late.get()}) {
        EXPECT_TRUE(client->errors.isEmpty()) << client->errors.mid(0, 5).join(u'\n').toStdString();
        for (const char *tag : {"$D", "$F", "$G", "$H", "$I", "$J", "$L", "$T"})
            EXPECT_GT(client->counts.value(QString::fromLatin1(tag)), 0) << tag;
    }
    // The late client got the cars and classes with its set; the early one, there before any car, as the
    // feed brought them (issue 171): both hold every car of the race with its class.
    QMap<QString, QString> carClasses;
    for (const TCompetitorInfo &car : LiveCompetitors)
        carClasses[car.Number] =
            ClassLeaders.isValidIndex(car.ClassNr) ? ClassLeaders[car.ClassNr].Class : QString();
    ASSERT_GE(carClasses.size(), 4);
    EXPECT_FALSE(carClasses.values().contains(QString())) << "every car of the race has a class";
    for (const ProtocolClient *client : {&early, late.get()}) {
        EXPECT_FALSE(client->race.isEmpty());
        EXPECT_EQ(client->carClasses, carClasses);
        EXPECT_TRUE(client->firstNames.contains(u"Zoë"));
        EXPECT_TRUE(client->lastNames.contains(u"Núñez  Jr."));
    }
}
