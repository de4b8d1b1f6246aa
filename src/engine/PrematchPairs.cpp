// The lookups, checks and warnings of one prematch pair and the forcing of a usable one.
#include "engine/PrematchPairs.h"

#include "context/FormatReport.h"
#include "context/Output.h"
#include "engine/AddressMap.h"
#include "engine/PrematchFile.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "engine/TrialMatching.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"

#include <cassert>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// The class of an element or a node.
ClassRec* gRecordClass(int kind, void* record)
{
    return kind == kElementClasses ? static_cast<ElementRec*>(record)->cls
                                   : static_cast<NodeRec*>(record)->cls;
}

// The side's element of the name, or null; an element that is in no class is none.
ElementRec* gFindPairableElement(const std::string& name, NetlistSide side)
{
    ElementRec* element = gFindElementByName(name.c_str(), side);
    return element != nullptr && element->cls != nullptr ? element : nullptr;
}

// The side's node of the name as written, else of its normalised form; null for none, and
// for a node that is in no class.
NodeRec* gFindPairableNode(const std::string& name, NetlistSide side)
{
    NodeRec* node = gFindNodeByName(name.c_str(), side);
    if (node == nullptr)
    {
        const std::string normalized = gNormalizeNodeName(name);
        if (normalized != name)
            node = gFindNodeByName(normalized.c_str(), side);
    }
    return node != nullptr && node->cls != nullptr ? node : nullptr;
}

void gWarnUnknownName(const std::string& first, const std::string& second)
{
    // NOTE: three texts, each translated on its own, joined into the three lines.
    gFormatWarning("%s\n%s\n%s", gFormat(gTranslateU(kPrematchIgnoringText), first.c_str(), second.c_str()),
                   gFormat(gTranslateU(kPrematchUnknownNameText), first.c_str()),
                   gFormat(gTranslateU(kPrematchInFileText), gRunFiles[kRunFileLayout].path));
}

// The warning of a pair whose two records cannot be matched, or null when they can.
const char16_t* gUnusablePairText(int kind, const ClassRec* layoutClass, const ClassRec* schematicClass)
{
    if (layoutClass != schematicClass)
        return kind == kElementClasses ? kPrematchElementsDifferText : kPrematchNodesDifferText;
    if (gIsClassBad(layoutClass))
        return kPrematchFragmentedText;
    if (gIsClassDone(layoutClass))
        return kPrematchAlreadyMatchedText;
    return nullptr;
}

} // namespace

// The members of the classes that pairs have left, each with its predecessor in its class's
// list, numbered by a walk of the class the first time a pair leaves it.
struct TPrematchPairs::TMemberLinks
{
    struct TClassLinks
    {
        TAddressMap numberOf;        // member -> its number
        std::vector<void*> previous; // by number: the member before it, null for the first
    };
    std::unordered_map<const ClassRec*, TClassLinks> classes;

    template <class TMember> TClassLinks& LinksOf(ClassRec* cls)
    {
        auto [found, isNew] = classes.try_emplace(cls);
        TClassLinks& links = found->second;
        if (isNew)
        {
            links.numberOf.Reserve(static_cast<std::size_t>(cls->memberCount));
            links.previous.reserve(static_cast<std::size_t>(cls->memberCount));
            TMember* previous = nullptr;
            for (auto* member = static_cast<TMember*>(cls->members); member != nullptr; member = member->next)
            {
                links.numberOf.Set(member, static_cast<std::int32_t>(links.previous.size()));
                links.previous.push_back(previous);
                previous = member;
            }
        }
        return links;
    }

    static void*& PreviousOf(TClassLinks& links, const void* member)
    {
        const std::int32_t number = links.numberOf.Find(member);
        assert(number >= 0);
        return links.previous[static_cast<std::size_t>(number)];
    }

    // Moves the member to the front of its class; the others keep their order.
    template <class TMember> void MoveToFront(ClassRec* cls, TClassLinks& links, TMember* member)
    {
        auto* previous = static_cast<TMember*>(PreviousOf(links, member));
        if (previous == nullptr)
            return;
        if (member->next != nullptr)
            PreviousOf(links, member->next) = previous;
        gUnlinkFromClass(cls, previous, member);
        PreviousOf(links, cls->members) = member;
        gAddClassMember(cls, member);
        PreviousOf(links, member) = nullptr;
    }

    // Takes the pair out of its class through gMatchPair, after moving both to its front so
    // that gMatchPair finds them there.
    template <class TMember> ClassRec* MatchPair(int kind, ClassRec* cls, TMember* layout, TMember* schematic)
    {
        TClassLinks& links = LinksOf<TMember>(cls);
        MoveToFront(cls, links, schematic);
        MoveToFront(cls, links, layout);
        ClassRec* pair = gMatchPair(kind, cls, layout, schematic, true);
        links.numberOf.Erase(layout);
        links.numberOf.Erase(schematic);
        if (cls->members != nullptr)
            PreviousOf(links, cls->members) = nullptr;
        return pair;
    }
};

TPrematchPairs::TPrematchPairs() : m_links(std::make_unique<TMemberLinks>()) {}

TPrematchPairs::~TPrematchPairs() = default;

void TPrematchPairs::Force(std::string_view layoutName, std::string_view schematicName)
{
    const std::string first(layoutName);
    const std::string second(schematicName);
    int kind = kElementClasses;
    void* layout = gFindPairableElement(first, kSideLayout);
    void* schematic = nullptr;
    if (layout != nullptr)
        schematic = gFindPairableElement(second, kSideSchematic);
    else
    {
        layout = gFindPairableNode(first, kSideLayout);
        if (layout == nullptr)
        {
            gWarnUnknownName(first, second);
            return;
        }
        kind = kNodeClasses;
        schematic = gFindPairableNode(second, kSideSchematic);
    }
    if (schematic == nullptr)
    {
        gFormatWarning(gTranslateU(kPrematchNotFoundText), first.c_str(), second.c_str(), second.c_str(),
                       gTranslateU(kind == kElementClasses ? kPrematchAnElementText : kPrematchANodeText),
                       gRunFiles[kRunFileSchematic].path);
        return;
    }

    ClassRec* cls = gRecordClass(kind, layout);
    if (const char16_t* text = gUnusablePairText(kind, cls, gRecordClass(kind, schematic)))
    {
        gFormatWarning(gTranslateU(text), first.c_str(), second.c_str());
        return;
    }
    ClassRec* pair = nullptr;
    if (gRefinementSession() != nullptr)
        pair = gMatchPair(kind, cls, layout, schematic, true); // the session finds members at once
    else if (kind == kElementClasses)
        pair = m_links->MatchPair(kind, cls, static_cast<ElementRec*>(layout),
                                  static_cast<ElementRec*>(schematic));
    else
        pair = m_links->MatchPair(kind, cls, static_cast<NodeRec*>(layout), static_cast<NodeRec*>(schematic));
    gQueueNeighbourClasses(kind, pair);
    gAppendClassToList(kind, pair);
    if (kind == kNodeClasses)
    {
        static_cast<NodeRec*>(layout)->flags |= kNodePrematched;
        static_cast<NodeRec*>(schematic)->flags |= kNodePrematched;
    }
}
