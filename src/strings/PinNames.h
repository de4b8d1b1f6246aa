// How pin names are compared between the two netlists of a run, and how a bus bit is
// spelled. A name's key is what makes two spellings of one pin alike: ASCII case folded as
// the symbol tables fold it (unless the two netlists keep case), and a bus index written
// "[k]" or "<k>" alike at every level, so that "x[1][0]" is "x<1><0>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The key of a pin name: folded by gAsciiToLower unless isCaseSensitive, and every bus index
// "[k]" (k decimal digits, a leading '-' allowed) written "<k>". A bracket at the start of
// the name, or one that holds anything but an index, is kept as written.
std::string gPinNameKey(std::string_view name, bool isCaseSensitive);

// The name with every bus index, "[k]" or "<k>" as gPinNameKey takes it, written between open
// and close: gBusIndexSpelling("x[1]<0>", '[', ']') is "x[1][0]". Everything else as written.
std::string gBusIndexSpelling(std::string_view name, char open, char close);

// The name of bit index of the bus base, as the readers make it: "base<index>", the form
// gSplitBusIndex splits and gPinNameKey keys.
std::string gBusBitName(std::string_view base, std::int64_t index);

// Splits a name that ends in a bus index, "<base>[k]" or "<base><k>" (k as gPinNameKey takes
// it, base not empty), into its base and index; false for any other name.
bool gSplitBusIndex(std::string_view name, std::string_view& base, std::int64_t& index);
