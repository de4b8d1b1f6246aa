// Builders and a checker for tests of the flat model and of the engine passes above it.
//
// TModelScope gives a test a fresh model (the model's run-start reset, the generator seeded
// with 4660, the root node class) and frees everything the model holds when it ends.
// TCircuitBuilder makes a small circuit in a few lines, the way the flattener does: nodes
// are created and their pins counted first, then elements are created, bound and appended
// to exact-size pin arrays:
//
//     TModelScope model;
//     TCircuitBuilder circuit;
//     circuit.Define("|| d M_N D G S B (D=S) ;");
//     circuit.Device(kSideLayout, "M_N", "M1", {"out", "in", "gnd", "gnd"});
//     circuit.Build();
//     EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
//
// gCheckModel walks every record reachable from the class lists and returns a description
// of each inconsistency it finds: class counts and back pointers, the pin of every bound
// terminal, pin counts and holes, the class-name index.
#pragma once

#include "model/ModelFwd.h"
#include "support/RecordingOutput.h"

#include <string>
#include <vector>

// A fresh model for one test; everything the model holds is freed at the end.
class TModelScope
{
public:
    TModelScope();
    ~TModelScope();
    TModelScope(const TModelScope&) = delete;
    TModelScope& operator=(const TModelScope&) = delete;
};

// A small circuit described device by device and built in the flattener's two passes.
class TCircuitBuilder
{
public:
    // Parses a built-in definition statement ("|| d name terminals... ;").
    ElementDefRec* Define(const char* statement);
    // A device of the named definition on the side, its terminals on the named nodes in
    // terminal order.
    TCircuitBuilder& Device(NetlistSide side, const std::string& definition, const std::string& name,
                            const std::vector<std::string>& nodes);
    // Builds every device described since the last Build. Nodes met for the first time are
    // created; a node must not be shared with an earlier Build.
    void Build();

    ElementRec* Element(NetlistSide side, const std::string& name) const;
    NodeRec* Node(NetlistSide side, const std::string& name) const;

private:
    struct TDevice
    {
        NetlistSide side;
        std::string definition;
        std::string name;
        std::vector<std::string> nodes;
    };
    std::vector<TDevice> m_devices;
};

// Every inconsistency of the model's records, one text each; empty when all is sound.
std::vector<std::string> gCheckModel();

// The lines that the recorded output pieces of one mask form: pieces joined until a flushed
// piece ends the line.
std::vector<std::string> gRecordedLines(const TRecordingOutput& output, int mask);
