// Shapes the classes of a built circuit the way refinement and classification leave them,
// for tests of what reads the final partition (the class summary, the verdict, the
// matching-results file), and reads back what a report wrote.
//
//     TModelScope model;
//     TCircuitBuilder circuit;      // ... devices on both sides with equal names
//     circuit.Build();
//     gPairByName(kElementClasses); // every layout/schematic namesake pair a DONE class
//     gPairByName(kNodeClasses);
//
// New classes are appended at the tail of their list in the order they are made; a class
// that loses all its members is swept away.
#pragma once

#include "model/ModelFwd.h"
#include "support/RecordingOutput.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Moves the members, in the given order, into a new class of their first member's name and
// magic with the flags, appended to the kind's list; emptied classes are swept.
ClassRec* gMoveIntoNewClass(const std::vector<ElementRec*>& members, std::uint8_t flags);
ClassRec* gMoveIntoNewClass(const std::vector<NodeRec*>& members, std::uint8_t flags);

// Every layout member that has a schematic member of the same name, within the same class
// that is not DONE yet, goes with it into a DONE class: the schematic member first when schematicFirst, else
// the layout member. Classes are made in list order, members in member order.
void gPairByName(int kind, bool schematicFirst = false);

// The member of the side with the name, found by a walk of the class lists (the name tables
// are closed before the iteration); null when there is none.
ElementRec* gElementNamed(NetlistSide side, const char* name);
NodeRec* gNodeNamed(NetlistSide side, const char* name);

// Sets the flags on every class of the kind that is not DONE.
void gFlagOpenClasses(int kind, std::uint8_t flags);

// Every line the recorded output pieces form, in delivery order, as "mask|text" with the
// mask in hex ("2|Circuits are equal.", "820|"); warnings as "warning|text".
std::vector<std::string> gRecordedLog(const TRecordingOutput& output);
