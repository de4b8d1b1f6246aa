// A comparison of two netlists written from texts. See PairRun.h.
#include "support/PairRun.h"

#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/RouterScope.h"

std::string gRunPairLog(const TPairFiles& files, const std::vector<std::string>& options)
{
    TTempWorkFolder work;
    gWriteWholeFile(work.Under(files.layoutName), files.layout);
    gWriteWholeFile(work.Under(files.schematicName), files.schematic);
    for (const auto& [name, text] : files.more)
        gWriteWholeFile(work.Under(name), text);
    TRouterScope router;
    TArgumentVector argv = gTestArguments({files.layoutName, files.schematicName});
    for (const std::string& option : options)
        argv.push_back(CStringU(option.c_str()).ToWide());
    gRunVerification(argv, nullptr);
    gCloseTestRunFiles();
    return router.console.Text();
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
        at = end + 1;
    }
    return lines;
}
