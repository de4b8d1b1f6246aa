// The flattener's test support. See FlattenTestSupport.h.
#include "netlist/FlattenTestSupport.h"

#include "context/EngineUi.h"
#include "context/Memory.h"
#include "model/ClassList.h"
#include "model/DeviceLetters.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/ModelLifetime.h"
#include "model/ParamList.h"
#include "netlist/Flatten.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace
{

// Runs at both ends of a TFlattenScope's life, so records built by one test are not reachable from
// the next. The map and the list heads are cleared together because they hold bare pointers to
// reader records.
void gResetReaderGlobals()
{
    gSubcktMap.clear();
    gRootSubckt = nullptr;
    gCurrentSubckt = nullptr;
    gModelList = nullptr;
    gGlobalNodeList = nullptr;
    gEvalSubckt = nullptr;
    gSpiceScale = 1.0;
    gSpiceScaleSquared = 1.0;
    gSpiceDialect = kDialectHspice;
    // Comes last: by now the globals above have let go of their pointers into the reader's memory.
    gSpcMemFreeAll();
}

// Copies the text so that a record's name or expression outlives the std::string it came from,
// often a temporary such as the "M_" name or a test's literal.
char* gPooled(const std::string& text)
{
    return gSpcStrDup(text.c_str());
}

} // namespace

// The options are saved in the initializer list, before the body replaces them with defaults, so
// the destructor can put back what the test program had. The root node class is created after the
// model reset, which would otherwise come down on top of it.
TFlattenScope::TFlattenScope() : m_options(gEngineOptions)
{
    gEngineOptions = EngineOptions{};
    gResetModelState();
    // A fixed seed makes a test draw the same random numbers whichever tests ran before it.
    gSrand(4660);
    gCreateRootNodeClass();
    gResetReaderGlobals();
    gProgressCount = 0;
    gFlattenStepCount = 0;
}

// Takes the model down before the reader's records and restores the saved options after both.
// Records made by a TReaderBuilder must not be used once the scope has ended.
TFlattenScope::~TFlattenScope()
{
    gFreeModelData();
    gResetModelCounts();
    gResetReaderGlobals();
    gEngineOptions = m_options;
    gProgressCount = 0;
}

TReaderBuilder::TReaderBuilder() = default;

// Built on the first call and found through gRootSubckt afterwards, so the root belongs to the
// scope and not to one builder. Its file stays unset, which is why Append has a fallback file
// name.
SubcktRec* TReaderBuilder::Root()
{
    if (gRootSubckt == nullptr)
    {
        gRootSubckt = gSpcNew<SubcktRec>();
        gRootSubckt->name = gPooled(kSpiceRootName);
        gRootSubckt->line = -1;
        gSubcktMap[CStringIU(CStringU(kSpiceRootName))] = gRootSubckt;
    }
    return gRootSubckt;
}

// Ports are linked in the order given, since a call maps its nodes to them by position.
// Registering the cell under its name replaces an earlier cell of that name in gSubcktMap, though
// calls already built keep their direct pointer.
SubcktRec* TReaderBuilder::Subckt(const std::string& name, const std::vector<std::string>& ports)
{
    auto* subckt = gSpcNew<SubcktRec>();
    subckt->name = gPooled(name);
    subckt->file = gPooled("top.sp");
    for (const std::string& portName : ports)
    {
        auto* node = gSpcNew<SpiceNodeRec>();
        node->name = gPooled(portName);
        node->kind = kSpiceNodePort;
        // The key pairs the cell with the name, so "a" in two cells gives two nodes, while a later
        // Node(subckt, "a") finds this port instead of making a local net.
        m_nodes[{subckt, portName}] = node;
        auto* port = gSpcNew<PortMapRec>();
        port->port = node;
        if (subckt->lastPort == nullptr)
            subckt->firstPort = port;
        else
            subckt->lastPort->next = port;
        subckt->lastPort = port;
    }
    gSubcktMap[CStringIU(CStringU(name))] = subckt;
    return subckt;
}

// Returns the node already known under that name in the cell, a port included, or makes one. The
// kind is settled at creation, so Global("vdd") has to come before the first use of "vdd" in a
// cell. A global gets a separate record in each cell that uses it.
SpiceNodeRec* TReaderBuilder::Node(SubcktRec* subckt, const std::string& name)
{
    auto found = m_nodes.find({subckt, name});
    if (found != m_nodes.end())
        return found->second;
    auto* node = gSpcNew<SpiceNodeRec>();
    node->name = gPooled(name);
    node->kind = (name == "0" || m_globals.count(name) != 0) ? kSpiceNodeGlobal : kSpiceNodeLocal;
    auto* link = gSpcNew<SpiceNodeLinkRec>();
    link->node = node;
    // A reference to the list head, so the insertion below updates whichever list was chosen. New
    // nodes go to the front, leaving the list in reverse order of first use.
    SpiceNodeLinkRec*& list = node->kind == kSpiceNodeGlobal ? subckt->globalNodes : subckt->localNodes;
    link->next = list;
    list = link;
    m_nodes[{subckt, name}] = node;
    return node;
}

SpiceParamRec* TReaderBuilder::Param(const std::string& name, const std::string& text)
{
    auto* param = gSpcNew<SpiceParamRec>();
    param->name = gPooled(name);
    param->expression = gPooled(text);
    return param;
}

// listLetter picks the element list and letter goes into the record. They differ for a voltage
// source, which stands in the 'V' list with record letter 'R'.
void TReaderBuilder::Append(SubcktRec* subckt, char listLetter, char letter, const std::string& name,
                            SpiceElementRec* element)
{
    element->letter = letter;
    element->name = gPooled(name);
    element->file = subckt->file != nullptr ? subckt->file : gPooled("top.sp");
    element->line = 1;
    ElementListRec* list = subckt->elementLists;
    while (list != nullptr && list->letter != listLetter)
        list = list->next;
    // The first element of a letter creates its list at the front of the cell's lists. Within a
    // list, elements keep the order in which the test added them.
    if (list == nullptr)
    {
        list = gSpcNew<ElementListRec>();
        list->letter = listLetter;
        list->next = subckt->elementLists;
        subckt->elementLists = list;
    }
    if (list->tail == nullptr)
        list->head = element;
    else
        list->tail->next = element;
    list->tail = element;
    ++list->count;
}

template <class T>
T* TReaderBuilder::NewElement(SubcktRec* subckt, char listLetter, char letter, const std::string& name)
{
    T* element = gSpcNew<T>();
    Append(subckt, listLetter, letter, name, element);
    return element;
}

// The list letter's row sizes the record, so nodes must fit the row's slots. With fewer nodes,
// such as a MOS without bulk, the remaining slots stay as gSpiceNewDevice left them.
SpiceDeviceRec* TReaderBuilder::NewDevice(SubcktRec* subckt, char listLetter, char letter,
                                          const std::string& name, const std::vector<std::string>& nodes,
                                          const std::vector<TParamText>& params,
                                          const std::string& multiplicity)
{
    const DeviceLetterRec& row = gDeviceLetter(listLetter);
    SpiceDeviceRec* device = gSpiceNewDevice(gNodeSlots(row), static_cast<std::uint32_t>(row.params.size()));
    Append(subckt, listLetter, letter, name, device);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        gDeviceNodes(device)[i] = Node(subckt, nodes[i]);
    for (const TParamText& param : params)
    {
        // The slot of the parameter the row keeps under that name, or names so.
        std::size_t slot = 0;
        // A stored name takes the place of the first listed name: where a row has one, a test must
        // use it, and the listed name is not matched.
        while (slot < row.params.size() &&
               param.first != (row.params[slot].storedName != nullptr ? row.params[slot].storedName
                                                                      : row.params[slot].names[0]))
            ++slot;
        // A misspelt parameter in a test stops it here instead of building a device that silently
        // lacks the value.
        if (slot == row.params.size())
            throw std::invalid_argument("no parameter " + param.first + " on a line of " + listLetter);
        gDeviceParams(device)[slot] = Param(param.first, param.second);
    }
    // Empty text means no M parameter at all, which differs from "0", a multiplicity that makes no
    // instance.
    if (!multiplicity.empty())
        device->multiplicity = Param("M", multiplicity);
    return device;
}

// The first call for a name decides its kind and parameters; later calls return that record and
// ignore their arguments. Since Mos and TwoTerminal pass just the name, a model that needs
// parameters must be built before the first device using it.
ModelRec* TReaderBuilder::Model(const std::string& name, char kind, const std::vector<TParamText>& params)
{
    auto found = m_models.find(name);
    if (found != m_models.end())
        return found->second;
    auto* model = gSpcNew<ModelRec>();
    model->name = gPooled(name);
    model->kind = kind;
    for (const TParamText& param : params)
    {
        SpiceParamRec* record = Param(param.first, param.second);
        record->next = model->parameters;
        model->parameters = record;
    }
    model->next = gModelList;
    gModelList = model;
    m_models[name] = model;
    return model;
}

// Also supplies the element definition that flattening needs. The first device of a model fixes
// its terminals: four nodes with "nch" define M_nch as D G S BULK, and a later three-node "nch"
// reuses that definition, so keep one node count per model.
SpiceDeviceRec* TReaderBuilder::Mos(SubcktRec* subckt, const std::string& name,
                                    const std::vector<std::string>& nodes, const std::string& model,
                                    const std::vector<TParamText>& params, const std::string& multiplicity)
{
    SpiceDeviceRec* mos = NewDevice(subckt, 'M', 'M', name, nodes, params, multiplicity);
    mos->model = Model(model);
    const std::string definition = "M_" + model;
    if (gFindElementDefinition(CStringU(definition)) == nullptr)
        gParseElementDefinition(
            CStringU("|| d " + definition + (nodes.size() > 3 ? " D G S BULK ;" : " D G S ;")), false);
    return mos;
}

SpiceDeviceRec* TReaderBuilder::TwoTerminal(SubcktRec* subckt, char letter, const std::string& name,
                                            const std::vector<std::string>& nodes, const std::string& model,
                                            const std::vector<TParamText>& params,
                                            const std::string& multiplicity)
{
    // A 'V' line keeps its own list but is recorded as a resistor, so its definition is "R", or
    // "R_x" with model "x", shared with real resistors.
    const char recordLetter = letter == 'V' ? 'R' : letter;
    SpiceDeviceRec* two = NewDevice(subckt, letter, recordLetter, name, nodes, params, multiplicity);
    if (!model.empty())
        two->model = Model(model);
    const std::string definition =
        model.empty() ? std::string(1, recordLetter) : std::string(1, recordLetter) + "_" + model;
    if (gFindElementDefinition(CStringU(definition)) == nullptr)
        gParseElementDefinition(CStringU("|| d " + definition + " POS NEG ;"), false);
    return two;
}

SpiceDeviceRec* TReaderBuilder::Tline(SubcktRec* subckt, const std::string& name,
                                      const std::vector<std::string>& nodes,
                                      const std::vector<TParamText>& params, const std::string& multiplicity)
{
    SpiceDeviceRec* line = NewDevice(subckt, 'T', 'T', name, nodes, params, multiplicity);
    if (gFindElementDefinition(CStringU("T")) == nullptr)
        gParseElementDefinition(CStringU("|| d T Apos Aneg Bpos Bneg ;"), false);
    return line;
}

// Node and port counts are not compared here, which lets tests build calls with too few or too
// many nodes and leave the error to the flattener. The called cell is linked directly, so it must
// exist first; a recursive pair is made by creating both cells before their calls.
SpiceCallRec* TReaderBuilder::Call(SubcktRec* subckt, const std::string& name,
                                   const std::vector<std::string>& nodes, SubcktRec* called,
                                   const std::string& multiplicity, const std::vector<TParamText>& params)
{
    auto* call = NewElement<SpiceCallRec>(subckt, 'X', 'X', name);
    for (const std::string& nodeName : nodes)
    {
        auto* link = gSpcNew<SpiceNodeLinkRec>();
        link->node = Node(subckt, nodeName);
        if (call->lastNode == nullptr)
            call->firstNode = link;
        else
            call->lastNode->next = link;
        call->lastNode = link;
    }
    call->subckt = called;
    call->caller = subckt;
    if (!multiplicity.empty())
        call->multiplicity = Param("M", multiplicity);
    // Parameters are put at the front, so the call's list runs in reverse of the order given.
    for (const TParamText& param : params)
    {
        SpiceParamRec* record = Param(param.first, param.second);
        record->next = call->params;
        call->params = record;
    }
    return call;
}

// Pass 0 creates the nodes and counts their pins, and pass 1 makes the elements and fills the
// pins, so the order cannot change. An exception in pass 0 leaves pass 1 unrun. The step count
// restarts for each pass.
void gFlattenBoth(SubcktRec* top, NetlistSide side)
{
    gFlattenStepCount = 0;
    gFlattenSubckt(top, 0, side);
    gFlattenStepCount = 0;
    gFlattenSubckt(top, 1, side);
}

namespace
{

// With %g, 2.0 reads "2" and 1e-6 reads "1e-06". Six significant digits are kept, so values that
// differ beyond those look equal in an expectation.
std::string gValueText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

// Gives one text per element: name, nodes in terminal order with "-" for an unconnected one, then
// geometric parameters before the other values, as in "M1 1 2 0 0". Both sides share the classes,
// hence the side filter.
TTexts gDescribeElements(NetlistSide side)
{
    TTexts texts;
    if (gElementClasses == nullptr)
        return texts;
    for (ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        for (auto* e = static_cast<ElementRec*>(cls->members); e != nullptr; e = e->next)
        {
            if (gElementSide(e) != side)
                continue;
            std::string text = e->name;
            for (std::uint32_t i = 0; i < e->terminalCount; ++i)
                text += " " + std::string(e->terminals[i].node != nullptr ? e->terminals[i].node->name : "-");
            if (e->params != nullptr)
            {
                for (const ParamRec* p = e->params->geometric; p != nullptr; p = p->next)
                    text += " " + std::string(p->name) + "=" + gValueText(p->value);
                for (const ParamRec* p = e->params->values; p != nullptr; p = p->next)
                    text += " " + std::string(p->name) + "=" + gValueText(p->value);
            }
            texts.push_back(text);
        }
    }
    // Sorting frees expectations from the order of classes and members, but expected lists must
    // themselves be in byte order.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Gives "name:pins", as in "0:2" for a ground net with two pins. The count is already set after
// pass 0, so this can check that pass alone, when no elements exist yet.
TTexts gDescribeNodes(NetlistSide side)
{
    TTexts texts;
    if (gNodeClasses == nullptr)
        return texts;
    for (ClassRec* cls = gNodeClasses->first; cls != nullptr; cls = cls->next)
    {
        for (auto* n = static_cast<NodeRec*>(cls->members); n != nullptr; n = n->next)
        {
            if (gNodeSide(n) == side)
                texts.push_back(std::string(n->name) + ":" + std::to_string(n->pinCount));
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}
