// Series-MOSFET chains: a stack of MOSFETs of one class joined drain or source through nodes
// of two pins (never through a port of the compared cell, where the outside reaches the
// stack) is replaced, before refinement, by one chain element of a generated type
// "%dxSERIES_%s" (length, class name) whose gates are interchangeable terminals, so that
// stacks wired in another gate order still match; the order is checked afterwards
// (engine/SeriesOrderChecks.h).
//
// A chain element has terminals 0 to n-1 the gates in chain order from the starting device,
// n the free end of the starting device, n+1 the free end of the far one, and with bulks
// n+2 to 2n+1 the bulks in chain order; its member list holds a copy of each device it
// replaced, in chain order. Lengths and terminal indexes are 32-bit, names are built without
// fixed buffers. Each chain is walked once from one end; pins are moved through their hints.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>
#include <vector>

// Whether the element is a chain end: exactly one of its drain and source nodes is a like
// link (two pins, of two elements of one class, of equal terminal codes, the other element
// with the same terminal count and, with four, the same bulk node; never a port of the
// compared cell). True with that node and the index of the other element's pin in it;
// otherwise false, null and -1. Steps the current-process bar.
bool gChainNextDevice(const ElementRec* e, NodeRec*& node, std::int32_t& pinIndex);
// The number of devices of the chain that starts at the element, or 0 when its far end is no
// chain end.
std::int32_t gSeriesChainLength(const ElementRec* e);
// The definition "%dxSERIES_%s" of the class name and the length: the one defined, or a new
// built-in one with n gates, two ends and (with bulk) n bulks, each kind interchangeable
// among itself, whose terminal names join the terminal-names list.
ElementDefRec* gGetSeriesChainDefinition(const ClassRec* cls, std::int32_t n, bool withBulk);
// A new chain element of the definition in the class: named "%s_%d" of the definition name
// and its instance count, filed by that name, flagged a chain element of the side, pushed at
// the front of the class, which becomes SERIES.
ElementRec* gCreateSeriesChainElement(ElementDefRec* def, ClassRec* cls, NetlistSide side);
// Whether a chain of the device keeps its bulks: a MOSFET of exactly four terminals (D G S B);
// a chain of another terminal count has gates and ends only.
bool gHasChainBulk(const ElementRec* device);
// Whether devices a and b, meeting on a series link at a's terminal ta and b's terminal tb,
// make a like link: equal terminal counts, equal codes there and, for a chain that keeps
// bulks, one bulk node.
bool gIsLikeLink(const ElementRec* a, std::uint32_t ta, const ElementRec* b, std::uint32_t tb);
// The devices a chain element stands for: its members.
std::uint32_t gChainMemberCount(const ElementRec* chain);
// The terminal codes of a chain element's definition, in index order.
std::vector<std::int32_t> gChainTerminalCodes(const ElementDefRec* def);
// Moves terminal t of e, bound to a node, to terminal k of the chain element whose
// definition's codes are codes: the chain's terminal takes the node and its code, the node's
// pin of e becomes the chain's. A terminal without a place there (k outside the codes, or a
// code of -1) only loses its pin, so that no pin of the replaced record stays behind.
void gMoveToChainTerminal(ElementRec* chain, const std::vector<std::int32_t>& codes, ElementRec* e,
                          std::uint32_t t, std::int64_t k);
// Replaces the chain that starts at the element (a chain end) by one chain element: the
// devices and their link nodes are flagged deleted (the caller purges them), every other pin
// moves to the chain element, the merged-name map of the side records the devices' names
// under the chain element's name. Adds n to merged and n - 1 to eliminated.
void gMergeSeriesChain(ElementRec* e, std::int32_t& merged, std::int32_t& eliminated);
