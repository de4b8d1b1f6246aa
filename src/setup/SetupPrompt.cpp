// The setup layer's boxes and questions, routed by the run mode.
#include "setup/SetupPrompt.h"

#include "context/Output.h"
#include "context/RunState.h"

void gSetupShowMessage(const CStringU& text)
{
    gOutputMessage(kMaskRunLog, true, text);
}

bool gSetupAskYesNo(const CStringU& /*text*/, bool fixedAnswer)
{
    return fixedAnswer;
}
