// Golden-file comparison; see Golden.h.
#include "support/Golden.h"

#include "support/ProgramRun.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// Only the variable's presence counts, since the test is for a non-null getenv: an empty value or
// "0" also makes a run overwrite its goldens.
constexpr const char* kUpdateVariable = "ZMC_UPDATE_GOLDENS";

bool gWriteText(const fs::path& path, const std::string& text)
{
    // Binary mode keeps newlines untranslated, so the file holds the same bytes as the text.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // result.
    out.close();
    return out.good();
}

// The 1-based number of the first line where the texts differ, and that line of each.
std::string gFirstDifference(const std::string& actual, const std::string& golden)
{
    // Everything before this offset is equal in both texts, so one line number serves for both.
    std::size_t at = 0;
    int line = 1;
    while (at < actual.size() && at < golden.size() && actual[at] == golden[at])
    {
        if (actual[at] == '\n')
            ++line;
        ++at;
    }
    auto lineOf = [at](const std::string& text)
    {
        // Reached when this text is a proper prefix of the other.
        if (at >= text.size())
            return std::string("<end of text>");
        // With "a\nbc" against "a\nbd", at is 3, the search back from 2 finds the newline at 1,
        // and the lines shown are "bc" and "bd". At offset 0 there is nothing before to search,
        // and at - 1 would wrap round.
        const std::size_t newline = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
        const std::size_t from = newline == std::string::npos ? 0 : newline + 1;
        return "\"" + text.substr(from, text.find('\n', from) - from) + "\"";
    };
    return "first difference in line " + std::to_string(line) + "\n  golden: " + lineOf(golden) +
           "\n  actual: " + lineOf(actual);
}

} // namespace

::testing::AssertionResult gMatchesGolden(const std::string& actual, const fs::path& golden)
{
    const fs::path kept = fs::path(golden.string() + ".actual");
    // Passing an error code keeps remove from throwing, and failing to delete a leftover does not
    // change the result.
    std::error_code ignored;
    if (std::getenv(kUpdateVariable) != nullptr)
    {
        fs::remove(kept, ignored);
        if (!gWriteText(golden, actual))
            return ::testing::AssertionFailure() << "could not refresh the golden " << golden.string();
        return ::testing::AssertionSuccess();
    }
    if (!fs::exists(golden))
    {
        gWriteText(kept, actual);
        return ::testing::AssertionFailure()
               << "no golden " << golden.string() << "\n  actual: " << kept.string();
    }
    const std::string expected = gReadFile(golden);
    if (actual == expected)
    {
        fs::remove(kept, ignored);
        return ::testing::AssertionSuccess();
    }
    const bool isKept = gWriteText(kept, actual);
    return ::testing::AssertionFailure()
           << "the text differs from its golden; " << gFirstDifference(actual, expected)
           << "\n  golden file: " << golden.string()
           << "\n  actual file: " << (isKept ? kept.string() : "<could not be written>");
}
