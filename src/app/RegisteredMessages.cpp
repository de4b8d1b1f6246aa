// The names of the messages between the program's windows and the sibling tools.
#include "app/RegisteredMessages.h"

namespace
{

const char* const kNames[kRegisteredMessageCount] = {
    "QuenbyUserInterfaceLanguageChanged_v1.0",
    "StopIteration",
    "CHANGE_HAPPENED_IN_QUENBY_MODELESS_DIALOG_PAGE",
    "QuenbyProbeMsg",
    "QuenbyLibDefsMsg",
};

} // namespace

const char* gRegisteredMessageName(int message)
{
    return message >= 0 && message < kRegisteredMessageCount ? kNames[message] : "";
}

int gFindRegisteredMessage(const CStringU& name)
{
    for (int message = 0; message < kRegisteredMessageCount; ++message)
        if (name.EqualsA(kNames[message]))
            return message;
    return -1;
}
