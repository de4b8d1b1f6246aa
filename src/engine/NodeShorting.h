// Shorting parasitic devices: the devices of one class and one netlist side that pass a test
// are deleted and the nodes each of them joined become one node, named by a fixed rule. The
// parasitic pass shorts tiny resistors, huge capacitors and the classes of the -z list with it
// (a zero-volt source or a .CONNECT statement is such a class); the soft-connection pass
// shorts the devices of the -w list.
//
// Groups of joined nodes are found by a union of their nodes; each group is handled once,
// however many shorted devices touch it, and its survivor's pin array is rebuilt once at its
// exact size: linear in the pins of the joined nodes.
#pragma once

#include "model/ModelFwd.h"
#include "strings/CStringU.h"

#include <cstdint>

// The detail line of a shorted device.
inline constexpr const char16_t kTextParasiticShorted[] = u"__$$Translatable$$_Parasitic shorted: %s (%s)";

// Shorts the members of the class on the side that pass the kind's test: 'R' those with a
// value "R" of at most the limit, 'C' those with a value "C" of at least the limit, '?'
// every member. Each is counted, named in a detail line and deleted; the nodes of each group
// of joined nodes become the group's survivor node (by name order: the first name, replaced
// by each later one when the candidate reads as a non-zero integer, or the later name is
// less deep in the hierarchy, or as deep and shorter; only the group's ports of the
// compared cell are candidates when it holds any), which takes every pin of the group but
// those of the shorted devices, every other node of the group being flagged deleted (the
// survivor too when no pin is left, unless it joins two ports: gJoinsPorts). The name of
// each port joined into another node is filed under the survivor, so that every port name
// still finds its node. The caller purges the flagged nodes.
void gShortParasitics(ClassRec* cls, char kind, double limit, std::int32_t& count, NetlistSide side);
// gShortParasitics for the layout side and then for the schematic side.
void gShortParasiticsBothSides(ClassRec* cls, char kind, double limit, std::int32_t& layoutCount,
                               std::int32_t& schematicCount);
// The number of '/' characters of a node name: its depth in the instance hierarchy.
int gNodeNameDepth(const CStringU& name);
