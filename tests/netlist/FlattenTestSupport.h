// Support for the flattener's tests: the reader's records of a small netlist built in a few
// lines, without the reader, and the flat model they give described as text.
//
//     TFlattenScope scope;                       // fresh model, reader pool and options
//     TReaderBuilder netlist;
//     SubcktRec* inv = netlist.Subckt("inv", {"a", "y"});
//     netlist.Mos(inv, "1", {"y", "a", "vss", "vss"}, "nch");
//     netlist.Call(netlist.Root(), "1", {"in", "out"}, inv);
//     gFlattenBoth(netlist.Root(), kSideLayout);
//     EXPECT_EQ(gDescribeElements(kSideLayout), (TTexts{"M1(X1) out in vss(X1/) vss(X1/)"}));
//
// Node kinds follow the reader: a name among the subcircuit's ports is a port, "0" and the
// names given to Global are global nodes, every other name is local to its subcircuit.
// Definitions that a line needs ("M_nch" with or without bulk, "R", "C_cmod" ...) are made
// when missing, as the element parser would make them.
#pragma once

#include "context/RunState.h"
#include "model/ModelFwd.h"
#include "netlist/SpiceRecords.h"
#include "support/RecordingOutput.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using TTexts = std::vector<std::string>;

// A name=value parameter as the reader keeps it.
using TParamText = std::pair<std::string, std::string>;

// A fresh flat model, empty reader records and pool, the options and the reader's globals
// as a run starts them, recorded output; everything is freed and restored at the end.
class TFlattenScope
{
public:
    TFlattenScope();
    ~TFlattenScope();
    TFlattenScope(const TFlattenScope&) = delete;
    TFlattenScope& operator=(const TFlattenScope&) = delete;

    std::vector<std::string> Warnings() const { return output.Texts(TDelivery::kWarning); }
    std::vector<std::string> Errors() const { return output.Texts(TDelivery::kError); }

    TRecordingOutputScope output;

private:
    EngineOptions m_options;
};

class TReaderBuilder
{
public:
    TReaderBuilder();

    // The root subcircuit (made on first use, becomes gRootSubckt).
    SubcktRec* Root();
    // A subcircuit with its formal ports, filed in gSubcktMap.
    SubcktRec* Subckt(const std::string& name, const std::vector<std::string>& ports);
    // Makes names global nodes in every subcircuit built afterwards.
    void Global(const std::string& name) { m_globals.insert(name); }
    // The node of a name in a subcircuit (made on first use).
    SpiceNodeRec* Node(SubcktRec* subckt, const std::string& name);

    // Element lines, appended to the subcircuit's list of their letter. An empty multiplicity
    // text means none; params are the line's named parameters (MOSFET: L W AD AS PD PS NRD
    // NRS NRG NRB).
    SpiceDeviceRec* Mos(SubcktRec* subckt, const std::string& name, const std::vector<std::string>& nodes,
                        const std::string& model, const std::vector<TParamText>& params = {},
                        const std::string& multiplicity = "");
    // C or R (letter), or a zero-volt source in the V list (letter 'V', made as 'R').
    // params: value, L, W.
    SpiceDeviceRec* TwoTerminal(SubcktRec* subckt, char letter, const std::string& name,
                                const std::vector<std::string>& nodes, const std::string& model,
                                const std::vector<TParamText>& params = {},
                                const std::string& multiplicity = "");
    // T line with params Z0 TD F NL.
    SpiceDeviceRec* Tline(SubcktRec* subckt, const std::string& name, const std::vector<std::string>& nodes,
                          const std::vector<TParamText>& params = {}, const std::string& multiplicity = "");
    // A call of subckt (which may be an undefined, empty one); params newest last here, kept
    // newest first as the reader does.
    SpiceCallRec* Call(SubcktRec* subckt, const std::string& name, const std::vector<std::string>& nodes,
                       SubcktRec* called, const std::string& multiplicity = "",
                       const std::vector<TParamText>& params = {});
    // A model with R or C parameters.
    ModelRec* Model(const std::string& name, char kind = '?', const std::vector<TParamText>& params = {});

private:
    // Fills the element's letter, name and place and appends it to the list of listLetter.
    void Append(SubcktRec* subckt, char listLetter, char letter, const std::string& name,
                SpiceElementRec* element);
    template <class T>
    T* NewElement(SubcktRec* subckt, char listLetter, char letter, const std::string& name);
    // A device line of the row of listLetter with its nodes, parameters (by the names the row
    // keeps them under) and multiplicity.
    SpiceDeviceRec* NewDevice(SubcktRec* subckt, char listLetter, char letter, const std::string& name,
                              const std::vector<std::string>& nodes, const std::vector<TParamText>& params,
                              const std::string& multiplicity);
    SpiceParamRec* Param(const std::string& name, const std::string& text);

    std::set<std::string> m_globals;
    std::map<std::pair<SubcktRec*, std::string>, SpiceNodeRec*> m_nodes;
    std::map<std::string, ModelRec*> m_models;
};

// Flattens the top circuit in pass 0 and then pass 1, the step count reset before each.
void gFlattenBoth(SubcktRec* top, NetlistSide side);

// The elements of a side, one text each, sorted: the name, then each terminal's node name
// (or "-" when unbound), then each parameter "NAME=value" with the value printed by %g.
TTexts gDescribeElements(NetlistSide side);
// The nodes of a side, sorted: "name:pinCount".
TTexts gDescribeNodes(NetlistSide side);
