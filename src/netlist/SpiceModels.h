// Device models of the netlist being read: one ModelRec per model name, from a .MODEL
// statement (pass 0) or made implicitly when an element names an unknown model (pass 1);
// .MALIAS names that stand for a model; the parameters of R and C models, which device
// creation reads.
//
// Lookups: an alias is replaced by its model name (exact bytes), then the model is found by
// name ignoring case (gUtf8CompareNoCase). gModelList keeps every model, newest first; an
// index beside it answers a lookup in logarithmic time with the same result as a search of
// the list from its head (the newest definition wins). The index follows the list: when
// gModelList is changed from outside, the next lookup rebuilds it.
#pragma once

#include "netlist/SpiceRecords.h"

#include <string>
#include <string_view>

// ---- messages ----
inline constexpr const char16_t* kTextMissingModelName =
    u"__$$Translatable$$_Missing model name in .MODEL statement";
inline constexpr const char16_t* kTextInvalidModelName =
    u"__$$Translatable$$_Model name: %s contains invalid characters";
inline constexpr const char16_t* kTextMultipleModels =
    u"__$$Translatable$$_Multiple .MODEL %s definitions. Using first one.\r\n";

// The characters of a model name (its first must be a letter).
inline constexpr std::string_view kSpiceModelNameCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%*+-/<>[]_.";

// The model the name stands for (through an alias), or null.
ModelRec* gSpiceFindModel(std::string_view name);
// The model of the name, made (kind '?', no parameters, under the alias target's name) when
// absent. Fatal parse errors "Missing model name in .MODEL statement" for an empty name and
// "Model name: %s contains invalid characters" for a new name that is not a valid one.
ModelRec* gSpiceGetModel(std::string_view name);
// One .MODEL statement (the whole statement in statement): the model's kind from its type
// token and, for R and C, its name=value parameters. A model that already has parameters
// keeps them, with the warning "Multiple .MODEL %s definitions. Using first one.".
void gSpiceDefineModel(std::string_view name, const std::string& statement);
// A letter first, and every character in kSpiceModelNameCharacters.
bool gIsValidModelName(std::string_view text);
// The first parameter of the model with the name (case ignored), or null.
SpiceParamRec* gFindModelParameter(const ModelRec* model, std::string_view name);
// Makes alias stand for model (the last .MALIAS of an alias wins).
void gSpiceAddModelAlias(std::string_view model, std::string_view alias);
