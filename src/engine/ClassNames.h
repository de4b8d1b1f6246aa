// The name of a class as the engine's messages print it.
#pragma once

#include "model/ClassList.h"

// The class's name text, or an empty text for a class without a name.
inline const char* gClassNameText(const ClassRec* cls)
{
    const char* name = gClassName(cls);
    return name != nullptr ? name : "";
}
