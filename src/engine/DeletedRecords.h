// The purges with which every reduction pass finally unlinks and frees the elements and nodes
// it flagged deleted, so that no flagged record outlives the pass.
//
// Each purge is one walk of the class lists it names; pin arrays are rebuilt only for nodes
// flagged "pins to compact", once each.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>

// Rebuilds the pin arrays of the nodes flagged kNodePinsToCompact without the pins of deleted
// elements; a node left without pins is unlinked, counted in its side's count and freed,
// unless it joins ports (gJoinsPorts).
// Then every element flagged deleted is unlinked, its name removed from its side's table, and
// freed.
void gPurgeTouchedNodes(std::int32_t& layoutNodes, std::int32_t& schematicNodes);
// Unlinks and frees every node flagged deleted, in every node class.
void gPurgeDeletedNodes();
// Unlinks and frees the elements of the class flagged deleted.
void gPurgeDeletedElements(ClassRec* cls);
