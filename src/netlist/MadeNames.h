// Names the program makes beside the names a source writes: a flat net "n(X1/)", a copy
// "X1<0>", an instance path, a Verilog bit "a<0>" or constant "1'b1", an open pin "NoConn3",
// an unnamed gate "and_2", a token of the flat netlist file. A source may write such a name
// itself, and were the made name taken as it is, two nets or instances would become one.
//
// A TMadeNames files the names that a made name must not equal (those the source writes, as
// far as they could equal one, and those given out already), and makes names apart from
// them: a name stays as it is unless it is taken, and then takes the first free suffix
// "#1", "#2", ...; a numbered name takes the first free number. Names compare as the symbol
// tables compare them (ASCII letters without regard to case). A caller whose names are
// taken elsewhere too (a side's node names) gives a test for those.
//
// Costs: a filed name is a copy in a hash set; a test is a hash lookup, and the set is
// skipped while it is empty. A name made again starts at the suffix it took last time, so a
// name met many times does not try every suffix again.
#pragma once

#include "model/SymbolTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// The mark between a made name and the number that keeps it apart.
inline constexpr char kMadeNameMark = '#';

class TMadeNames
{
public:
    // Whether a name is taken outside the set.
    using TTakenTest = std::function<bool(const std::string& name)>;
    // Told of each name a numbered name passes over.
    using TPassedOver = std::function<void(const std::string& name)>;

    TMadeNames() = default;
    explicit TMadeNames(TTakenTest isTakenElsewhere) : m_isTakenElsewhere(std::move(isTakenElsewhere)) {}

    // Files a name that no made name may equal; false when an equal name was filed already.
    bool Reserve(std::string_view name);
    // Whether the name is filed or taken elsewhere.
    bool IsTaken(const std::string& name) const;
    // The spelling an equal name was filed with, or null.
    const std::string* Filed(std::string_view name) const;
    // The name when it is not taken, else the name, kMadeNameMark and the first number from 1
    // that gives a name not taken. Files nothing: a caller that gives the name out files it.
    std::string Make(const std::string& name);
    // prefix followed by the first number from next on that gives a name not taken; next is
    // one past it afterwards, and passedOver (when given) is told of each taken name passed.
    std::string MakeNumbered(std::string_view prefix, std::int64_t& next, const TPassedOver& passedOver = {});
    // Forgets every name filed.
    void Clear();

private:
    std::unordered_set<std::string, TSymbolNameHash, TSymbolNameEqual> m_filed;
    // The suffix a taken name took last time, by that name.
    std::unordered_map<std::string, std::int64_t, TSymbolNameHash, TSymbolNameEqual> m_lastSuffix;
    TTakenTest m_isTakenElsewhere;
};
