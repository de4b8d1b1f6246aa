// The pins a report names when the circuits differ at their pins. See PinDifferences.h.
#include "engine/PinDifferences.h"

#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "util/HashMix.h"
#include "util/HashSet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace
{

// One device as a net sees it: its class, the code of its terminal on the net, and the code
// and net of each of its other terminals.
struct TDeviceView
{
    const char* className;
    std::int32_t code;
    std::vector<std::pair<std::int32_t, const NodeRec*>> others;
};

// The devices that differ between a pin's two nets: what each net sees that the other lacks.
struct TPinDelta
{
    std::vector<TDeviceView> layout;
    std::vector<TDeviceView> schematic;

    bool IsEmpty() const { return layout.empty() && schematic.empty(); }
};

// The pins each net carries, by side, in the port order.
class TNetPins
{
public:
    explicit TNetPins(const std::vector<TPinNets>& pins)
    {
        for (std::size_t i = 0; i < pins.size(); ++i)
        {
            if (pins[i].layout != nullptr)
                m_pins[kSideLayout][pins[i].layout].push_back(i);
            if (pins[i].schematic != nullptr)
                m_pins[kSideSchematic][pins[i].schematic].push_back(i);
        }
    }

    // The pins on the node; empty for an inner net.
    const std::vector<std::size_t>& Of(const NodeRec* node) const
    {
        static const std::vector<std::size_t> kNone;
        if (node == nullptr)
            return kNone;
        const auto& pins = m_pins[gNodeSide(node)];
        const auto found = pins.find(node);
        return found != pins.end() ? found->second : kNone;
    }

private:
    std::array<std::unordered_map<const NodeRec*, std::vector<std::size_t>>, kSideCount> m_pins;
};

std::vector<TDeviceView> gViewsOf(NodeRec* node)
{
    std::vector<TDeviceView> views;
    const PinRec* pins = gNodePins(node);
    views.reserve(static_cast<std::size_t>(node->pinCount));
    for (std::int32_t i = 0; i < node->pinCount; ++i)
    {
        const ElementRec* e = pins[i].element;
        const auto t = static_cast<std::uint32_t>(pins[i].terminal);
        TDeviceView view{gClassName(e->cls), e->terminals[t].code, {}};
        view.others.reserve(e->terminalCount);
        for (std::uint32_t u = 0; u < e->terminalCount; ++u)
        {
            if (u != t)
                view.others.emplace_back(e->terminals[u].code, e->terminals[u].node);
        }
        views.push_back(std::move(view));
    }
    return views;
}

// The view's hash with every net named by its pins.
std::uint64_t gFullHash(const TDeviceView& view, const TNetPins& netPins)
{
    std::vector<std::uint64_t> others;
    others.reserve(view.others.size());
    for (const auto& [code, node] : view.others)
    {
        std::uint64_t label = gHashCombine(kHashSeed, static_cast<std::uint32_t>(code));
        for (std::size_t pin : netPins.Of(node))
            label = gHashCombine(label, pin + 1);
        others.push_back(label);
    }
    std::sort(others.begin(), others.end());
    std::uint64_t hash = gHashCombine(gHashString(view.className), static_cast<std::uint32_t>(view.code));
    for (std::uint64_t other : others)
        hash = gHashCombine(hash, other);
    return hash;
}

// The views of a net that the other net's views do not match, by hash.
TPinDelta gDelta(NodeRec* layout, NodeRec* schematic, const TNetPins& netPins)
{
    std::array<std::vector<TDeviceView>, kSideCount> views{gViewsOf(layout), gViewsOf(schematic)};
    std::array<std::vector<std::pair<std::uint64_t, std::size_t>>, kSideCount> hashed;
    for (int side = 0; side < kSideCount; ++side)
    {
        for (std::size_t i = 0; i < views[side].size(); ++i)
            hashed[side].emplace_back(gFullHash(views[side][i], netPins), i);
        std::sort(hashed[side].begin(), hashed[side].end());
    }
    TPinDelta delta;
    const auto& a = hashed[kSideLayout];
    const auto& b = hashed[kSideSchematic];
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size())
    {
        if (j == b.size() || (i < a.size() && a[i].first < b[j].first))
            delta.layout.push_back(std::move(views[kSideLayout][a[i++].second]));
        else if (i == a.size() || b[j].first < a[i].first)
            delta.schematic.push_back(std::move(views[kSideSchematic][b[j++].second]));
        else
        {
            ++i;
            ++j;
        }
    }
    return delta;
}

// What the search reads of the pins.
class TPinSearch
{
public:
    explicit TPinSearch(const std::vector<TPinNets>& pins)
        : m_pins(pins), m_netPins(pins), m_deltas(pins.size())
    {
        for (std::size_t i = 0; i < pins.size(); ++i)
        {
            const bool isOpen = pins[i].layout == nullptr || pins[i].schematic == nullptr;
            if (!isOpen)
                m_deltas[i] = gDelta(pins[i].layout, pins[i].schematic, m_netPins);
            if (isOpen || pins[i].isBreak || !m_deltas[i].IsEmpty())
                m_inQuestion.push_back(i);
        }
    }

    const std::vector<std::size_t>& InQuestion() const { return m_inQuestion; }

    bool IsOpen(std::size_t i) const { return m_pins[i].layout == nullptr || m_pins[i].schematic == nullptr; }

    bool HasDelta(std::size_t i) const { return !m_deltas[i].IsEmpty(); }

    // Whether the pin's two nets see alike devices with the pins of unknown taken as unknown.
    bool IsAlike(std::size_t i, const std::vector<bool>& unknown) const
    {
        if (IsOpen(i))
            return false;
        return Texts(m_deltas[i].layout, unknown) == Texts(m_deltas[i].schematic, unknown);
    }

    // Whether every pin in question outside the set sees alike devices.
    bool Explains(const std::vector<bool>& unknown) const
    {
        return std::all_of(m_inQuestion.begin(), m_inQuestion.end(),
                           [&](std::size_t i) { return unknown[i] || IsAlike(i, unknown); });
    }

    std::int64_t PinCount(std::size_t i) const
    {
        return (m_pins[i].layout != nullptr ? m_pins[i].layout->pinCount : 0) +
               (m_pins[i].schematic != nullptr ? m_pins[i].schematic->pinCount : 0);
    }

private:
    // A net as the pins of unknown leave it: its other pins, "?" when all its pins are
    // unknown (it could be any net), "" for an inner net. A pin open on one side is no pin
    // at all here: its net's counterpart on the other side carries no pin.
    std::string Label(const NodeRec* node, const std::vector<bool>& unknown) const
    {
        std::string label;
        bool isAnyUnknown = false;
        for (std::size_t pin : m_netPins.Of(node))
        {
            if (!unknown[pin])
                label += std::to_string(pin) + ',';
            else if (!IsOpen(pin))
                isAnyUnknown = true;
        }
        return label.empty() && isAnyUnknown ? "?" : label;
    }

    std::vector<std::string> Texts(const std::vector<TDeviceView>& views,
                                   const std::vector<bool>& unknown) const
    {
        std::vector<std::string> texts;
        texts.reserve(views.size());
        for (const TDeviceView& view : views)
        {
            std::vector<std::string> others;
            for (const auto& [code, node] : view.others)
                others.push_back(std::to_string(code) + ':' + Label(node, unknown));
            std::sort(others.begin(), others.end());
            std::string text = std::string(view.className != nullptr ? view.className : "") + '|' +
                               std::to_string(view.code);
            for (const std::string& other : others)
                text += '|' + other;
            texts.push_back(std::move(text));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    const std::vector<TPinNets>& m_pins;
    TNetPins m_netPins;
    std::vector<TPinDelta> m_deltas;
    std::vector<std::size_t> m_inQuestion;
};

// The number of sets of k among n, or max when it passes max.
std::size_t gCombinations(std::size_t n, std::size_t k, std::size_t max)
{
    std::size_t count = 1;
    for (std::size_t i = 0; i < k; ++i)
    {
        count = count * (n - i) / (i + 1);
        if (count > max)
            return max;
    }
    return count;
}

// A set the search found, and how it ranks against another of its size.
struct TFound
{
    std::vector<std::size_t> pins; // ascending
    std::int64_t pinCount = 0;

    bool IsBetterThan(const TFound& other) const
    {
        if (pinCount != other.pinCount)
            return pinCount < other.pinCount;
        return pins > other.pins;
    }
};

// The pins in question split into those always named (open on one side, or differing with
// every other pin in question unknown) and the others.
void gSplitInQuestion(const TPinSearch& search, std::size_t pinCount, std::vector<std::size_t>& must,
                      std::vector<std::size_t>& optional)
{
    std::vector<bool> unknown(pinCount, false);
    for (std::size_t i : search.InQuestion())
        unknown[i] = true;
    for (std::size_t i : search.InQuestion())
    {
        unknown[i] = false;
        const bool isAlwaysNamed = search.IsOpen(i) || !search.IsAlike(i, unknown);
        unknown[i] = true;
        (isAlwaysNamed ? must : optional).push_back(i);
    }
}

// The best set that explains the others among those of must and k of optional; false when
// none does.
bool gBestSetOfSize(const TPinSearch& search, std::size_t pinCount, const std::vector<std::size_t>& must,
                    const std::vector<std::size_t>& optional, std::size_t k, TFound& best)
{
    std::vector<std::size_t> chosen(k);
    for (std::size_t i = 0; i < k; ++i)
        chosen[i] = i;
    std::vector<bool> unknown(pinCount, false);
    bool isAnyFound = false;
    for (;;)
    {
        std::fill(unknown.begin(), unknown.end(), false);
        TFound found;
        found.pins = must;
        for (std::size_t c : chosen)
            found.pins.push_back(optional[c]);
        for (std::size_t i : found.pins)
        {
            unknown[i] = true;
            found.pinCount += search.PinCount(i);
        }
        if (search.Explains(unknown))
        {
            std::sort(found.pins.begin(), found.pins.end());
            if (!isAnyFound || found.IsBetterThan(best))
                best = std::move(found);
            isAnyFound = true;
        }
        // The next set of k, in ascending order of its indexes.
        std::size_t at = k;
        while (at > 0 && chosen[at - 1] == optional.size() - k + at - 1)
            --at;
        if (at == 0)
            return isAnyFound;
        ++chosen[at - 1];
        for (std::size_t i = at; i < k; ++i)
            chosen[i] = chosen[i - 1] + 1;
    }
}

} // namespace

std::vector<std::size_t> gPinsToName(const std::vector<TPinNets>& pins)
{
    const TPinSearch search(pins);
    if (search.InQuestion().empty())
        return {};
    std::vector<std::size_t> must;
    std::vector<std::size_t> optional;
    gSplitInQuestion(search, pins.size(), must, optional);
    std::size_t tries = 0;
    for (std::size_t k = 0; k <= optional.size(); ++k)
    {
        const std::size_t count = gCombinations(optional.size(), k, kPinSearchTries + 1);
        if (tries + count > kPinSearchTries)
            break;
        tries += count;
        TFound best;
        if (gBestSetOfSize(search, pins.size(), must, optional, k, best))
            return best.pins;
    }
    // NOTE: past the bound, the pins that must be named, or else every pin whose devices
    // differ: a report names too much rather than nothing.
    if (!must.empty())
        return must;
    std::vector<std::size_t> differing;
    for (std::size_t i : search.InQuestion())
    {
        if (search.HasDelta(i))
            differing.push_back(i);
    }
    return differing;
}
