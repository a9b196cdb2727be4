/*
 * Runs the spreadsheet contract tests against the Uno backend: the factory at the end gives them a
 * target that holds a backend on the shared headless office and hands out writable workbook
 * copies.
 */
#include "SharedOffice.h"
#include "interchange/SpreadsheetContract.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class OfficeTarget : public ContractTarget
{
public:
    OfficeTarget()
    {
        // Without an office that started, the backend finds nothing to attach to and each test fails.
        HeadlessOffice *office = SharedOffice(&m_skip);
        UnoCalcOptions options = office ? office->options() : UnoCalcOptions();
        options.officeProgram.clear();
        m_backend = std::make_unique<UnoCalcBackend>(options);
    }

    QString unavailable() const override { return m_skip; }
    SpreadsheetBackend &backend() override { return *m_backend; }

    QString fixtureCopy(const QString &fileName) override
    {
        // Static, so the targets made in one process share a folder that lasts until it exits.
        static QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        // QFile::copy refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/interchange/Contract.ods"), path))
            << path.toStdString();
        // The copy inherits the source's permissions, which may be read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private:
    QString m_skip;
    std::unique_ptr<UnoCalcBackend> m_backend;
};

} // namespace

std::unique_ptr<ContractTarget> MakeContractTarget()
{
    return std::make_unique<OfficeTarget>();
}
