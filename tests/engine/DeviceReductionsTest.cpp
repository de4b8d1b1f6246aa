// The reduction rows of the device letters held against their rows of the letter table: what
// the table's own checks cannot see, because the parallel pass visits a class by the letter's
// -m list, which the letter table holds.
#include "engine/DeviceReductions.h"

#include "model/DeviceLetters.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

// Whether the elimination report has a line of the category for the counter.
bool gHasReportLine(int category, int counter)
{
    for (const DeviceReductionRec& row : gDeviceReductions())
    {
        if (row.counter == counter && row.reportLines[static_cast<std::size_t>(category)] != nullptr)
            return true;
    }
    return false;
}

// A count without a line would be missing from the report: a side that lost only such
// devices would show a title and nothing under it.
TEST(DeviceReductions, EveryCountAPassMakesHasAReportLine)
{
    for (int byte = 0; byte < 256; ++byte)
    {
        const char letter = static_cast<char>(byte);
        const DeviceReductionRec& row = gDeviceReduction(letter);
        const bool isMergedInParallel =
            row.parallel != kParallelNever && gDeviceLetter(letter).mergeList >= 0;
        const std::pair<int, bool> visits[] = {
            {kCategoryShorted, true},
            {kCategoryParasitic, true},
            {kCategoryDisconnected, row.testedTerminals > 0},
            {kCategoryParallel, isMergedInParallel},
            {kCategorySeries, row.seriesList >= 0},
        };
        for (const auto& [category, isVisited] : visits)
            EXPECT_TRUE(!isVisited || gHasReportLine(category, row.counter))
                << "letter " << byte << ", category " << category;
    }
}

} // namespace
