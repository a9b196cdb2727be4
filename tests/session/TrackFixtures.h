/*
 * Builds small tracks as plain values and reads them back by name, so a test can state a layout in
 * one expression and check it after the build has reordered it. Section and line values go into
 * track(), the result goes to the code under test, and the lookups find the entries wherever they
 * ended up. Tests that touch the global model derive from TrackTest, which resets it before and
 * after each test.
 */
#pragma once

#include "common/DataFolder.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>

namespace trackfixtures {

inline TSectionData section(const QString &name, const QString &start, const QString &end, double miles,
                            const QString &type = {})
{
    TSectionData sec;
    sec.Name = name;
    sec.Start = start;
    sec.End = end;
    sec.Length = miles;
    // -1 stands for a distance not yet known; a section starts out with only its length in miles
    // and its two line names.
    sec.StartDistance = -1;
    sec.LapDistance = -1;
    sec.Type = type;
    return sec;
}

inline TTimeLine line(const QString &name, double metres = -1)
{
    TTimeLine timeLine;
    timeLine.Name = name;
    timeLine.LapDistance = metres;
    return timeLine;
}

inline TTrackData track(double miles, std::initializer_list<TSectionData> sections,
                        std::initializer_list<TTimeLine> lines = {})
{
    TTrackData result;
    result.TrackName = QStringLiteral("Fixture");
    result.TrackLength = miles;
    result.ControlLine = QStringLiteral("SF");
    result.PitControlLine = QStringLiteral("SFP");
    for (const TSectionData &sec : sections)
        result.SectionList.append(sec);
    for (const TTimeLine &timeLine : lines)
        result.TimeLines.append(timeLine);
    return result;
}

inline int sectionIndex(const TTrackData &track, const QString &name)
{
    // The first match wins and case counts, so "s1" does not find "S1".
    for (int i = 0; i < int(track.SectionList.size()); ++i) {
        if (track.SectionList[i].Name == name)
            return i;
    }
    return -1;
}

// The reference points into the track's own list, so take it after a build and not across one.
inline const TSectionData &sectionNamed(const TTrackData &track, const QString &name)
{
    const int index = sectionIndex(track, name);
    EXPECT_GE(index, 0) << name.toStdString();
    return track.SectionList[index];
}

inline const TTimeLine &lineNamed(const TTrackData &track, const QString &name)
{
    for (const TTimeLine &timeLine : track.TimeLines) {
        if (timeLine.Name == name)
            return timeLine;
    }
    ADD_FAILURE() << "no timeline " << name.toStdString();
    return track.TimeLines[0];
}

inline QStringList sectionNames(const TTrackData &track)
{
    QStringList names;
    for (const TSectionData &sec : track.SectionList)
        names.append(sec.Name);
    return names;
}

inline QStringList lineNames(const TTrackData &track)
{
    QStringList names;
    for (const TTimeLine &timeLine : track.TimeLines)
        names.append(timeLine.Name);
    return names;
}

// Fresh model and track settings, with the data folder and the map file in a temporary folder.
class TrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ResetModelGlobals();
        // The slash is part of the value, since file names are appended to the folder as they are.
        DataFolder = m_folder.path() + u'/';
        MapFileName = m_folder.filePath(QStringLiteral("track.csv"));
    }
    void TearDown() override
    {
        ResetModelGlobals();
    }

    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

} // namespace trackfixtures
