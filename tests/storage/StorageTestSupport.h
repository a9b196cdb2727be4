#pragma once

#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A data folder of its own for each test, with the databases folder inside it.
class StorageTest : public ::testing::Test
{
protected:
    SessionDatabaseSettings settings(bool inMemory = false) const
    {
        return SessionSettingsIn(m_dir.path(), inMemory);
    }
    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }

    QTemporaryDir m_dir;
};
