/*
 * Keeps one office in file-wide state, so tests that ask for it share a single start and its
 * outcome.
 */
#include "SharedOffice.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<HeadlessOffice> office;
QString failure;
bool tried = false;

// Ends the office after the last test.
class OfficeEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { office.reset(); }
};

// Registered during static initialisation, before the tests run; GoogleTest owns the environment
// and deletes it.
const auto *environment = ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

} // namespace

HeadlessOffice *SharedOffice(QString *skip)
{
    if (HeadlessOffice::program().isEmpty()) {
        *skip = QStringLiteral(
            "No office is installed (soffice is not on the PATH): scripts/setup installs one.");
        return nullptr;
    }
    if (!tried) {
        // Set before the start, so a failed start is not repeated: later callers find office null
        // and fail with the stored reason.
        tried = true;
        office = std::make_unique<HeadlessOffice>();
        if (!office->start(&failure))
            office.reset();
    }
    if (!office)
        ADD_FAILURE() << "The test office did not start: " << failure.toStdString();
    return office.get();
}
