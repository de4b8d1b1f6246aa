// The replay program of a fuzz target in ordinary builds: runs every file named, or every
// file below every folder named, through the target's LLVMFuzzerTestOneInput once. A crash
// or a sanitizer report fails it; so does an input it cannot read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

bool gReplay(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    // NOTE: a target may change the working folder; every path is made absolute first.
    std::vector<fs::path> given;
    for (int i = 1; i < argc; ++i)
        given.push_back(fs::absolute(argv[i]));
    int replayed = 0;
    bool ok = true;
    for (const fs::path& path : given)
    {
        if (!fs::exists(path))
        {
            // A target without regression inputs yet has no folder for them.
            std::printf("no %s: skipped\n", path.c_str());
            continue;
        }
        if (!fs::is_directory(path))
        {
            ok = gReplay(path) && ok;
            ++replayed;
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
        {
            ok = gReplay(file) && ok;
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return ok ? 0 : 1;
}
