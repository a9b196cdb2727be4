#pragma once

#include "StorageTestSupport.h"
#include "common/DataFolder.h"
#include "session/ModelGlobals.h"
#include "storage/DbCrossingRows.h"
#include "storage/DbStintRows.h"

#include <QBuffer>
#include <memory>

// A fresh live model over the test's data folder, with a session database whose Stints table the stint
// and crossing-log operations write into. The database is not opened: tests that need it open it.
class ModelStorageTest : public StorageTest
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        DataFolder = m_dir.path() + u'/';
        LiveSessionInfo.TicksPerMs = 1;
        m_db = std::make_unique<SessionDatabase>(settings());
        m_stintRows = std::make_unique<DbStintRows>(m_db->connection());
        StintsTable = m_stintRows.get();
        m_crossingRows = std::make_unique<DbCrossingLogStore>(m_db->connection());
        LineCrossingLogTable = m_crossingRows.get();
    }
    void TearDown() override
    {
        StintsTable = nullptr;
        LineCrossingLogTable = nullptr;
        ResetModelGlobals();
        DataFolder.clear();
    }

    static QBuffer *readable(QBuffer &buffer, const QByteArray &bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return &buffer;
    }

    std::unique_ptr<SessionDatabase> m_db;
    std::unique_ptr<DbStintRows> m_stintRows;
    std::unique_ptr<DbCrossingLogStore> m_crossingRows;
};
