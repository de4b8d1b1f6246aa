// Fuzz target: the engine command line. The input is the argument vector, one argument per
// line (or per zero byte); the run reads two small netlists and option files of its own.
// '/' and '\' in the input become '_', so that every file a run names, reads or writes is
// one of the scratch folder.
#include "FuzzSupport.h"

#include <string>
#include <vector>

namespace
{

// The files a command line may name; every other file a run made is removed after it.
const std::vector<std::string> kFixtures = {"l.sp", "s.sp", "e.elm", "p.txt"};

// The most arguments a run is given (the window application builds at most 100).
constexpr std::size_t kMostArguments = 100;

void gWriteFixtures()
{
    gFuzzWrite("l.sp", "* layout\nm1 y a 0 0 nch w=1u l=1u\nm2 y a vdd vdd pch w=2u l=1u\nr1 y 0 10k\n"
                       "x1 a y buf\n.subckt buf i o\nr1 i o 1\n.ends\n");
    gFuzzWrite("s.sp", "* schematic\nm1 y a 0 0 nch w=1u l=1u\nm2 y a vdd vdd pch w=2u l=1u\nr1 0 y 10k\n"
                       "x1 a y buf\n.subckt buf i o\nr1 i o 1\n.ends\n");
    gFuzzWrite("e.elm", "|| d M_nch D G S B (D=S) ;\n|| d Xbuf I O ;\n");
    gFuzzWrite("p.txt", "a a\ny y\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gFuzzInit();
    std::vector<std::string> arguments(1);
    for (const char c : gFuzzText(data, size))
    {
        if (c == '\n' || c == '\0')
        {
            if (arguments.size() == kMostArguments)
                break;
            arguments.emplace_back();
        }
        else
            arguments.back() += c == '/' || c == '\\' ? '_' : c;
    }
    gWriteFixtures();
    gFuzzRun(arguments);
    gFuzzRemoveAllBut(kFixtures);
    return 0;
}
