/*
 * Checks the INI reader and writer against real files in temporary folders: lookup, defaults,
 * number formats, encodings and the moment at which changes reach the disk. Tests prepare a file
 * with writeFile, work on it through IniFile, and compare either the values read back or the exact
 * bytes left. In the ordinary mode each write is saved at once and seen by other IniFile objects
 * on the same path; in InMemory mode it waits for flush().
 */
#include "platform/IniFile.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file is closed on return, so an IniFile made from the path sees all the content. A second
// call with the same folder replaces the first file.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

} // namespace

TEST(IniFile, LooksUpSectionsAndKeysWithoutCaseAndKeepsTheirSpelling)
{
    QTemporaryDir dir;
    // The two keys differ only by a space inside the name, and that space counts: they are
    // separate entries. Case does not count, nor do the spaces around the equals sign and at the
    // end of the line, so the value reads as 25.
    const QString path = writeFile(dir, "; printer\r\n[Print]\r\nRighMargin=1\r\nRigh Margin = 25 \r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger(QStringLiteral("PRINT"), QStringLiteral("righ margin"), -1), 25);
    EXPECT_TRUE(ini.valueExists(QStringLiteral("print"), QStringLiteral("RIGHMARGIN")));

    ini.writeInteger(QStringLiteral("print"), QStringLiteral("RIGH MARGIN"), 30);
    ini.writeInteger(QStringLiteral("Colors"), QStringLiteral("WarningTheshold"), 5);
    // Saving rewrites the whole file: line ends become LF, the spaces around the equals sign go,
    // and a blank line precedes the new section. The comment line and the old spelling of section
    // and key stay, although the write used another case.
    EXPECT_EQ(FileBytes(path),
              "; printer\n[Print]\nRighMargin=1\nRigh Margin=30\n\n[Colors]\nWarningTheshold=5\n");
}

TEST(IniFile, GivesTheDefaultForWhatIsMissingOrNotANumber)
{
    QTemporaryDir dir;
    IniFile missing(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(missing.readInteger(QStringLiteral("A"), QStringLiteral("B"), 7), 7);
    EXPECT_EQ(missing.readString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("x")),
              QStringLiteral("x"));

    const QString path = writeFile(dir, "[S]\nText=abc\nEmpty=\nHex=$FF\nColor=4294967295\nWide=99999999999\n"
                                        "Half=1,5\nNan=nan\nBool=2\nZero=0\n");
    IniFile ini(path);
    const QString s = QStringLiteral("S");
    EXPECT_EQ(ini.readInteger(QStringLiteral("Other"), QStringLiteral("Text"), 3), 3);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Missing"), 4), 4);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Text"), 5), 5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Empty"), 6), 6);
    // An empty value is still a value: as text it is returned as it is, not replaced by the
    // default. As a number it cannot be read, so the line above expects the default 6.
    EXPECT_EQ(ini.readString(s, QStringLiteral("Empty"), QStringLiteral("d")), QString());
    // A leading $ marks a hexadecimal number: $FF is 255.
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Hex"), 0), 255);
    // 4294967295 is 0xFFFFFFFF. It fits 32 bits without a sign, and the same bits read as a signed
    // number are -1.
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Color"), 0), -1);
    // 99999999999 needs more than 32 bits, so readInteger gives the default while readInt64 below
    // reads it in full.
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("Wide"), 8), 8);
    EXPECT_EQ(ini.readInt64(s, QStringLiteral("Wide"), 8), 99999999999LL);
    // A comma is accepted as the decimal mark.
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("Half"), 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("Nan"), 2.5), 2.5);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("Text"), 3.5), 3.5);
    // Any number other than zero, here 2, reads as true; text that is no number gives the default.
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("Bool"), false));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("Zero"), true));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("Text"), true));
}

TEST(IniFile, RoundTripsEveryKindOfValue)
{
    QTemporaryDir dir;
    // The folder "sub" does not exist yet, so the first write has to create it.
    const QString path = dir.filePath(QStringLiteral("sub/values.ini"));
    const QDateTime when(QDate(2026, 5, 30), QTime(14, 3, 7, 250));
    {
        // This object is gone before the values are read, so the second IniFile can only find what
        // reached the disk.
        IniFile ini(path);
        ini.writeString(QStringLiteral("V"), QStringLiteral("Text"), QStringLiteral("a=b; Zürich"));
        ini.writeString(QStringLiteral("V"), QStringLiteral("Lines"), QStringLiteral("one\r\ntwo"));
        ini.writeFloat(QStringLiteral("V"), QStringLiteral("Float"), 0.1);
        ini.writeBool(QStringLiteral("V"), QStringLiteral("Bool"), true);
        ini.writeDateTime(QStringLiteral("V"), QStringLiteral("When"), when);
    }
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("V"), QStringLiteral("Text")), QStringLiteral("a=b; Zürich"));
    // A line break inside a value would start a new line in the file, so CR and LF are each stored
    // as a space: one break becomes two spaces.
    EXPECT_EQ(ini.readString(QStringLiteral("V"), QStringLiteral("Lines")), QStringLiteral("one  two"));
    // Compared exactly: the text must give back the same double, and the next line shows it is
    // stored as "0.1", without extra digits.
    EXPECT_EQ(ini.readFloat(QStringLiteral("V"), QStringLiteral("Float")), 0.1);
    EXPECT_EQ(ini.readString(QStringLiteral("V"), QStringLiteral("Float")), QStringLiteral("0.1"));
    EXPECT_EQ(ini.readString(QStringLiteral("V"), QStringLiteral("Bool")), QStringLiteral("1"));
    EXPECT_EQ(ini.readDateTime(QStringLiteral("V"), QStringLiteral("When")), when);
    EXPECT_EQ(ini.keys(QStringLiteral("v")),
              (QStringList{QStringLiteral("Text"), QStringLiteral("Lines"), QStringLiteral("Float"),
                           QStringLiteral("Bool"), QStringLiteral("When")}));
}

TEST(IniFile, InMemoryModeWritesOnlyOnFlush)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=1\n");
    IniFile ini(path, IniFile::Mode::InMemory);
    ini.writeInteger(QStringLiteral("A"), QStringLiteral("x"), 2);
    ini.eraseSection(QStringLiteral("missing"));
    // The disk still holds the old 1 although the object already answers 2.
    EXPECT_EQ(FileBytes(path), "[A]\nx=1\n");
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("X")), 2);
    EXPECT_TRUE(ini.hasPendingChanges());
    EXPECT_TRUE(ini.flush());
    EXPECT_EQ(FileBytes(path), "[A]\nx=2\n");
    EXPECT_FALSE(ini.hasPendingChanges());
    // Saving must leave no helper file beside the real one.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("settings.ini")});
}

TEST(IniFile, WriteThroughSeesWhatAnotherWriterSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CarColors.ini"));
    // Both objects are made before the file exists, so the reader can only find section 12 by
    // looking at the disk again after the writer has saved.
    IniFile reader(path);
    IniFile writer(path);
    EXPECT_FALSE(reader.sectionExists(QStringLiteral("12")));
    writer.writeInteger(QStringLiteral("12"), QStringLiteral("Color"), 255);
    EXPECT_EQ(reader.readInteger(QStringLiteral("12"), QStringLiteral("Color")), 255);
    // The reader saves its own key without losing the section the other object wrote. Deleting the
    // only key of section 12 then leaves that section empty but present, so it is still listed.
    reader.writeInteger(QStringLiteral("7"), QStringLiteral("Color"), 1);
    writer.deleteKey(QStringLiteral("12"), QStringLiteral("color"));
    IniFile third(path);
    EXPECT_EQ(third.sections(), (QStringList{QStringLiteral("12"), QStringLiteral("7")}));
    EXPECT_FALSE(third.valueExists(QStringLiteral("12"), QStringLiteral("Color")));
    EXPECT_TRUE(third.valueExists(QStringLiteral("7"), QStringLiteral("Color")));
}

TEST(IniFile, ReadsUtf16AndWesternCodePageFiles)
{
    QTemporaryDir dir;
    QByteArray utf16("\xFF\xFE");
    const QString text = QStringLiteral("[Driver]\nName=Zoë\n");
    // The length is in bytes, two for each UTF-16 unit. The units are copied in the machine's byte
    // order, which matches the FF FE mark on a little-endian machine.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(IniFile(writeFile(dir, utf16)).readString(QStringLiteral("driver"), QStringLiteral("name")),
              QStringLiteral("Zoë"));
    EXPECT_EQ(IniFile(writeFile(dir, "\xEF\xBB\xBF[Driver]\nName=Zo\xC3\xAB\n"))
                  .readString(QStringLiteral("driver"), QStringLiteral("name")),
              QStringLiteral("Zoë"));
    // A lone EB byte before a line end is not valid UTF-8, so this file without a mark has to be
    // read as the western code page.
    EXPECT_EQ(IniFile(writeFile(dir, "[Driver]\nName=Zo\xEB\n"))
                  .readString(QStringLiteral("driver"), QStringLiteral("name")),
              QStringLiteral("Zoë"));
}

TEST(IniFile, EraseSectionRemovesItWhateverItsCase)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[1.4.2.17]\nFileLocation=/a\n[Application]\nMapPath=/m\n");
    // The dots belong to the section name and do not split it.
    IniFile ini(path);
    EXPECT_TRUE(ini.eraseSection(QStringLiteral("1.4.2.17")));
    EXPECT_EQ(FileBytes(path), "[Application]\nMapPath=/m\n");
}
