/*
 * Checks which folders can be browsed, first by calling the path and listing functions on a
 * temporary tree, then by asking a connected client. A path is first reduced by its text, then
 * judged by where its links lead, against roots that were made canonical beforehand. The judgement
 * has three outcomes: a path inside, a missing one inside, or a refusal. Listing checks again when
 * it opens the folder, because the disk may have changed since the judgement.
 */
#include "remote/RemoteFileBrowsing.h"

#include "RemoteCoreFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Two allowed roots and, beside them, a folder that is not allowed; "root/out" leads to it.
struct BrowseTree
{
    // The order counts: the link's target exists before the link, and the roots are worked out
    // last, when the folders to be found are on disk.
    BrowseTree()
    {
        QDir(base.path()).mkpath(QStringLiteral("root/sub"));
        QDir(base.path()).mkpath(QStringLiteral("second"));
        QDir(base.path()).mkpath(QStringLiteral("outside"));
        WriteFileBytes(path("root/a.txt"), "12345");
        WriteFileBytes(path("outside/secret.ini"), "key");
        QFile::link(path("outside"), path("root/out"));
        // "missing" is never created and is expected to be dropped, which leaves two roots.
        roots = CanonicalFolders({path("root"), path("second"), path("missing")});
    }
    // Joins by text and tidies nothing, so a ".." or a trailing "/" reaches the tested code as
    // written.
    QString path(const char *relative) const { return base.path() + u'/' + QLatin1String(relative); }

    // Removes the whole tree from disk when the struct goes.
    QTemporaryDir base;
    QStringList roots;
};

QStringList names(const QJsonArray &entries)
{
    QStringList list;
    for (const QJsonValue &entry : entries)
        list.append(entry.toObject().value(QStringLiteral("n")).toString());
    // Sorted, so the tests do not depend on the order in which a folder is read.
    list.sort();
    return list;
}

} // namespace

TEST(RemoteFileBrowsingTest, APathCountsByWhereItReallyLeads)
{
    const BrowseTree tree;
    ASSERT_EQ(tree.roots.size(), 2);
    // Expected paths start from the canonical root, because the temporary folder may itself be
    // reached through a link.
    const QString root = tree.roots.first();
    struct Case
    {
        QString path;
        // No value means refused. "root/missing/../../outside" reduces to "outside" beside the
        // root and is refused; "root/out/../outside" reduces to "root/outside", which lies inside
        // but does not exist, so it gives the empty path.
        std::optional<QString> confined; // the empty path: inside, but missing
    } const cases[] = {
        {tree.path("root"), root},
        {tree.path("root/"), root},
        {tree.path("root/sub/.."), root},
        {tree.path("root/sub"), root + QStringLiteral("/sub")},
        {tree.path("second"), tree.roots.last()},
        {tree.path("root/missing"), QString()},
        // A ".." is taken by the text: past a missing folder, and back out of a link.
        {tree.path("root/missing/../../outside"), std::nullopt},
        {tree.path("root/missing/../sub"), root + QStringLiteral("/sub")},
        {tree.path("root/out/../outside"), QString()},
        {tree.path("root/.."), std::nullopt},
        {tree.path("outside"), std::nullopt},
        {tree.path("root/out"), std::nullopt},
        {tree.path("root/out/secret.ini"), std::nullopt},
        {tree.path("root/out/missing"), std::nullopt},
        {QStringLiteral("/etc"), std::nullopt},
        {QStringLiteral("/"), std::nullopt},
        {QStringLiteral("relative"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ConfinedPath(c.path, tree.roots), c.confined);
    }
}

TEST(RemoteFileBrowsingTest, PathsAreMadeAbsoluteAndLoseTheirDotsByTheTextAlone_Issue142)
{
    const struct
    {
        QString path;
        // Worked out without looking at the disk: in "/data/nope/../../outside" the first ".."
        // takes away "nope" and the second "data". A ".." at the top has nothing to take away and
        // is dropped.
        QString lexical;
    } cases[] = {
        {QStringLiteral("/data/nope/../../outside"), QStringLiteral("/outside")},
        {QStringLiteral("/data/./a//b/"), QStringLiteral("/data/a/b")},
        {QStringLiteral("/.."), QStringLiteral("/")},
        {QStringLiteral("/../../etc"), QStringLiteral("/etc")},
        {QStringLiteral("relative/../x"), QDir::currentPath() + QStringLiteral("/x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(LexicalPath(c.path), c.lexical);
    }
}

TEST(RemoteFileBrowsingTest, AFolderSwappedForALinkAfterItWasJudgedListsNothingOutside_Issue142)
{
    const BrowseTree tree;
    // Gives the real folder an entry of its own, to tell its listing from that of the folder
    // outside.
    WriteFileBytes(tree.path("root/sub/inside.txt"), "in");
    const std::optional<QString> judged = ConfinedPath(tree.path("root/sub"), tree.roots);
    ASSERT_TRUE(judged && !judged->isEmpty());
    QJsonArray entries;
    ASSERT_EQ(ListFolder(*judged, tree.roots, entries), FolderListing::Listed);
    EXPECT_EQ(names(entries), QStringList{QStringLiteral("inside.txt")});

    // Between the judgement and the listing the folder becomes a link to the one outside.
    ASSERT_TRUE(QDir(tree.path("root")).rename(QStringLiteral("sub"), QStringLiteral("was-sub")));
    ASSERT_TRUE(QFile::link(tree.path("outside"), tree.path("root/sub")));
    // Emptied, so that any entry found afterwards can only come from the second listing.
    entries = {};
    // By its text the path still lies in a root, so it is not refused; it is the opening that must
    // fail at the link.
    EXPECT_EQ(ListFolder(*judged, tree.roots, entries), FolderListing::Unreadable);
    EXPECT_TRUE(entries.isEmpty());
    // A path in no root, or one that climbs, is never opened.
    EXPECT_EQ(ListFolder(tree.path("outside"), tree.roots, entries), FolderListing::Refused);
    EXPECT_EQ(ListFolder(tree.roots.first() + QStringLiteral("/../outside"), tree.roots, entries),
              FolderListing::Refused);
    EXPECT_TRUE(entries.isEmpty());
}

TEST(RemoteFileBrowsingTest, TheWholeFileSystemIsARootLikeAnyOther)
{
    // The root "/" already ends in a separator. A comparison that added another would look for
    // "//" and miss "/etc".
    EXPECT_EQ(ConfinedPath(QStringLiteral("/etc"), {QStringLiteral("/")}), QStringLiteral("/etc"));
    EXPECT_EQ(ConfinedPath(QStringLiteral("/"), {QStringLiteral("/")}), QStringLiteral("/"));
}

TEST_F(RemoteCoreTest, FolderListingsOverTheLink)
{
    const BrowseTree tree;
    client.setAllowedFolders({tree.path("root")});
    ASSERT_NO_FATAL_FAILURE(link());
    // Read back from the client, because the drive list is compared with the folder in the form
    // the client keeps.
    const QString root = client.AllowedFolders().first();

    // A trailing "/" is added to the path as asked.
    const auto listed =
        RequestAndWait(server, clientId(),
                       NewCommand(QStringLiteral("fs.list")).set(QStringLiteral("path"), tree.path("root")));
    ASSERT_TRUE(listed->ok) << listed->err.toStdString();
    EXPECT_EQ(JsonStr(*listed->reply, QStringLiteral("path")), tree.path("root/"));
    const QJsonArray entries = listed->reply->value(QStringLiteral("entries")).toArray();
    EXPECT_EQ(names(entries),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("out"), QStringLiteral("sub")}));
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString name = JsonStr(entry, QStringLiteral("n"));
        SCOPED_TRACE(name.toStdString());
        // The link "out" is listed as a folder, although a request to list it is refused.
        EXPECT_EQ(JsonBool(entry, QStringLiteral("d"), false), name != u"a.txt");
        // "a.txt" holds the five bytes "12345"; folders report 0.
        EXPECT_EQ(JsonInt64(entry, QStringLiteral("s")), name == u"a.txt" ? 5 : 0);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                        .match(JsonStr(entry, QStringLiteral("t")))
                        .hasMatch());
    }

    const auto missing = RequestAndWait(
        server, clientId(),
        NewCommand(QStringLiteral("fs.list")).set(QStringLiteral("path"), tree.path("root/gone")));
    EXPECT_FALSE(missing->ok);
    EXPECT_EQ(missing->err, QStringLiteral("cannot read ") + tree.path("root/gone/"));
    // Even the failed reply names the path it is about, with the added "/".
    EXPECT_EQ(JsonStr(*missing->reply, QStringLiteral("path")), tree.path("root/gone/"));
    EXPECT_TRUE(missing->reply->value(QStringLiteral("entries")).toArray().isEmpty());
    // Checked apart, because a member that is absent would also read as an empty array.
    EXPECT_TRUE(missing->reply->contains(QStringLiteral("entries")));

    const auto noPath = RequestAndWait(server, clientId(), NewCommand(QStringLiteral("fs.list")));
    EXPECT_EQ(noPath->err, QStringLiteral("no path"));

    auto drives = std::make_shared<ReplyRecord>();
    server.ListDrives(clientId(), Keep(drives));
    ASSERT_TRUE(PumpUntil([&] { return drives->calls > 0; }));
    const QJsonArray roots = drives->reply.value_or(QJsonObject()).value(QStringLiteral("drives")).toArray();
    // The allowed folder takes the place of the machine's drives, so one folder gives one entry.
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(JsonStr(roots.first().toObject(), QStringLiteral("n")), root + u'/');
    // The kind depends on the machine the test runs on, so any of the five is accepted.
    EXPECT_TRUE(QStringList({QStringLiteral("fixed"), QStringLiteral("removable"), QStringLiteral("network"),
                             QStringLiteral("cd"), QStringLiteral("other")})
                    .contains(JsonStr(roots.first().toObject(), QStringLiteral("t"))));
}

TEST_F(RemoteCoreTest, AFolderOfTwelveThousandEntriesListsTenThousand)
{
    for (int i = 0; i < 12000; ++i) {
        QFile file(folder.filePath(QStringLiteral("lap%1.csv").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_NO_FATAL_FAILURE(link());
    auto listed = std::make_shared<ReplyRecord>();
    server.ListDir(clientId(), folder.path(), Keep(listed));
    // Generous: under the sanitizers on a busy machine the listing takes many seconds.
    ASSERT_TRUE(PumpUntil([&] { return listed->calls > 0; }, 120000));
    EXPECT_TRUE(listed->ok) << listed->err.toStdString();
    // The listing is cut at 10000 entries, and the reply still counts as a success.
    EXPECT_EQ(listed->reply.value_or(QJsonObject()).value(QStringLiteral("entries")).toArray().size(), 10000);
}

TEST_F(RemoteCoreTest, PathsLeadingOutOfTheAllowedFoldersAreRefused)
{
    const BrowseTree tree;
    client.setAllowedFolders({tree.path("root")});
    ASSERT_NO_FATAL_FAILURE(link());
    // "second" is a root of the tree, but the client was given "root" alone, so it is outside
    // here.
    for (const QString &path : {tree.path("root/.."), QStringLiteral("/etc"), tree.path("root/out"),
                                tree.path("root/nope/../../outside"), tree.path("second")}) {
        SCOPED_TRACE(path.toStdString());
        const auto refused = RequestAndWait(
            server, clientId(), NewCommand(QStringLiteral("fs.list")).set(QStringLiteral("path"), path));
        EXPECT_FALSE(refused->ok);
        EXPECT_EQ(refused->err, QStringLiteral("file browsing refused"));
        // Unlike the reply for a missing folder, a refusal carries neither path nor entries.
        EXPECT_FALSE(refused->reply->contains(QStringLiteral("path")));
        EXPECT_FALSE(refused->reply->contains(QStringLiteral("entries")));
    }

    // A ".." after a link goes back by the text, to a folder inside that does not exist.
    const auto throughLink = RequestAndWait(
        server, clientId(),
        NewCommand(QStringLiteral("fs.list")).set(QStringLiteral("path"), tree.path("root/out/../outside")));
    EXPECT_EQ(throughLink->err, QStringLiteral("cannot read ") + tree.path("root/outside/"));
    EXPECT_TRUE(throughLink->reply->value(QStringLiteral("entries")).toArray().isEmpty());

    // With no allowed folder nothing can be listed.
    client.setAllowedFolders({});
    // The folders were taken away while the link was up, so they have to be looked up at each
    // request and not once at connection.
    const auto none =
        RequestAndWait(server, clientId(),
                       NewCommand(QStringLiteral("fs.list")).set(QStringLiteral("path"), tree.path("root")));
    EXPECT_EQ(none->err, QStringLiteral("file browsing refused"));
}
