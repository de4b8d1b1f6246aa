// The shared corpus of real netlists: every SPICE and CDL netlist is read through both
// statement passes in its own dialect (CDL for .cdl files, HSPICE for the others) without a
// crash and without an error, except the one netlist that is known to be broken. Compressed
// netlists are unpacked into a temporary folder; Verilog netlists wait for the Verilog
// reader. The test is skipped when the corpus is absent (ZMC_CORPUS_DIR names another place).
#include "netlist/SpiceRecords.h"

#include "SpiceTestSupport.h"
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Netlists that are broken on purpose, and the error they deserve.
const std::map<std::string, std::string> kDeservedErrors = {
    // The pre-fix CDL of this cell writes MOS lines with three nodes: the model becomes the
    // bulk node and "M=1" is taken as the model name.
    {"sky130_fd_sc_hd__a2111o_1.prefix.cdl", "Model name: M=1 contains invalid characters"},
};

bool gIsNetlist(const std::string& name)
{
    for (const char* extension : {".cir", ".sp", ".spi", ".spice", ".cdl"})
        if (name.ends_with(extension))
            return true;
    return false;
}

TEST(SpiceCorpus, EveryNetlistReadsInItsDialect)
{
    const fs::path corpus = gCorpusFolder();
    if (corpus.empty() || !fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;

    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    int read = 0;
    for (const fs::path& file : files)
    {
        std::string name = file.filename().string();
        const bool isCompressed = name.ends_with(".gz");
        if (isCompressed)
            name.resize(name.size() - 3);
        if (!gIsNetlist(name))
            continue;

        TSpiceFixture fixture;
        if (isCompressed)
        {
            const fs::path unpacked = fixture.dir / name;
            if (!gStageCorpusFile(file, unpacked))
            {
                ADD_FAILURE() << "cannot unpack " << file;
                continue;
            }
        }
        else
            fs::copy_file(file, fixture.dir / name);

        const int dialect = name.ends_with(".cdl") ? kDialectCdl : kDialectHspice;
        std::string error;
        try
        {
            fixture.Read(name, dialect);
        }
        catch (const std::runtime_error&)
        {
            const std::vector<std::string> errors = fixture.Errors();
            error = errors.empty() ? "(no text)" : errors.back();
        }
        const auto deserved = kDeservedErrors.find(name);
        EXPECT_EQ(error, deserved != kDeservedErrors.end() ? deserved->second : std::string()) << file;
        if (error.empty())
        {
            EXPECT_NE(gRootSubckt, nullptr) << file;
        }
        if (std::getenv("ZMC_CORPUS_VERBOSE"))
        {
            std::cout << file.filename() << ": " << fixture.Warnings().size() << " warnings\n";
            for (const std::string& warning : fixture.Warnings())
                std::cout << "    " << warning << "\n";
        }
        ++read;
    }
    EXPECT_GT(read, 30);
}

} // namespace
