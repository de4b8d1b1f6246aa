// The model-list test. See ModelList.h.
#include "context/ModelList.h"

#include "strings/Utf8Search.h"

#include <string>

// Settles the empty list and ALL first, then searches the list for the slash-wrapped class name.
bool gIsModelInList(const char* className, const CStringA& list)
{
    if (list.empty())
        return false;
    const CStringU listText(list);
    const char* text = listText.GetUtf8();
    if (gUtf8CompareNoCase(text, "ALL") == 0)
        return true;
    // The slashes make only whole names match: "/nch/" is not found in "/M_nch/".
    std::string pattern = "/";
    pattern += className != nullptr ? className : "";
    pattern += '/';
    return gUtf8FindNoCase(text, pattern.c_str()) >= 0;
}
