// Tests of the made-name type: a made name stays as it is unless a filed name or one taken
// elsewhere equals it (ASCII case ignored), and then takes the first free suffix or number,
// also when a name is made again after more names were taken.
#include "netlist/MadeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

TEST(MadeNames, SuffixedNameIsTheFirstFreeOneInAnyCase)
{
    std::set<std::string> elsewhere{"n#2"};
    TMadeNames names([&elsewhere](const std::string& name) { return elsewhere.count(name) != 0; });
    EXPECT_EQ(names.Make("n"), "n");
    EXPECT_TRUE(names.Reserve("N"));
    EXPECT_FALSE(names.Reserve("n"));
    EXPECT_EQ(*names.Filed("n"), "N");
    // n is filed as N, n#2 is taken elsewhere.
    EXPECT_EQ(names.Make("n"), "n#1");
    EXPECT_EQ(names.Make("n"), "n#1"); // nothing filed by making
    names.Reserve("n#1");
    EXPECT_EQ(names.Make("n"), "n#3");
    // A name taken since the last make is passed over too.
    names.Reserve("N#3");
    elsewhere.insert("n#4");
    EXPECT_EQ(names.Make("n"), "n#5");
    names.Clear();
    elsewhere.clear();
    EXPECT_EQ(names.Make("n"), "n");
}

TEST(MadeNames, NumberedNamePassesOverTakenNumbers)
{
    TMadeNames names;
    names.Reserve("NOCONN2");
    names.Reserve("noconn3");
    std::vector<std::string> passed;
    auto note = [&passed](const std::string& name) { passed.push_back(name); };
    std::int64_t next = 1;
    EXPECT_EQ(names.MakeNumbered("NoConn", next, note), "NoConn1");
    EXPECT_EQ(names.MakeNumbered("NoConn", next, note), "NoConn4");
    EXPECT_EQ(next, 5);
    EXPECT_EQ(passed, (std::vector<std::string>{"NoConn2", "NoConn3"}));
}

} // namespace
