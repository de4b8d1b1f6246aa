// Tests of the model-list test of the -m<c>, -r, -u, -z and -w options.
#include "context/ModelList.h"

#include <gtest/gtest.h>

namespace
{

TEST(ModelList, ClassNamesBetweenSlashesOrAll)
{
    struct TCase
    {
        const char* className;
        const char* list;
        bool expected;
    };
    const TCase cases[] = {
        {"M_nch", "", false},
        {"M_nch", "ALL", true},
        {"anything", "all", true},
        {"M_nch", "/M_nch/", true},
        {"M_NCH", "/m_pch/m_nch/", true},
        {"M_nch", "/M_nch2/", false},
        {"M_nch", "M_nch", false},  // the slashes belong to the names
        {"M_nch", "M_nch/", false}, // the first one too
        {"ALL", "/ALL/", true},
        {"M_nch", "/ALL/", false}, // ALL between slashes names a class ALL
        {"R_SHORTED_VSOURCE", "/R_x/R_SHORTED_VSOURCE/", true},
        {nullptr, "//", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gIsModelInList(c.className, c.list), c.expected) << c.className << " in " << c.list;
}

} // namespace
