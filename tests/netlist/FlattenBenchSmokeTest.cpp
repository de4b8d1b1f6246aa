// A small run of the loading benchmark (bench/FlattenBench.h): a generated pair of a few
// thousand devices goes through every stage, so the benchmark keeps working between the
// runs that measure. Skipped without python3 or the shared generator.
#include "../../bench/FlattenBench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

TEST(FlattenBenchSmoke, EveryStageRunsOnASmallPair)
{
    const std::string sourceDir = (fs::path(ZMC_TEST_DATA_DIR) / ".." / "..").string();
    if (gFindNetlistGenerator(sourceDir).empty() || std::system("python3 -c pass > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no generator";
    const auto savedFiles = gRunFiles;
    const EngineOptions savedOptions = gEngineOptions;
    std::string pattern = (fs::temp_directory_path() / "zmc-bench-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    TFlattenBenchOptions options;
    options.devices = "2000";
    options.outdir = pattern;
    std::ostringstream out;
    const std::vector<TFlattenBenchStage> stages = gRunFlattenBench(options, sourceDir, out);
    fs::remove_all(pattern);
    gRunFiles = savedFiles;
    gEngineOptions = savedOptions;

    std::vector<std::string> names;
    for (const TFlattenBenchStage& stage : stages)
        names.push_back(stage.name);
    EXPECT_EQ(names, (std::vector<std::string>{"generate", "read layout", "flatten layout", "read schematic",
                                               "flatten schematic", "load (as a run)"}))
        << out.str();
    for (const TFlattenBenchStage& stage : stages)
        EXPECT_GT(stage.peakMb, 0) << stage.name;
}
