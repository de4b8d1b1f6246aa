// A comparison of two netlists written from texts. See PairRun.h.
#include "support/PairRun.h"

#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace
{

// The stream is binary so that the text reaches the disk byte for byte. A failed write is reported
// by a non-fatal check, so the caller goes on with its other files.
void gWriteRunFile(const TTempWorkFolder& work, const std::string& name, const std::string& text)
{
    const std::string path = work.Under(name);
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only at that point.
    file.close();
    EXPECT_TRUE(file.good()) << "cannot write " << path;
}

} // namespace

std::string gRunPairLog(const TPairFiles& files, const std::vector<std::string>& options,
                        const TTempWorkFolder* work)
{
    std::optional<TTempWorkFolder> fresh;
    // A fresh folder is made only when none was given. Its optional belongs to the whole function,
    // so the folder outlives the run and the copying of the log.
    const TTempWorkFolder& folder = work != nullptr ? *work : fresh.emplace();
    // The command line names files relative to the working folder the run starts in.
    std::error_code error;
    // With the error argument, a folder that does not exist compares as false and fails the check
    // instead of throwing.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.Path(), error))
        << "the run's folder " << folder.Path() << " is not the working folder";
    if (files.layout)
        gWriteRunFile(folder, files.layoutName, *files.layout);
    if (files.schematic)
        gWriteRunFile(folder, files.schematicName, *files.schematic);
    for (const auto& [name, text] : files.more)
        gWriteRunFile(folder, name, text);
    TRouterScope router;
    TArgumentVector argv = gTestArguments({files.layoutName, files.schematicName});
    for (const std::string& option : options)
        argv.push_back(CStringU(option.c_str()).ToWide());
    gRunVerification(argv, nullptr);
    gCloseTestRunFiles();
    return router.console.Text();
}

bool gHasLine(const std::string& log, const std::string& line)
{
    // The line end put in front lets the first line match like the others. In "a\nb" the line "a"
    // is found but "b" is not, as no line end follows it.
    return ("\n" + log).find("\n" + line + "\n") != std::string::npos;
}

std::vector<std::string> gLinesStartingWith(const std::string& log, const std::string& start)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < log.size())
    {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos)
            end = log.size();
        if (log.compare(at, start.size(), start) == 0)
            lines.push_back(log.substr(at, end - at));
        // Steps past the line end: for "ab\nc" at goes 0, 3, 5 and the loop stops. A final line
        // end therefore adds no empty last line.
        at = end + 1;
    }
    return lines;
}
