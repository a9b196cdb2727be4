#include "mainwindow/results/ResultWriters.h"

#include "mainwindow/results/ResultFieldCodes.h"
#include "session/CompetitorInfo.h"

#include <array>

namespace {

CellOut carNumber(const WriterArgs &args)
{
    return {args.car.Number, {}};
}

const std::array<ResultWriter, ResultRule::Count + 1> Writers = [] {
    std::array<ResultWriter, ResultRule::Count + 1> writers{};
    writers[ResultRule::Number] = carNumber;
    return writers;
}();

} // namespace

ResultWriter ResultWriterFor(int rule)
{
    return rule > 0 && rule <= ResultRule::Count ? Writers[rule] : nullptr;
}
