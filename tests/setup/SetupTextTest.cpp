// The byte-limited prefix of a text for setup files and batch lines.
#include "setup/SetupText.h"

#include <gtest/gtest.h>

TEST(SetupText, CutsOnlyAtACharacterBoundaryWithinTheLimit)
{
    const CStringU text(u"a\u00e9b"); // a, two bytes, b
    struct TCase
    {
        std::uint64_t limit;
        const char* expected;
    };
    const TCase cases[] = {{0, ""},
                           {1, "a"},
                           {2, "a"},
                           {3, "a\xc3\xa9"},
                           {4, "a\xc3\xa9"
                               "b"},
                           {100, "a\xc3\xa9"
                                 "b"}};
    for (const TCase& c : cases)
        EXPECT_EQ(gCStringULeftWithin(text, c.limit).GetRaw(), c.expected) << c.limit;
    EXPECT_TRUE(gCStringULeftWithin(text, 3).IsMarked());
}
