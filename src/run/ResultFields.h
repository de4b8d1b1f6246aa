// The verdict's places outside the run log, as the class summary and the final result write
// them: the verification window's Result and Note fields (never in a command-line run); the
// run's status (gSetRunStatus) carries it into the run's outcome.
#pragma once

#include "context/EngineUi.h"
#include "context/RunState.h"
#include "strings/Translate.h"

// The verdicts, as the run log ends with them and the Result field shows them.
inline constexpr char16_t kTextEqual[] = u"__$$Translatable$$_Circuits are equal.";
inline constexpr char16_t kTextTopologicallyEqual[] =
    u"__$$Translatable$$_Circuits are only topologically equal.";
inline constexpr char16_t kTextMayBeEqual[] = u"__$$Translatable$$_Circuits may be equal.";
inline constexpr char16_t kTextNotEqual[] = u"__$$Translatable$$_Circuits are not equal.";

// The translated text in the Result field.
inline void gSetResultText(const char16_t* text)
{
    gSetVerificationField(text, kFieldResult);
}

// The translated text in the Note field; marks the run's note as shown.
inline void gSetNoteText(const char16_t* text)
{
    gSetVerificationField(text, kFieldNote);
}
