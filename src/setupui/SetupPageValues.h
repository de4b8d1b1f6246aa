// The values of the setup pages together, as the setup view keeps them, and the two
// copies the view makes between them and the setup record: the record into the pages when a
// setup is opened, the pages into the record before a run or a save.
//
// The Input, Output, Options, Device Parameters and Performance pages are copied here; the
// Merge Devices and Parasitics pages show their sections on every activation and store into
// them when they are left, so they are not copied, only kept.
#pragma once

#include "setup/Setup.h"
#include "setupui/InputPageRules.h"
#include "setupui/MergePageRules.h"
#include "setupui/OptionsPageRules.h"
#include "setupui/OutputPageRules.h"
#include "setupui/PerformancePageRules.h"

// The members of the pages.
struct TSetupPageValues
{
    TInputPageValues input;
    TOutputPageValues output;
    TSetupOptions options = gNewOptionsPageValues();
    TSetupDeviceParams deviceParams;
    TSetupPerformance performance = gNewPerformancePageValues();
    TMergePageValues merge;
    TSetupParasitics parasitics;
};

// The record's files, options, device-parameter and performance sections into the pages;
// nothing when one of them is missing.
void gLoadPagesFromSetup(const TSetup& setup, TSetupPageValues& pages);

// The files section into the Input and Output pages only: after a save that re-based the
// stored names, so that the pages do not copy the old forms back.
void gLoadFilePagesFromSetup(const TSetupFiles& files, TSetupPageValues& pages);

// The Input, Output, Options, Device Parameters and Performance pages into the record; false,
// with nothing copied, when the record lacks one of those sections.
bool gStorePagesIntoSetup(const TSetupPageValues& pages, TSetup& setup);
