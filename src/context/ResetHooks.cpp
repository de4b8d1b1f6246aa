// The registry of reset hooks: one ordered list of hooks per stage.
#include "context/ResetHooks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using THookLists = std::array<std::vector<TResetHook>, kResetStageCount>;

// NOTE: a function-local static, so that a layer may register from its own static
// initialisation without depending on the order in which objects are initialised.
THookLists& gHookLists()
{
    static THookLists lists;
    return lists;
}

bool gIsKnownStage(TResetStage stage)
{
    return stage >= 0 && stage < kResetStageCount;
}

} // namespace

void gRegisterResetHook(TResetStage stage, TResetHook hook)
{
    if (!gIsKnownStage(stage) || hook == nullptr)
        return;
    std::vector<TResetHook>& hooks = gHookLists()[stage];
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

bool gUnregisterResetHook(TResetStage stage, TResetHook hook)
{
    if (!gIsKnownStage(stage))
        return false;
    std::vector<TResetHook>& hooks = gHookLists()[stage];
    const auto found = std::find(hooks.begin(), hooks.end(), hook);
    if (found == hooks.end())
        return false;
    hooks.erase(found);
    return true;
}

void gRunResetHooks(TResetStage stage)
{
    if (!gIsKnownStage(stage))
        return;
    // A copy, so that a hook that registers or removes hooks cannot invalidate the walk.
    const std::vector<TResetHook> hooks = gHookLists()[stage];
    for (TResetHook hook : hooks)
        hook();
}
