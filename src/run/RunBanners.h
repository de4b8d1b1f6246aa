// The star-line banners and section headings of the run log that the class summary and the
// final result write. A banner's format holds one "%s" for its translated title.
#pragma once

#include "strings/CStringU.h"

// The banner formats and titles in use.
inline constexpr const char* kBannerShortFormat = "********************* %s ***********************";
inline constexpr const char* kBannerSeriesOrderFormat = "*********** %s ***********";
inline constexpr const char* kBannerIterationSummaryFormat =
    "************************ %s **************************";
inline constexpr const char* kBannerFinalResultFormat =
    "************************** %s *****************************";
inline constexpr char16_t kTitleFragmentation[] = u"__$$Translatable$$_REPORTING FRAGMENTATION";
inline constexpr char16_t kTitleAutomorphism[] = u"__$$Translatable$$_REPORTING AUTOMORPHISM";
inline constexpr char16_t kTitleSeriesOrder[] =
    u"__$$Translatable$$_REPORTING SERIES MOSFETS THAT DIFFER IN ORDER";
inline constexpr char16_t kTitleIterationSummary[] = u"__$$Translatable$$_ITERATION SUMMARY";
inline constexpr char16_t kTitleFinalResult[] = u"__$$Translatable$$_FINAL RESULT";

// The star line alone: the format with the translated title, with the mask.
void gLogRunBanner(const char* format, const char16_t* title, int mask);
// An empty line, the star line and an empty line, all with the mask.
void gLogFramedBanner(const char* format, const char16_t* title, int mask);
// An empty line, "Report of elements:" and a line of 19 stars, with the mask.
void gLogElementReportHeading(int mask);
// An empty line, "Report of nodes:" and a line of 16 stars, with the mask.
void gLogNodeReportHeading(int mask);
