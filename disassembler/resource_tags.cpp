// disassembler/resource_tags.cpp: descriptor names and symbolic resource-tag
// references. A Create...Field or Index that reaches into a named resource
// template by a constant offset is printed with a path through a generated
// descriptor name and the resource tag at that offset (\_SB.PCI0._Y00._MIN),
// which the compiler turns back into the same offset. A descriptor that gets
// a name may then also be one the compiler only accepts with a name (an
// all-zero range that firmware fills in at run time).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "disassembler/emit.h"
#include "disassembler/resource.h"
#include "disassembler/resource_internal.h"
#include "disassembler/tablestate.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "engine/parser.h"
#include "engine/resource_catalog.h"
#include "engine/resources.h"
#include "engine/tables.h"

namespace velt {

namespace {

using DescriptorEntry = DmDescriptorEntry;
using TemplateRecord = DmTemplateRecord;
using Candidate = DmTagCandidate;

// A Create...Field or Index op whose source is a name and whose offset a
// constant is a candidate the tag references look at once every template of
// the tree is known.

// A constant offset operand waiting to be rewritten as a tag path.
struct PendingReference {
    ParseOp* IndexOp = nullptr;
    TemplateRecord* Template = nullptr;
    uint32_t Descriptor = 0;
    const char* Tag = nullptr;
};


// Generated names: "_" + letter + two hex digits; 256 numbers per letter,
// letters in the order Y, Z, J, K, X and then again from Y. One counter for
// the whole run (tablestate.h).
uint32_t& NextGeneratedName = AdRun.NextGeneratedName;

// The vendor data of a GPIO or serial-bus descriptor carries a tag when the
// descriptor has any.
const char* VendorTag(uint32_t VendorOffset, uint32_t VendorLength, uint32_t Bit) {
    return VendorLength != 0 && Bit == 8 * VendorOffset ? "_VEN" : nullptr;
}

}  // namespace

void DmNextDescriptorName(char* Name) {
    static constexpr char Letters[] = {'Y', 'Z', 'J', 'K', 'X'};
    uint32_t Number = NextGeneratedName++;
    char Letter = Letters[(Number / 256) % std::size(Letters)];
    std::snprintf(Name, 5, "_%c%02X", Letter, Number % 256);
}

const char* DmGetResourceTag(const uint8_t* B, uint32_t Length, uint8_t ResourceIndex, uint32_t Bit) {
    if (const char* Tag = RsTagAt(B, Length, ResourceIndex, Bit)) return Tag;
    // The vendor data, found through the descriptor's own offsets.
    switch (ResourceIndex) {
        case RsIndex::Gpio:  // GPIO
            return B[4] <= 1 ? VendorTag(ReadU16Le(B + 19), ReadU16Le(B + 21), Bit) : nullptr;
        case ResourceIndexSerialBus: {
            const RsSerialBus* Bus = RsSerialBusOf(B[5]);
            uint32_t End = 12u + ReadU16Le(B + 10);
            return Bus != nullptr && End > Bus->Base ? VendorTag(Bus->Base, End - Bus->Base, Bit) : nullptr;
        }
        default: {
            const RsPinLayout* Pin = RsPinLayoutOf(ResourceIndex);
            if (Pin == nullptr || Length < Pin->Fixed) return nullptr;
            return VendorTag(ReadU16Le(B + Pin->VendorAt), ReadU16Le(B + Pin->VendorAt + 2), Bit);
        }
    }
}

const char* DmTemplateDescriptorName(const uint8_t* TemplateBytes, uint32_t Offset) {
    auto Found = AdTable.Templates.find(TemplateBytes);
    if (Found == AdTable.Templates.end()) return nullptr;
    const std::vector<DescriptorEntry>& List = Found->second.Descriptors;
    auto At = std::lower_bound(List.begin(), List.end(), Offset,
                               [](const DescriptorEntry& E, uint32_t Value) { return E.Offset < Value; });
    if (At == List.end() || At->Offset != Offset || At->Name[0] == 0) return nullptr;
    return At->Name;
}

namespace {

// Walk callback of the marking: records one descriptor.
AslStatus RecordDescriptor(const uint8_t*, uint32_t Length, uint32_t Offset, uint8_t ResourceIndex, void* Context) {
    auto* Record = static_cast<TemplateRecord*>(Context);
    DescriptorEntry Entry;
    Entry.Offset = Offset;
    Entry.Length = Length;
    Entry.Index = ResourceIndex;
    Record->Descriptors.push_back(Entry);
    return AE_OK;
}

ParseOp* NameValue(const ParseOp* NameOp) { return NameOp->Value.Arg; }

// The byte list of a Buffer op, or none.
ParseOp* ByteList(const ParseOp* BufferOp) {
    if (BufferOp == nullptr || BufferOp->AmlCode != AML_BUFFER_OP) return nullptr;
    ParseOp* LengthOp = BufferOp->Value.Arg;
    ParseOp* List = LengthOp != nullptr ? LengthOp->Next : nullptr;
    if (List == nullptr || List->AmlCode != AML_BYTELIST_OP || List->Data == nullptr) return nullptr;
    return List;
}

// A constant offset that a tag path gives back unchanged: the compiler writes
// the offset of a tag in the smallest integer encoding (never Zero or One,
// whose opcodes come only from integer optimization), so an offset written
// otherwise stays numeric.
bool ConstantOperand(const ParseOp* Op, uint64_t* Value) {
    uint64_t V = Op->Value.Integer;
    uint16_t Smallest = V <= 0xFF ? AML_BYTECONST_OP
                        : V <= 0xFFFF ? AML_WORDCONST_OP
                        : V <= 0xFFFFFFFFull ? AML_DWORDCONST_OP
                        : AML_QWORDCONST_OP;
    switch (Op->AmlCode) {
        case AML_BYTECONST_OP:
        case AML_WORDCONST_OP:
        case AML_DWORDCONST_OP:
        case AML_QWORDCONST_OP:
            *Value = V;
            return Op->AmlCode == Smallest;
        default:
            return false;
    }
}

bool OpensScope(const ParseOp* Op, const OpcodeInfo* Row) {
    if (Op->NsNode == nullptr) return false;
    if ((Row->Flags & OpFlagNamed) == 0) return false;
    uint8_t Type = Op->NsNode->Type;
    return NsOpensScope(Type == TypeAny ? TypeScope : Type);
}

// The source and constant offset of a Create...Field or Index op, or false.
bool CandidateOperands(const ParseOp* Op, const ParseOp** Source, const ParseOp** IndexOp, uint64_t* Value) {
    *Source = Op->Value.Arg;
    *IndexOp = *Source != nullptr ? (*Source)->Next : nullptr;
    if (*IndexOp == nullptr || (*Source)->AmlCode != AML_NAMEPATH_OP || (*Source)->Value.String == nullptr) {
        return false;
    }
    return ConstantOperand(*IndexOp, Value);
}

// Looks at one candidate: source a name of a template, offset a constant
// that lands on a resource tag.
void DmResourceTagReference(const Candidate& Entry,
                            const std::unordered_map<const NamespaceNode*, TemplateRecord*>& ByNode,
                            std::vector<PendingReference>* Pending) {
    ParseOp* Op = Entry.Op;
    const ParseOp* Source = nullptr;
    const ParseOp* IndexOp = nullptr;
    uint64_t Value = 0;
    if (!CandidateOperands(Op, &Source, &IndexOp, &Value)) return;
    NamespaceNode* Node = nullptr;
    AslStatus Status = NsLookup(Entry.Scope, Source->Value.String, TypeAny, InterpreterMode::Execute,
                                LookupSearchParent | LookupNoScopePush, nullptr, &Node);
    if (AslFailure(Status) || Node == nullptr) return;
    auto Found = ByNode.find(Node);
    if (Found == ByNode.end()) return;
    TemplateRecord* Record = Found->second;

    bool BitIndex = Op->AmlCode == AML_CREATEBITFIELD_OP || Op->AmlCode == AML_CREATEFIELD_OP;
    if (Value >= (BitIndex ? 8ull : 1ull) * Record->Length) return;
    uint32_t Bit = static_cast<uint32_t>(BitIndex ? Value : Value * 8);
    uint32_t Byte = Bit / 8;
    std::vector<DescriptorEntry>& List = Record->Descriptors;
    auto At = std::upper_bound(List.begin(), List.end(), Byte,
                               [](uint32_t Value, const DescriptorEntry& E) { return Value < E.Offset; });
    if (At == List.begin()) return;
    --At;
    if (Byte >= At->Offset + At->Length) return;
    const char* Tag = DmGetResourceTag(Record->Bytes + At->Offset, At->Length, At->Index, Bit - 8 * At->Offset);
    if (Tag == nullptr) return;
    At->Referenced = true;
    Pending->push_back({const_cast<ParseOp*>(IndexOp), Record, static_cast<uint32_t>(At - List.begin()), Tag});
}

// A Name whose value is a resource template (a candidate: one that compiles
// back if its descriptors get names; the final verdict comes after the tag
// references) is recorded with its descriptors.
void MarkTemplate(ParseOp* NameOp) {
    ParseOp* BufferOp = NameValue(NameOp);
    ParseOp* List = ByteList(BufferOp);
    if (List == nullptr || AdTable.Templates.count(List->Data) != 0) return;
    if (DmCheckResourceTemplate(BufferOp, true) != AE_OK) return;
    TemplateRecord Record;
    Record.NameOp = NameOp;
    Record.Bytes = List->Data;
    Record.Length = static_cast<uint32_t>(List->Value.Integer);
    if (AslFailure(UtWalkAmlResources(Record.Bytes, Record.Length, RecordDescriptor, &Record))) return;
    AdTable.Templates.emplace(Record.Bytes, std::move(Record));
}

// The AML name string of Scope's path followed by two more segments; false
// when the path would be too long for one name string.
bool BuildTagPath(const NamespaceNode* Scope, const char* Descriptor, const char* Tag, std::string* Path) {
    std::vector<uint32_t> Segments;
    for (const NamespaceNode* Node = Scope; Node != nullptr && Node != RootNode && Node->Parent != nullptr;
         Node = Node->Parent) {
        Segments.push_back(Node->Name);
        if (Segments.size() > 253) return false;
    }
    Path->clear();
    Path->push_back(static_cast<char>(AML_ROOT_PREFIX));
    if (Segments.empty()) {
        Path->push_back(static_cast<char>(AML_DUAL_NAME_PREFIX));
    } else {
        Path->push_back(static_cast<char>(AML_MULTI_NAME_PREFIX));
        Path->push_back(static_cast<char>(Segments.size() + 2));
    }
    for (auto It = Segments.rbegin(); It != Segments.rend(); ++It) Path->append(NsNameText(*It), 4);
    Path->append(Descriptor, 4);
    Path->append(Tag, 4);
    return true;
}

// One walk finds both the Names that may hold templates and the ops that may
// reach into them; the look-ups of the sources wait until every template is
// known, as a source may be declared after its use. It runs only for a tree
// the cross reference did not mark on its way.
struct MarkScopes {
    std::vector<const ParseOp*> Ops;  // ops whose scope is open
    std::vector<NamespaceNode*> Nodes;  // and the open scopes
};

AslStatus MarkDown(ParseOp* Op, uint32_t, DmWalkInfo* Info) {
    auto* Scopes = static_cast<MarkScopes*>(Info->Context);
    if (DmMayMarkResourceOp(Op->AmlCode) && DmMarksResourceOp(Op)) {
        DmMarkResourceOp(Op, Scopes->Nodes.empty() ? RootNode : Scopes->Nodes.back());
    }
    if (Op->Parent != nullptr && OpensScope(Op, PsGetOpcodeInfo(Op->AmlCode))) {
        Scopes->Ops.push_back(Op);
        Scopes->Nodes.push_back(Op->NsNode);
    }
    return AE_OK;
}

AslStatus MarkUp(ParseOp* Op, uint32_t, DmWalkInfo* Info) {
    auto* Scopes = static_cast<MarkScopes*>(Info->Context);
    if (!Scopes->Ops.empty() && Scopes->Ops.back() == Op) {
        Scopes->Ops.pop_back();
        Scopes->Nodes.pop_back();
    }
    return AE_OK;
}

void MarkWalk(ParseOp* Root) {
    MarkScopes Scopes;
    DmWalkInfo Info;
    Info.Context = &Scopes;
    (void)DmWalkTree(Root, MarkDown, MarkUp, &Info);
}

}  // namespace

void DmMarkResourceTemplates(ParseOp* Root) {
    if (Root == nullptr || Root != AdTable.MarkedRoot) {
        DmMarkResourceBegin();
        if (Root != nullptr) MarkWalk(Root);
    }
    AdTable.MarkedRoot = nullptr;
    for (ParseOp* NameOp : AdTable.BufferNames) MarkTemplate(NameOp);
    AdTable.BufferNames.clear();
}

void DmMarkResourceBegin() {
    AdTable.Templates.clear();
    AdTable.TagPaths.clear();
    AdTable.Candidates.clear();
    AdTable.BufferNames.clear();
    AdTable.MarkedRoot = nullptr;
}

bool DmMarksResourceOp(const ParseOp* Op) {
    if (Op->AmlCode == AML_NAME_OP) return ByteList(NameValue(Op)) != nullptr;
    if (!DmIsFieldCreation(Op->AmlCode)) return false;
    const ParseOp* Source = nullptr;
    const ParseOp* IndexOp = nullptr;
    uint64_t Value = 0;
    return CandidateOperands(Op, &Source, &IndexOp, &Value);
}

void DmMarkResourceOp(ParseOp* Op, NamespaceNode* Scope) {
    if (Op->AmlCode == AML_NAME_OP) {
        AdTable.BufferNames.push_back(Op);
    } else {
        AdTable.Candidates.push_back({Op, Scope});
    }
}

void DmMarkResourceEnd(const ParseOp* Root) { AdTable.MarkedRoot = Root; }

void DmForgetResourceMarks() { AdTable.MarkedRoot = nullptr; }


void DmResetGeneratedNames() { NextGeneratedName = 0; }

void DmResourceTagReferences(ParseOp*) {
    std::vector<Candidate> Found = std::move(AdTable.Candidates);
    AdTable.Candidates.clear();
    if (Settings.NoResourceDisassembly || AdTable.Templates.empty()) return;
    std::unordered_map<const NamespaceNode*, TemplateRecord*> ByNode;
    for (auto& [Bytes, Record] : AdTable.Templates) {
        if (Record.NameOp->NsNode != nullptr) ByNode[Record.NameOp->NsNode] = &Record;
    }
    std::vector<PendingReference> Pending;
    for (const Candidate& Entry : Found) DmResourceTagReference(Entry, ByNode, &Pending);

    // A template keeps its references only when, with names on the referenced
    // descriptors, it still prints as macros that compile to its bytes.
    std::unordered_map<const TemplateRecord*, bool> Verdicts;
    for (const PendingReference& Reference : Pending) {
        TemplateRecord* Record = Reference.Template;
        auto [Entry, Inserted] = Verdicts.emplace(Record, false);
        if (!Inserted) continue;
        Entry->second = DmCheckResourceTemplate(NameValue(Record->NameOp), false, [Record](uint32_t Offset) {
            auto At = std::lower_bound(Record->Descriptors.begin(), Record->Descriptors.end(), Offset,
                                       [](const DescriptorEntry& E, uint32_t Value) { return E.Offset < Value; });
            return At != Record->Descriptors.end() && At->Offset == Offset && At->Referenced;
        }) == AE_OK;
    }
    std::string Path;
    for (const PendingReference& Reference : Pending) {
        TemplateRecord* Record = Reference.Template;
        if (!Verdicts[Record]) continue;
        DescriptorEntry& Descriptor = Record->Descriptors[Reference.Descriptor];
        char Name[5] = {};
        if (Descriptor.Name[0] != 0) {
            std::memcpy(Name, Descriptor.Name, 5);
        } else {
            DmNextDescriptorName(Name);
        }
        if (!BuildTagPath(Record->NameOp->NsNode->Parent, Name, Reference.Tag, &Path)) continue;
        if (Descriptor.Name[0] == 0) std::memcpy(Descriptor.Name, Name, 5);
        AdTable.TagPaths.push_back(Path);
        ParseOp* IndexOp = Reference.IndexOp;
        IndexOp->AmlCode = AML_NAMEPATH_OP;
        IndexOp->Value.String = AdTable.TagPaths.back().data();
    }
}

}  // namespace velt
