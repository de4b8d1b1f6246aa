// Program entry of zmc64. The comparison engine is not wired in yet: the program names
// what it was given and ends without a verdict (exit status 2).
#include "strings/CStringU.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::printf("Usage: %s <layout_netlist> <schematic_netlist> [options]\n", "zmc64");
        return 2;
    }
    for (int i = 1; i < 3; ++i)
    {
        const CStringU path(argv[i]);
        std::ifstream in(argv[i], std::ios::binary);
        if (!in)
        {
            std::printf("Cannot open file %s\n", path.GetUtf8());
            return 2;
        }
        long lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        std::printf("%s netlist: %s (%ld lines)\n", i == 1 ? "Layout" : "Schematic", path.GetUtf8(), lines);
    }
    std::printf("This build cannot compare netlists yet: no verdict.\n");
    return 2;
}
