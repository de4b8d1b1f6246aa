// The layer order of the sources: every #include of a file under src/ names a header of its own
// folder or of a folder below it in platform <- strings <- verilog <- util <- context <- model <-
// netlist <- engine <- run <- setup <- ui <- setupui, results <- app; setupui and results never
// include each other. Only the window classes (the wx/ halves of src/ui, src/app, src/setupui,
// src/results and src/platform) include the toolkit's headers (wx/...). A failure names the
// file, the line and the include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The rank of each folder of src/. Folders of one rank (setupui and results) stand side by
// side: neither includes the other.
const std::map<std::string, int> kLayerRank = {
    {"platform", 0}, {"strings", 1},  {"verilog", 2},  {"util", 3}, {"context", 4},
    {"model", 5},    {"netlist", 6},  {"engine", 7},   {"run", 8},  {"setup", 9},
    {"ui", 10},      {"setupui", 11}, {"results", 11}, {"app", 12},
};

// What one source's includes break, a line each.
struct TSource
{
    std::string path;   // relative to src/, '/' separated
    std::string folder; // its first component
    bool isWindowClass; // under <folder>/wx/
};

TSource gDescribe(const fs::path& source, const fs::path& root)
{
    TSource s;
    s.path = fs::relative(source, root).generic_string();
    s.folder = s.path.substr(0, s.path.find('/'));
    const std::string rest = s.path.substr(s.folder.size());
    s.isWindowClass =
        rest.rfind("/wx/", 0) == 0 && (s.folder == "ui" || s.folder == "app" || s.folder == "setupui" ||
                                       s.folder == "results" || s.folder == "platform");
    return s;
}

void gCheckIncludes(const TSource& source, const fs::path& file, std::vector<std::string>& faults)
{
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        std::smatch match;
        if (!std::regex_search(line, match, include))
            continue;
        const std::string target = match[2];
        const std::string where = source.path + ":" + std::to_string(number) + ": " + line;
        if (target.rfind("wx/", 0) == 0)
        {
            if (!source.isWindowClass)
                faults.push_back(where + "  (a toolkit header outside the window classes)");
            continue;
        }
        if (match[1] != "\"")
            continue;
        const std::size_t slash = target.find('/');
        const auto layer =
            kLayerRank.find(slash == std::string::npos ? std::string() : target.substr(0, slash));
        if (layer == kLayerRank.end())
        {
            faults.push_back(where + "  (not a header of a folder of src/)");
            continue;
        }
        const int sourceRank = kLayerRank.at(source.folder);
        if (layer->second > sourceRank)
            faults.push_back(where + "  (points up the layer order)");
        else if (layer->second == sourceRank && layer->first != source.folder)
            faults.push_back(where + "  (points sideways to a folder of the same rank)");
    }
}

TEST(IncludeLayers, EveryIncludePointsDownTheLayerOrder)
{
    const fs::path root = fs::path(ZMC_TEST_DATA_DIR).parent_path().parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::vector<std::string> faults;
    int checked = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const TSource source = gDescribe(entry.path(), root);
        if (kLayerRank.count(source.folder) == 0)
            continue; // src/CMakeLists.txt and the like
        gCheckIncludes(source, entry.path(), faults);
        ++checked;
    }
    std::sort(faults.begin(), faults.end());
    EXPECT_GT(checked, 100);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

} // namespace
