// Every parameterised test names its case in the test's name and prints it by that name
// where a failure shows the parameter: each instantiation has a name generator and each
// parameter type a PrintTo (the table's name field where there is one). Without them the
// test library numbers the cases (".../0") and prints a parameter as its bytes ("88-byte
// object <...>"), and neither tells a reader which case failed. The check walks the tests the
// program registered, so it is compiled into both test programs, each checking its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

namespace
{

// The case of a parameterised name: its text after the last '/'.
std::string gCaseOf(const std::string& name)
{
    return name.substr(name.rfind('/') + 1);
}

bool gIsNumber(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; });
}

// A line for each registered test that is named by a number or prints its parameter
// without its case's name.
std::vector<std::string> gUnnamedCases()
{
    // The test library's print of a parameter that has no PrintTo of its own.
    static const std::regex kBytes("[0-9]+-byte object <.*");
    std::vector<std::string> faults;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s)
    {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        const std::string suiteName = suite.name();
        if (suite.type_param() != nullptr && gIsNumber(gCaseOf(suiteName)))
            faults.push_back(suiteName + ": a typed case named by its number");
        for (int t = 0; t < suite.total_test_count(); ++t)
        {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            if (test.value_param() == nullptr)
                continue;
            const std::string name = suiteName + "." + test.name();
            const std::string print = test.value_param();
            const std::string shown = print.substr(0, 40);
            if (gIsNumber(gCaseOf(test.name())))
                faults.push_back(name + ": named by its number");
            else if (std::regex_match(print, kBytes) || print.find(gCaseOf(test.name())) == std::string::npos)
                faults.push_back(name + ": prints as \"" + shown + "\", without its case's name");
        }
    }
    return faults;
}

TEST(ParameterisedTests, NameAndPrintTheirCases)
{
    EXPECT_EQ(gUnnamedCases(), std::vector<std::string>{});
}

} // namespace
