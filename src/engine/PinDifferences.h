// Which pins of the compared cell a report names when the circuits differ at their pins.
//
// A pin's nets are compared through the devices on them, each seen as its class, the terminal
// code of its pin, and for every other terminal the code and what its net carries: the names
// of the pins on it, or nothing (an inner net). The pins in question are those whose two nets
// see different devices, those open on one side, and those that break the pin rule. Of them,
// the report names the smallest set W such that every other pin in question sees alike
// devices once the pins of W are taken as unknown: a net that carries only such pins could be
// any net, and one that carries others besides is known by those; a pin open on one side is
// no pin at all (its net's counterpart carries none). These are the pins that explain the
// others. Exchanging the gates of two transistors so
// names the two gate pins, and not the supply the transistors also touch; crossing two
// outputs names the outputs, the inputs before them in the port list being taken as given.
// A pin open on one side is always named; a pin in question that differs even with every
// other pin taken as unknown is always named.
//
// Among sets of one size, the one whose nets have fewer pins is taken (a pin that few devices
// touch explains a difference better than a supply that many touch), then the one that keeps
// the earlier pins of the port list out. The search looks at sets of growing size within a
// bounded number of tries; past that bound every pin that must be named, or else every pin
// whose devices differ, is named.
//
// Costs: the devices of every pin's net are hashed once and the two sides' hashes sorted
// (linear in the pins of those nets, times a logarithm); only the devices that differ are
// kept, so that a try costs what those few devices cost.
#pragma once

#include "model/ModelFwd.h"

#include <cstddef>
#include <vector>

// A pin that both compared cells have, with its nets.
struct TPinNets
{
    NodeRec* layout;    // the net that carries it in the layout; null when it reaches no device
    NodeRec* schematic; // likewise in the schematic (never both null)
    bool isBreak;       // it breaks the rule of the compared cell's pins
};

// The tries of the search before it gives up.
inline constexpr std::size_t kPinSearchTries = 100000;

// The indexes (into pins, in the port order) of the pins the report names, ascending.
// Reads the nets' pins and their devices' classes and terminal codes; changes nothing.
std::vector<std::size_t> gPinsToName(const std::vector<TPinNets>& pins);
