// The file-dialog filters as the toolkit gets them: every pattern with a letter matches
// names in either letter case, its own form staying first.
#include "ui/Prompts.h"

#include <gtest/gtest.h>

TEST(Prompts, FilterPatternsMatchEitherCase)
{
    const struct
    {
        const char* filter;
        const char* toolkit;
    } cases[] = {
        {"Verification Database Files (*.vdb)|*.vdb|",
         "Verification Database Files (*.vdb)|*.vdb;*.[vV][dD][bB]|"},
        {"Spice (*.sp*;*.cir)|*.sp*;*.CIR|All Files (*)|*|",
         "Spice (*.sp*;*.cir)|*.sp*;*.[sS][pP]*;*.CIR;*.[cC][iI][rR]|All Files (*)|*|"},
        {"Lists|q_1.zmc_queue", "Lists|q_1.zmc_queue;[qQ]_1.[zZ][mM][cC]_[qQ][uU][eE][uU][eE]"},
        // No letter, a bracket of the caller's own, no pattern at all: as given.
        {"All (*.*)|*.*|Mine|*.[ab]|", "All (*.*)|*.*|Mine|*.[ab]|"},
        {"", ""},
        {"Only a description", "Only a description"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gFilterIgnoringCase(CStringU(c.filter)).GetRaw(), c.toolkit) << c.filter;
}
