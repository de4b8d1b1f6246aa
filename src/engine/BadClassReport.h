// The bad-class report of fast iteration: right after the fanout split, every class that can
// no longer match (BAD) is listed, element classes and then node classes, each with its
// member count (and a node class with its fanout) and its members; a summary of the perfectly
// matched and fragmented classes follows, and the user is asked whether the run goes on.
//
// Headings, class lines and separators are fragmented-class lines (mask 0x104), written when
// -v F or -f F asks for them; the summary is run log. Costs: a walk over both class lists,
// and the member listing of each bad class.
#pragma once

#include <functional>

// Texts of the report.
inline constexpr char16_t kBadElementClassesHeading[] =
    u"__$$Translatable$$_Report of bad element classes*********************";
inline constexpr char16_t kBadNodeClassesHeading[] =
    u"__$$Translatable$$_Report of bad node classes*********************";
inline constexpr char16_t kBadElementClassText[] = u"__$$Translatable$$_Element class: members = %s";
inline constexpr char16_t kBadNodeClassText[] = u"__$$Translatable$$_Node class: members = %s  fanout=%s";
inline constexpr char16_t kFanoutMismatchText[] =
    u"__$$Translatable$$_WARNING: Node classlist fanout mismatch:";
inline constexpr char16_t kBadClassSummaryTitle[] = u"__$$Translatable$$_************ SUMMARY *************";
inline constexpr char16_t kBadSummaryPerfectElements[] =
    u"__$$Translatable$$_%s perfectly matched element class(es)";
inline constexpr char16_t kBadSummaryFragmentedElements[] =
    u"__$$Translatable$$_%s fragmented element class(es)";
inline constexpr char16_t kBadSummaryPerfectNodes[] =
    u"__$$Translatable$$_%s perfectly matched node class(es)";
inline constexpr char16_t kBadSummaryFragmentedNodes[] = u"__$$Translatable$$_%s fragmented node class(es)";

// Writes the report when some class is BAD, then asks askContinue (the count-mismatch
// question); goOn is false exactly when bad classes were reported and the answer was no.
// Without bad classes nothing is written and nothing asked. A missing class list is
// "Internal Error: Corrupted Database".
//
// A node member whose fanout differs from the first member's adds the line "WARNING: Node
// classlist fanout mismatch:" before its class's line.
// NOTE: written as a run-log line of its own: as a piece waiting for the next run-log line
// it would be dropped by the flush of the class line, which is a category line.
void gReportBadClasses(bool& goOn, const std::function<bool()>& askContinue);
