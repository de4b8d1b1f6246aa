// The series test and the merge of two series devices: two resistors, capacitors or
// inductors joined end to end through a node of exactly two pins, or two MOSFETs with one
// gate (and bulk) joined by drain or source through such a node, act as one device; a port
// of the compared cell is never such a node, as the outside connects there too. The
// partner b is folded into a: the values combine by the series rules (R and L summed, C as
// Ca x Cb / (Ca + Cb), a MOSFET's lengths summed and its drain and source areas and
// perimeters split between the two outer ends), and a takes over b's far end.
//
// Constant time per pair: pins are found and rewritten through their hints.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>

// The two end terminals through which a device joins a series pair.
struct TSeriesEnds
{
    std::uint32_t first;
    std::uint32_t second;
};
// The ends of a device of the letter: a MOSFET's drain and source (0 and 2), else 0 and 1.
TSeriesEnds gSeriesEnds(char letter);

// Whether a and b (of one class) are in series for the letter (one merged by its parameters,
// such as a resistor, or by a MOSFET's rules, with one gate node and, unless -b, one bulk node): they share
// exactly one end node, it has exactly two pins and is no port of the compared cell, and a polarized a is
// joined head to tail (drain to source). The shared node is stored when shared is given (null first, and on
// failure).
bool gIsSeriesPair(const ElementRec* a, const ElementRec* b, char letter, NodeRec** shared);
// Folds b into a across the shared node when their parameters allow it: silently refused for
// a polarized pair joined the wrong way; a warning (naming b first) when a considered value
// is present in one only or, for MOSFETs, the widths differ. Then the combination, a's new
// name, a's end moved to b's far node (the far node's pin becomes a's), and b's other pins
// (a MOSFET's gate and bulk) removed. True when merged: the caller then deletes b and the
// shared node.
bool gMergeSeriesPair(ElementRec* a, ElementRec* b, char letter, NodeRec* shared);
