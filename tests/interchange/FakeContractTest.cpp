#include "interchange/SpreadsheetContract.h"
#include "support/FakeSpreadsheetBackend.h"

namespace {

class FakeTarget : public ContractTarget
{
public:
    SpreadsheetBackend &backend() override { return m_fake; }

    QString fixtureCopy(const QString &fileName) override
    {
        const QString path = QStringLiteral("/fixtures/") + fileName;
        m_fake.addFile(path, {QStringLiteral("Laps"), QStringLiteral("Report")},
                       {{QStringLiteral("Laps"), 1, 1, QStringLiteral("Lap"), RgbColor(255, 0, 0)}});
        return path;
    }

private:
    FakeSpreadsheetBackend m_fake;
};

} // namespace

std::unique_ptr<ContractTarget> MakeContractTarget()
{
    return std::make_unique<FakeTarget>();
}
