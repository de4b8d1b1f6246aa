// Forcing the pairs of the prematch file: the two names of a line are looked up among the
// layout's and the schematic's elements or nodes, checked against the classes they are in,
// and forced into a new matched class when they can be (gMatchPair keeping the old class as
// it is), with the new class's neighbour classes queued for the first refinement steps and
// the class appended at the tail of its list. Every pair that cannot be used is warned about.
//
// Costs: hashed name lookups, and for a forced pair the walks of its own pins. The pair
// leaves a class that may hold most of a netlist's nodes (before the iteration every node is
// in one class); a walk from that class's first member to find the pair would make a long
// file cost its length times the design's size. Instead the first pair that leaves a class
// numbers the class's members once, with their predecessors, and every pair is moved to the
// front of its class before it is taken out, which leaves the others in their order.
#pragma once

#include "model/ModelFwd.h"

#include <memory>
#include <string_view>

// The warnings of unusable pairs.
inline constexpr char16_t kPrematchIgnoringText[] =
    u"__$$Translatable$$_Ignoring match attempt between %s and %s.";
inline constexpr char16_t kPrematchUnknownNameText[] =
    u"__$$Translatable$$_Did not recognize name %s as an element or node";
inline constexpr char16_t kPrematchInFileText[] = u"__$$Translatable$$_in file %s.";
inline constexpr char16_t kPrematchNotFoundText[] = u"__$$Translatable$$_Ignoring match attempt between %s "
                                                    u"and %s.\nDid not recognize name %s as %s\nin file %s";
inline constexpr char16_t kPrematchAnElementText[] = u"__$$Translatable$$_an element";
inline constexpr char16_t kPrematchANodeText[] = u"__$$Translatable$$_a node";
inline constexpr char16_t kPrematchElementsDifferText[] =
    u"__$$Translatable$$_Ignoring match attempt between elements %s and %s.\nElements are different.";
inline constexpr char16_t kPrematchNodesDifferText[] =
    u"__$$Translatable$$_Ignoring match attempt between nodes %s and %s.\nNodes are topologically different.";
inline constexpr char16_t kPrematchAlreadyMatchedText[] =
    u"__$$Translatable$$_Ignoring match attempt between %s and %s\nThey have already been matched during the "
    u"earlier processing.";
inline constexpr char16_t kPrematchFragmentedText[] =
    u"__$$Translatable$$_Ignoring match attempt between %s and %s\ndue to fragmentation.";

// Forces the pairs of one prematch file, line after line.
class TPrematchPairs
{
public:
    TPrematchPairs();
    ~TPrematchPairs();
    TPrematchPairs(const TPrematchPairs&) = delete;
    TPrematchPairs& operator=(const TPrematchPairs&) = delete;

    // Forces the pair of a layout name and a schematic name, or warns why it cannot:
    //   - the first name is a layout element: an element pair, the second name looked up
    //     among the schematic's elements; otherwise a node pair, each name looked up among
    //     its side's nodes as written and then normalised (gNormalizeNodeName);
    //   - a first name that is neither, or a second name not found, is warned about with
    //     the netlist's path;
    //   - the two in different classes: "Elements are different." or "Nodes are
    //     topologically different."; their class given up (BAD): "due to fragmentation.";
    //     their class matched (DONE): "already been matched";
    //   - otherwise the pair is forced: gMatchPair(kind, class, layout, schematic, keep-old);
    //     the two nodes of a forced node pair are flagged kNodePrematched.
    // NOTE: a given-up class is always DONE as well, so it is tested first: a fragmented
    // class is reported as fragmented, never as matched.
    // The classes the pairs leave must not change otherwise while the object lives.
    void Force(std::string_view layoutName, std::string_view schematicName);

private:
    struct TMemberLinks;
    std::unique_ptr<TMemberLinks> m_links;
};
