#pragma once

#include "common/DataFolder.h"
#include "session/ModelGlobals.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

// A fresh model over a temporary data folder, optionally filled with a fixture folder of tests/data.
class ModelTestFolder
{
public:
    explicit ModelTestFolder(const QString &fixture = {})
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        DataFolder = m_dir.path() + u'/';
        if (fixture.isEmpty())
            return;
        const QDir source(fixturePath(fixture));
        for (const QString &name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), DataFolder + name);
    }
    ~ModelTestFolder()
    {
        ResetModelGlobals();
        DataFolder.clear();
    }

    static QString fixturePath(const QString &fixture)
    {
        return QStringLiteral(TT_TEST_DATA_DIR "/session/") + fixture + u'/';
    }

    // Writes a text file into the data folder.
    void write(const QString &name, const QString &text) const
    {
        WriteFileBytes(DataFolder + name, text.toUtf8());
    }

private:
    QTemporaryDir m_dir;
};
