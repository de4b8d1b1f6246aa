// The places where the series-chain order check and its listing belong. The check of matched
// series-MOSFET chain classes (gate order, parameters of the merged devices) comes with the
// reduction passes that build the chains; until then these hooks change nothing, so the
// options -q, -rs and -g do not change the iteration, the classification or the listings.
#pragma once

#include "model/ModelFwd.h"

// The gate-order and parameter check of a matched chain class (classification of a chain
// pair under -q or -g, and the end of the iteration). Does nothing yet.
void gCheckSeriesMosfetClass(ClassRec* cls);
// The order-difference listing of a SWIZZLED chain class (report type 3 of the class
// listings). Writes nothing yet.
void gCheckSeriesChain(ClassRec* cls);
// Whether the series-chain checks are switched on: -q (also set by -rs) or -g.
bool gSeriesChecksWanted();
