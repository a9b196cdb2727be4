#include "SessionFeedFixture.h"
#include "session/ModelGlobals.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <array>
#include <random>

// Replays the simulator's feed logs into the real handlers as they are, then again with each line broken in
// seeded ways, and checks that nothing escapes the dispatcher, that every line is consumed and that a failed
// message keeps what the model held. TT_FEED_MUTATIONS raises the mutations per line for a longer local run.
namespace {

constexpr char Separator = '\xa6';
// Announcement numbers above this are broken fields, so the list can never be longer.
constexpr qsizetype MaxAnnouncements = 0x10000;
// More sections than any circuit is timed in, plus the pit lane and the default lap section.
constexpr qsizetype MaxSections = 1002;

QList<QByteArray> feedLines(const QString &fileName)
{
    QFile file(QStringLiteral(TT_TEST_DATA_DIR "/feeds/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('$'))
            lines.append(line);
    }
    return lines;
}

int mutationsPerLine()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("TT_FEED_MUTATIONS", &ok);
    return ok && count > 0 ? count : 1;
}

// The start of a line shown readably in a failure message.
QString printable(const QByteArray &line)
{
    QString text;
    for (char c : line.left(300)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == Separator)
            text += u'|';
        else if (byte < 0x20 || byte >= 0x7f)
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}

// Breaks lines with a fixed seed; std::mt19937's sequence is the same on every platform, and only its raw
// output is used so the cases do not depend on the standard library.
class Mutator
{
public:
    QByteArray mutate(const QByteArray &line)
    {
        QList<QByteArray> fields = line.split(Separator);
        const int rounds = 1 + below(3);
        QByteArray cut;
        for (int round = 0; round < rounds; ++round) {
            // The letter field is broken rarely: most breaks should reach a handler.
            const qsizetype index = below(20) == 0 ? 0 : 1 + below(std::max<qsizetype>(fields.size() - 1, 1));
            if (index >= fields.size())
                fields.resize(index + 1);
            QByteArray &field = fields[index];
            switch (below(11)) {
            case 0:
                fields.removeAt(index);
                break;
            case 1:
                field.truncate(below(field.size() + 1));
                break;
            case 2:
                field.clear();
                break;
            case 3:
                field = pick(std::array{"FFFFFFFF", "7FFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFF", "80000000",
                                        "8000000000000000", "FFFF", "7FFFFFFF", "99999999999999999"});
                break;
            case 4:
                field = pick(std::array{"-1", "-7FFFFFFF", "-0", "+5", "-80000000", "-", "- 1"});
                break;
            case 5:
                field = pick(std::array{"G", "0x1F", " 12", "1.5e308", "nan", "inf", "1e9999", "-inf", "12 ",
                                        "ZZZZ", ".", "1,5", "*", "$", ":", "x'); DROP TABLE FlagTimes; --",
                                        "%", "\\"});
                break;
            case 6:
                for (int k = 0, extra = below(8) == 0 ? 2000 : 1 + below(6); k < extra; ++k)
                    fields.append(QByteArray::number(below(0x10000), 16).toUpper());
                break;
            case 7:
                fields.insert(index, QByteArray());
                break;
            case 8:
                for (int k = 0, bytes = 1 + below(3); k < bytes && !field.isEmpty(); ++k)
                    field[below(field.size())] = char(below(8) == 0 ? below(0x20) : 0x80 + below(0x80));
                break;
            case 9:
                field = QByteArray(below(2) == 0 ? 70000 : 300, 'A' + char(below(6)));
                break;
            case 10:
                cut = fields.join(Separator);
                cut.truncate(below(cut.size() + 1));
                return cut;
            }
        }
        return fields.join(Separator);
    }

private:
    int below(qsizetype n) { return n <= 0 ? 0 : int(m_random() % quint32(n)); }
    template <std::size_t N> QByteArray pick(const std::array<const char *, N> &values)
    {
        return values[below(N)];
    }

    std::mt19937 m_random{20260524};
};

// What a message that fails must leave as it was.
struct HeldData
{
    QString sessionCode;
    QString eventName;
    QString trackName;
    QString lastTrackMessage;
    qsizetype sections = 0;
    int runId = 0;

    static HeldData now()
    {
        const TSessionInfo &session = LiveSessionInfo;
        return {session.SessionCode,    session.EventName,        session.TrackName,
                Track.LastTrackMessage, Track.SectionList.size(), session.RunId};
    }
    bool operator==(const HeldData &) const = default;
};

class FeedRobustness : public SessionFeedTest, public testing::WithParamInterface<const char *>
{
protected:
    // Hands `line` to the decoder as the input passes do, until no more than four characters wait.
    void feedLine(const QByteArray &line)
    {
        SCOPED_TRACE(printable(line).toStdString());
        buffer += line + "\r\n";
        const HeldData before = HeldData::now();
        const qsizetype announcements = AnnouncementList.size();
        const qsizetype periods = FlagPeriods.size();
        for (int calls = 0; buffer.size() > 4; ++calls) {
            ASSERT_LT(calls, 4) << "the decoder does not consume its buffer";
            FeedResult result;
            ASSERT_NO_THROW(result = gear.ProcessMessage(buffer));
            if (!result.error().isEmpty()) {
                ++m_failures;
                EXPECT_EQ(HeldData::now(), before) << result.error().toStdString();
            }
        }
        EXPECT_LE(AnnouncementList.size(), MaxAnnouncements);
        EXPECT_GE(AnnouncementList.size(), announcements);
        EXPECT_GE(FlagPeriods.size(), periods);
        EXPECT_LE(FlagPeriods.size(), periods + 1);
        EXPECT_LE(Track.SectionList.size(), MaxSections);
    }

    int m_failures = 0;
};

void PrintTo(const HeldData &held, std::ostream *out)
{
    *out << held.sessionCode.toStdString() << " / " << held.eventName.toStdString() << " / "
         << held.trackName.toStdString() << " / " << held.sections << " sections / run " << held.runId;
}

TEST_P(FeedRobustness, BrokenLinesNeverEscapeTheDispatcherNorLoseHeldData)
{
    const QList<QByteArray> lines = feedLines(QString::fromLatin1(GetParam()));
    ASSERT_GT(lines.size(), 100);
    m_db->connection().beginPass();
    for (const QByteArray &line : lines)
        feedLine(line);
    m_db->connection().endPass();
    EXPECT_EQ(m_failures, 0) << "the simulator's own lines are well formed";
    EXPECT_FALSE(session.TrackName.isEmpty());

    // Rare letters are broken more often, so a log of heartbeats still tries every handler's failure paths.
    QHash<char, int> letterCount;
    for (const QByteArray &line : lines)
        ++letterCount[line.at(1)];
    Mutator mutator;
    for (const QByteArray &line : lines) {
        const int perLine = mutationsPerLine() * std::clamp(64 / letterCount[line.at(1)], 1, 16);
        m_db->connection().beginPass();
        for (int i = 0; i < perLine && !HasFatalFailure(); ++i)
            feedLine(mutator.mutate(line));
        m_db->connection().endPass();
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(m_failures, 0) << "the broken lines reached the handlers' failure paths";
    EXPECT_TRUE(m_db->connection().isOpen());
    EXPECT_FALSE(rows(u"FlagTimes").isEmpty());
    EXPECT_FALSE(rows(u"SessionInfo").isEmpty());
}

using BrokenFeed = SessionFeedTest;

TEST_F(BrokenFeed, ErrorOfAHugeFieldStaysReadable)
{
    const FeedResult result =
        process(feed("$A|N|1|R1|") + QByteArray(70000, 'G') + feed("|A|X|6A131270|text"));
    EXPECT_TRUE(result.error().startsWith(QLatin1String("$A: 'GGG")));
    EXPECT_LT(result.error().size(), 200);
}

TEST_F(BrokenFeed, LineWithoutLineEndIsDroppedOnceItOutgrowsAnyMessage)
{
    buffer = feed("$H|N|1|R1|") + QByteArray(2 << 20, 'A');
    const FeedResult result = gear.ProcessMessage(buffer);
    EXPECT_EQ(result.code(), -1);
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(process(feed("$R|N|1|R1.I|Harbour City 500|HC500|Race|R|6A13128E")).code(), 0);
    EXPECT_EQ(session.EventName, "Harbour City 500");
}

INSTANTIATE_TEST_SUITE_P(SimulatorFeeds, FeedRobustness,
                         testing::Values("race.log", "practice.log", "qualifying.log", "layouts.log"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return QString::fromLatin1(info.param).section(u'.', 0, 0).toStdString();
                         });

} // namespace
