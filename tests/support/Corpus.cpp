// Finding the shared corpus and staging its netlists; see Corpus.h.
#include "support/Corpus.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

// A folder named by an environment variable is returned without checking that it exists; only the
// fallback candidates are tested, and the first directory found wins.
fs::path gCorpusFolder()
{
    if (const char* folder = std::getenv("ZMC_CORPUS_DIR"))
        return folder;
    if (const char* shared = std::getenv("ZMC_SHARED_DIR"))
        return fs::path(shared) / "corpus";
    // Two steps up from the test data folder: /r/tests/data gives /r.
    const fs::path repository = fs::path(ZMC_TEST_DATA_DIR).parent_path().parent_path();
    for (const fs::path& candidate :
         {repository.parent_path() / "shared" / "corpus",
          repository.parent_path().parent_path() / "shared" / "corpus", fs::path("/work/shared/corpus")})
    {
        // With an error code, a candidate that cannot be examined counts as absent instead of
        // throwing.
        std::error_code ignored;
        if (fs::is_directory(candidate, ignored))
            return candidate;
    }
    return {};
}

bool gStageCorpusFile(const fs::path& source, const fs::path& target)
{
    if (source.extension() == ".gz")
    {
        const std::string command = "gzip -dc '" + source.string() + "' > '" + target.string() + "'";
        return std::system(command.c_str()) == 0;
    }
    std::error_code error;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    return !error;
}
