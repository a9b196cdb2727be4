#pragma once

#include "storage/SessionDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A data folder of its own for each test, with the databases folder inside it.
class StorageTest : public ::testing::Test
{
protected:
    SessionDatabaseSettings settings(bool inMemory = false) const
    {
        SessionDatabaseSettings s;
        s.dataFolder = m_dir.path();
        s.databasePath = m_dir.path() + QStringLiteral("/Databases");
        s.programName = QStringLiteral("Pellumo");
        s.inMemory = inMemory;
        return s;
    }
    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }

    QTemporaryDir m_dir;
};
