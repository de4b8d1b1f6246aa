// Soft connections: the devices of the classes that -w names join nodes only softly and are
// not compared as devices. Before the reduction, every node that carries a MOSFET bulk and
// reaches two different nodes through soft-connection devices (a far node that only the
// device touches counts only when it is a port) is warned about (and noted for the final
// result); then every soft-connection device of both netlists is shorted as a
// parasitic (engine/NodeShorting.h), its nodes becoming one.
//
// The detection is one walk of every node's pins, with the class test asked once per class;
// the shorting is that of the parasitic pass.
#pragma once

// The warning of a bulk node that reaches two nodes softly, and the report of the shorting.
inline constexpr const char16_t kTextSoftConnectionBetween[] =
    u"__$$Translatable$$_soft connection between: %s and %s";
inline constexpr const char16_t kTextShortingSoftDevices[] =
    u"__$$Translatable$$_Shorting and removing soft connect devices (%s):";

// Nothing when -w names no class or a class list is missing. Otherwise the detection (a
// warning per far node that differs from the first one met, gSoftConnectionFound set), the
// shorting of every class named by -w (layout, then schematic), the purge of the deleted
// nodes, and, when anything was shorted, the report with the count of each side that shorted
// something.
void gShortSoftConnections();
