// The copies between a setup record and the pages: a record shown by the pages and copied
// back is the same record.
#include "setupui/SetupPageValues.h"

#include "setup/SetupBuilders.h"

#include <gtest/gtest.h>

TEST(SetupPageValues, RecordThroughThePagesAndBack)
{
    const auto full = gMakeFullSetup();
    TSetupPageValues pages;
    gLoadPagesFromSetup(*full, pages);
    TSetup copy;
    // The two pages that work on their sections are not copied by the view, and the netlist
    // formats reach the record when they are chosen.
    *copy.mergeDevices = *full->mergeDevices;
    *copy.parasitics = *full->parasitics;
    copy.files->layoutFormat = full->files->layoutFormat;
    copy.files->schematicFormat = full->files->schematicFormat;
    ASSERT_TRUE(gStorePagesIntoSetup(pages, copy));
    EXPECT_EQ(gDescribeSetup(copy), gDescribeSetup(*full));

    TSetup partial;
    partial.options.reset();
    EXPECT_FALSE(gStorePagesIntoSetup(pages, partial));
    gLoadPagesFromSetup(partial, pages); // changes nothing
    EXPECT_EQ(std::string(pages.input.layoutNetlist.GetUtf8()), "lay/top.sp");
}
