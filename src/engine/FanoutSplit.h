// The fanout split of fast iteration (-i): before the prematch file and the iteration, every
// node class is split by the fanout (pin count) of its nodes. Nodes of different fanout can
// never match, so this first split needs no signatures; a class that it leaves unbalanced
// between the two netlists is given up by the classification of the new classes and shows in
// the bad-class report (engine/BadClassReport.h).
//
// A class made by the split has the fanout as its magic number, the split class's name and
// no flags but SERIES; it lists its members in the reverse of their old order. Costs: one
// walk over the members of every node class, and the classification of the new classes
// where a class fell into two or more (a walk of their members' pins).
#pragma once

#include "model/ModelFwd.h"

// Splits the node class by its members' pin counts: the members go into new classes, one per
// fanout in order of first appearance, linked in front of the node class list, and the class
// is left empty and EMPTIED for the sweep. Every class is split, whatever its flags. When it
// fell into two or more, changed is set and the new classes are classified (which queues the
// element classes around them). Works on the records: no refinement session may be open.
void gSplitNodeClassByFanout(ClassRec* cls, bool& changed);
// gSplitNodeClassByFanout on every node class in list order (the classes it makes are not
// visited), then the sweep of the node classes. A missing node class list is "Internal
// Error: Corrupted Database".
void gSplitNodeClassesByFanout();
