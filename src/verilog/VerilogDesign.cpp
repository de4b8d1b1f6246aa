// The design's lookups, its arena and the gate keywords. See VerilogParser.h.
#include "verilog/VerilogParser.h"

#include <array>
#include <cstring>

namespace VerilogDesign
{

namespace
{

// Looks up names and gate numbers of a design and hands out arena memory. A name lookup finds a
// position in an index map and turns it into a pointer into the matching list, or null for an
// unknown name, so each index must stay in step with its list. The arena cuts pieces from the
// front of its newest block and adds a block when a piece does not fit; Copy stores text through
// Allocate.
constexpr std::array<std::string_view, 27> kGateKeywords = {
    "",       "and",    "nand",    "or",      "nor",   "xor",      "xnor",     "not",    "buf",
    "bufif0", "bufif1", "notif0",  "notif1",  "nmos",  "pmos",     "cmos",     "rnmos",  "rpmos",
    "rcmos",  "tran",   "tranif0", "tranif1", "rtran", "rtranif0", "rtranif1", "pullup", "pulldown"};

// Blocks of the arena; a larger request gets a block of its own. Blocks are not zeroed:
// every allocation is written by its user, and a small design touches few of its pages.
constexpr std::size_t kArenaBlockSize = std::size_t{1} << 20;

// A pointer rather than a number lets a missing name be told from index 0. It points into the map
// itself.
template <class Map> const std::uint32_t* gFindIndex(const Map& map, std::string_view name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

// Kind 0 and numbers outside the table give an empty view; 1 gives "and" and 26 gives "pulldown".
std::string_view gGateKeyword(int kind)
{
    return kind > 0 && kind < static_cast<int>(kGateKeywords.size()) ? kGateKeywords[kind]
                                                                     : std::string_view();
}

const Declaration* Module::FindRange(std::string_view name) const
{
    if (rangeIndex.empty())
        return nullptr;
    const std::uint32_t* index = gFindIndex(rangeIndex, name);
    return index == nullptr ? nullptr : &declarations[*index];
}

const Parameter* Module::FindParameter(std::string_view name) const
{
    if (parameterIndex.empty())
        return nullptr;
    const std::uint32_t* index = gFindIndex(parameterIndex, name);
    return index == nullptr ? nullptr : &parameters[*index];
}

const Module* Design::FindModule(std::string_view name) const
{
    const std::uint32_t* index = gFindIndex(moduleIndex, name);
    return index == nullptr ? nullptr : &modules[*index];
}

void* TArena::Allocate(std::size_t size, std::size_t alignment)
{
    // With alignment 8, address 20 leaves 4 over, so 4 bytes of padding lead to 24.
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(m_next) % alignment;
    const std::size_t padding = misalignment == 0 ? 0 : alignment - misalignment;
    if (m_next == nullptr || padding + size > m_left)
    {
        // The added alignment covers the largest possible padding, so the repeated call is sure to
        // fit. Whatever was left of the previous block is given up.
        const std::size_t blockSize = std::max(kArenaBlockSize, size + alignment);
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
        m_next = m_blocks.back().get();
        m_left = blockSize;
        return Allocate(size, alignment);
    }
    void* result = m_next + padding;
    m_next += padding + size;
    m_left -= padding + size;
    return result;
}

std::string_view TArena::Copy(std::string_view text)
{
    if (text.empty())
        return {};
    char* copy = static_cast<char*>(Allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

} // namespace VerilogDesign
