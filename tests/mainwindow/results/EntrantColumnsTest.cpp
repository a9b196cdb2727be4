/*
 * Checks the cells that describe a car's entry: tyre, team, sponsor and points texts, and the
 * logos that stand in for engine and make names. The fixture points the global DataFolder at a
 * temporary folder with an images subfolder, and helpers put good or damaged PNG files there.
 * Single cells are read through cell() and write(), while the last two tests go through the
 * results grid to see column widths and what a refresh remembers.
 */
#include "ColumnWriterFixture.h"

#include "common/DataFolder.h"
#include "mainwindow/results/EntrantColumns.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

class EntrantColumnsTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        m_savedFolder = DataFolder;
        // The trailing slash is part of the value, as DataFolder is used as a prefix for paths.
        DataFolder = m_folder.path() + u'/';
        QDir(m_folder.path()).mkdir(QStringLiteral("images"));
    }
    // DataFolder is a global, so without this it would still name the deleted temporary folder in
    // later tests.
    void TearDown() override
    {
        DataFolder = m_savedFolder;
        ColumnWriterFixture::TearDown();
    }

    // An empty name gives the images folder itself, which setFolderTime relies on.
    QString imagePath(const QString &name) const { return m_folder.filePath(QStringLiteral("images/") + name); }

    void writeLogo(const QString &name, int width)
    {
        QImage logo(width, 12, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(logo.save(imagePath(name + QStringLiteral(".png")), "PNG"));
    }

    // Sets the images folder's modification time to `seconds` from now.
    void setFolderTime(int seconds)
    {
        const timespec time{std::time(nullptr) + seconds, 0};
        const timespec times[2] = {time, time};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(imagePath(QString())).constData(), times, 0), 0);
    }

    void writeDamaged(const QString &name)
    {
        QFile file(imagePath(name + QStringLiteral(".png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG not really");
    }

private:
    QTemporaryDir m_folder;
    QString m_savedFolder;
};

// A tyre name shrinks to its first letter in a narrow column: "P" at 45, "Primary" at 60. Team and
// sponsor are trimmed, but the chassis keeps its leading space.
TEST_F(EntrantColumnsTest, EntryTexts)
{
    EXPECT_EQ(cell("Tire", 45).text, "");
    car.TireType = QStringLiteral("Primary");
    EXPECT_EQ(cell("Tire", 45).text, "P");
    EXPECT_EQ(cell("Tire", 60).text, "Primary");
    car.Tires = QStringLiteral("Firestone");
    EXPECT_EQ(cell("TireSupplier", 49).text, "F");
    car.TeamName = QStringLiteral("  Team A ");
    car.Sponsor = QStringLiteral(" Acme");
    car.Chassis = QStringLiteral(" Dallara");
    EXPECT_EQ(write("Team"), "Team A");
    EXPECT_EQ(write("Sponsor"), "Acme");
    EXPECT_EQ(write("Chassis"), " Dallara");
    EXPECT_EQ(write("EntrantPTS"), "0");
    car.EnginePoints = 31;
    car.ChassisPoints = 12;
    EXPECT_EQ(write("EnginePTS"), "31");
    EXPECT_EQ(write("ChassisPTS"), "12");
}

TEST_F(EntrantColumnsTest, LogosFromTheImagesFolder)
{
    car.Engine = QStringLiteral("Alpha ");
    car.CarDescription = QStringLiteral("Alpha Beta");
    EXPECT_EQ(write("Engine"), "Alpha");
    EXPECT_EQ(write("Make"), "Alpha Beta");

    writeLogo(QStringLiteral("Alpha Beta"), 80);
    const CellOut make = cell("Make");
    EXPECT_EQ(make.picture.width(), 80);

    // The file name keeps the trailing space of the engine name, though the text shown is trimmed.
    // For a damaged file Engine asks to keep the cell, while Make falls back to the text.
    writeDamaged(QStringLiteral("Alpha "));
    EXPECT_TRUE(cell("Engine").keep);
    car.CarDescription = QStringLiteral("Alpha ");
    EXPECT_EQ(write("Make"), "Alpha");

    // Names that could leave the images folder are shown as text.
    writeLogo(QStringLiteral("x"), 10);
    // The first name resolves to the existing x.png, so a null picture there proves that the name
    // was refused and not merely missing.
    for (const char *name : {"../images/x", ".x", "a/x", "a\\x"}) {
        car.Engine = QString::fromLatin1(name);
        EXPECT_TRUE(cell("Engine").picture.isNull()) << name;
        EXPECT_EQ(write("Engine"), name);
    }
}

TEST_F(EntrantColumnsTest, APictureWidensItsColumn)
{
    writeLogo(QStringLiteral("Alpha"), 90);
    rankCars({"1"});
    LiveCompetitors[0].Engine = QStringLiteral("Alpha");
    setTitles({"P", "Nr", "Engine"});
    grid.setColumnWidth(2, 40);
    results.UpdateResultLine(LiveCompetitors[0], 1);
    EXPECT_EQ(grid.columnWidth(2), 90);
    EXPECT_EQ(grid.picture(2, 1).width(), 90);
}

// Refreshes remember what they found in the images folder until the folder changes: a logo added, taken
// away or found in another data folder shows at the next refresh.
TEST_F(EntrantColumnsTest, RefreshesFollowTheImagesFolder)
{
    rankCars({"1"});
    LiveCompetitors[0].Engine = QStringLiteral("Alpha");
    setTitles({"P", "Nr", "Engine"});
    const auto refreshedLogo = [this] {
        results.UpdateScoreboard();
        return grid.picture(2, 1).isNull() ? grid.cell(2, 1) : QStringLiteral("logo");
    };
    // A folder that has held still: what a refresh finds there is remembered.
    setFolderTime(-60);
    EXPECT_EQ(refreshedLogo(), "Alpha");
    EXPECT_EQ(refreshedLogo(), "Alpha");
    writeLogo(QStringLiteral("Alpha"), 90); // the folder changes now
    EXPECT_EQ(refreshedLogo(), "logo");
    // Every setFolderTime call here uses a new time; repeating one could make a changed folder
    // look unchanged.
    setFolderTime(-50);
    EXPECT_EQ(refreshedLogo(), "logo");
    EXPECT_EQ(refreshedLogo(), "logo");
    ASSERT_TRUE(QFile::remove(imagePath(QStringLiteral("Alpha.png"))));
    setFolderTime(-40);
    EXPECT_EQ(refreshedLogo(), "Alpha");

    writeLogo(QStringLiteral("Alpha"), 90);
    setFolderTime(-30);
    EXPECT_EQ(refreshedLogo(), "logo");
    // This folder has no images subfolder, so the name returns as text.
    QTemporaryDir other;
    DataFolder = other.path() + u'/';
    EXPECT_EQ(refreshedLogo(), "Alpha");
}
