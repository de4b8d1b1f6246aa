// The counts that the totals and the class summary compare side by side: elements per
// element definition and nodes by pin count, each per netlist side. One walk over the
// members of every class of the kind, so a count costs time in the number of elements or
// nodes, whatever the number of classes.
#pragma once

#include "model/ModelFwd.h"

#include <array>
#include <cstdint>
#include <vector>

// The elements of one definition, per side.
struct TDefinitionCount
{
    const char* name;                            // the definition's name; owned by the definition
    std::array<std::int32_t, kSideCount> counts; // layout, schematic
};

// Every definition of the table, in table order, with the members of the element classes
// whose name equals the definition's name byte for byte, per side; definitions without
// elements are included with zero counts.
std::vector<TDefinitionCount> gCountElementsPerDefinition();

// Nodes of all node classes per side: connected (2 pins or more) and single-pin (fewer).
struct TNodeCounts
{
    std::array<std::int32_t, kSideCount> connected{};
    std::array<std::int32_t, kSideCount> singlePin{};

    std::int32_t Total(int side) const { return connected[side] + singlePin[side]; }
};

TNodeCounts gCountNodesByPins();
