// backend/nsreport.cpp: the namespace report, written from the namespace the
// compiler built and the parse ops that declared its names.
#include "backend/nsreport.h"

#include <string>

#include "backend/opcodes.h"
#include "driver/files.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"

namespace velt {

namespace {

// Prints the namespace as text in two walks from the root, one with a numbered line per node and
// one with a full path per node. A node's line ends with a value or size, taken first from the
// object attached to the node and otherwise from its parse op. The parse op route climbs to the
// declaring operator, steps down to its value operand and prints only what it can read there as a
// literal. Output goes through PrintToFile to FileNamespace, and neither the tree nor the
// namespace is changed.
void PrintValue64(uint64_t Value) {
    PrintToFile(FileNamespace, "       [Initial Value   0x%8.8X%8.8X]", static_cast<uint32_t>(Value >> 32),
                static_cast<uint32_t>(Value));
}

// A null text prints as an empty pair of quotes, so it never reaches %s.
void PrintStringValue(const char* Text) {
    PrintToFile(FileNamespace, "        [Initial Value   \"%s\"]", Text ? Text : "");
}

// The operator that declared a node: the op the namespace points at, or its
// parent when the namespace points at the name operand of that operator.
const ParseOp* Declaration(const ParseOp* Op, bool (*Matches)(const ParseOp*)) {
    // Op must not be null. The op itself is tried before its parent, and a null result makes the
    // callers leave the detail out.
    if (Matches(Op)) return Op;
    if (Op->Parent && Matches(Op->Parent)) return Op->Parent;
    return nullptr;
}

bool IsName(const ParseOp* Op) { return Op->Keyword == PARSEOP_NAME || Op->AmlCode == AML_NAME_OP; }

bool IsMethod(const ParseOp* Op) { return Op->AmlCode == AML_METHOD_OP; }

bool IsBufferFieldCreator(const ParseOp* Op) { return IsCreateFieldOpcode(Op->AmlCode); }

// The value operand of a Name.
const ParseOp* NameValue(const ParseOp* Op) {
    const ParseOp* Name = Declaration(Op, IsName);
    // The first child is the declared name and its sibling is the value: for Name (ABCD, 5) this
    // returns the node for 5. A Name without children gives null.
    return Name && Name->Child ? Name->Child->Next : nullptr;
}

// An integer literal operand and its value.
bool LiteralValue(const ParseOp* Op, uint64_t* Value) {
    // Null is accepted, so callers can pass on a missing operand without testing it. *Value is
    // written only when the result is true.
    if (!Op) return false;
    // Keywords are tried before opcodes because the value of Ones depends on the integer width and
    // is worked out here, not read from the node.
    switch (Op->Keyword) {
        case PARSEOP_ZERO:
            *Value = 0;
            return true;
        case PARSEOP_ONE:
            *Value = 1;
            return true;
        case PARSEOP_ONES:
            *Value = IntegerByteWidth == 4 ? 0xFFFFFFFFull : ~0ull;
            return true;
        default:
            break;
    }
    switch (Op->AmlCode) {
        case AML_ZERO_OP:
        case AML_ONE_OP:
        case AML_BYTECONST_OP:
        case AML_WORDCONST_OP:
        case AML_DWORDCONST_OP:
        case AML_QWORDCONST_OP:
        case RawByte:
        case RawWord:
        case RawDword:
        case RawQword:
            *Value = Op->Value.Integer;
            return true;
        default:
            return false;
    }
}

// Node->Op must not be null; ReportOneNode checks it. When an operand is missing or is no literal,
// the case prints nothing and the line ends after the type name.
void PrintObjectDetails(const NamespaceNode* Node) {
    const ParseOp* Op = Node->Op;
    switch (Node->Type) {
        case TypeInteger: {
            const ParseOp* Value = NameValue(Op);
            uint64_t Integer;
            if (LiteralValue(Value, &Integer)) PrintValue64(Integer);
            break;
        }
        case TypeString: {
            const ParseOp* Value = NameValue(Op);
            if (Value && Value->AmlCode == AML_STRING_OP) PrintStringValue(Value->Value.String);
            break;
        }
        case TypeBuffer: {
            const ParseOp* Value = NameValue(Op);
            uint64_t Length;
            // The first child of a Buffer is its length operand. A length computed by an
            // expression is not a literal, so no size is printed for it.
            if (Value && Value->AmlCode == AML_BUFFER_OP && LiteralValue(Value->Child, &Length)) {
                PrintToFile(FileNamespace, "        [Initial Length  0x%.2X bytes]", static_cast<uint32_t>(Length));
            }
            break;
        }
        case TypePackage: {
            const ParseOp* Value = NameValue(Op);
            const ParseOp* Count = Value ? Value->Child : nullptr;
            // The element count is the first child of the package and is shown only when it is a
            // byte constant, prefixed or bare.
            if (Count && (Count->AmlCode == AML_BYTECONST_OP || Count->AmlCode == RawByte)) {
                PrintToFile(FileNamespace, "       [Initial Length  0x%.2X elements]",
                            static_cast<uint32_t>(Count->Value.Integer));
            }
            break;
        }
        case TypeMethod:
            if (const ParseOp* Method = Declaration(Op, IsMethod)) {
                PrintToFile(FileNamespace, "        [Code Length     0x%.4X bytes]", Method->SubtreeLength);
            }
            break;
        case TypeBufferField:
            if (const ParseOp* Creator = Declaration(Op, IsBufferFieldCreator)) {
                // This text stays for a creator whose opcode is not one of the five fixed widths
                // below.
                const char* Text = "   [Arbitrary Bit Field]";
                switch (Creator->AmlCode) {
                    case AML_CREATEBITFIELD_OP: Text = "   [BIT   ( 1 bit)]"; break;
                    case AML_CREATEBYTEFIELD_OP: Text = "   [BYTE  ( 8 bit)]"; break;
                    case AML_CREATEWORDFIELD_OP: Text = "   [WORD  (16 bit)]"; break;
                    case AML_CREATEDWORDFIELD_OP: Text = "   [DWORD (32 bit)]"; break;
                    case AML_CREATEQWORDFIELD_OP: Text = "   [QWORD (64 bit)]"; break;
                    default: break;
                }
                PrintToFile(FileNamespace, "%s", Text);
            }
            break;
        case TypeRegionField:
            // The bit length sits in the op's first child and the offset in the op's own AuxValue,
            // so without a child neither is printed.
            if (Op->Child) {
                PrintToFile(FileNamespace, "   [Offset 0x%04X   Length 0x%04X bits]", Op->AuxValue,
                            static_cast<uint32_t>(Op->Child->Value.Integer));
            }
            break;
        case TypeResourceDesc:
            PrintToFile(FileNamespace, "  [Desc Offset     0x%.4X Bytes]", Node->Value);
            break;
        case TypeResourceField:
            // Node->Value counts bits here, and the division drops a remainder: 0x14 bits is shown
            // as 0x0002 bytes.
            PrintToFile(FileNamespace, "   [Field Offset    0x%.4X Bits 0x%.4X Bytes] ", Node->Value, Node->Value / 8);
            PrintToFile(FileNamespace, "%s", (Node->Flags & NodeReferenced) ? "Referenced" : "Name not referenced");
            break;
        default:
            break;
    }
}

// The value of an object the namespace was created with (the predefined
// names carry one and have no declaring op).
bool PrintEngineObject(const NamespaceNode* Node) {
    const OperandObject* Object = Node->Object;
    // Aliases are turned away before their Object is looked at. The record kind is then checked
    // before Object->Type is read, because only an operand record has the fields used below.
    if (Node->Type == TypeAlias || Node->Type == TypeMethodAlias) return false;
    if (UtGetDescriptorType(Object) != RecordKindOperand) return false;
    switch (Object->Type) {
        case TypeInteger:
            PrintValue64(Object->Integer.Value);
            return true;
        case TypeString:
            PrintStringValue(Object->String.Text);
            return true;
        default:
            return false;
    }
}

// Returns AE_OK for any node, so a node without details does not end the walk.
AslStatus ReportOneNode(NamespaceNode* Node, uint32_t Level, void* Context, void**) {
    uint32_t* Count = static_cast<uint32_t*>(Context);
    ++*Count;
    // The empty string padded to Level * 3 columns makes the indent, six spaces at level 2. The
    // %4.4s takes exactly four characters of the name.
    PrintToFile(FileNamespace, "%5u  [%u]  %*s %4.4s - %s", *Count, Level, static_cast<int>(Level * 3), "",
                NsNameText(Node->Name), UtGetTypeName(Node->Type));
    // The attached object wins. The parse op is consulted only when the object printed nothing, so
    // a line never shows two values.
    if (!PrintEngineObject(Node) && Node->Op) PrintObjectDetails(Node);
    PrintToFile(FileNamespace, "\n");
    return AE_OK;
}

AslStatus ReportOnePath(NamespaceNode* Node, uint32_t, void*, void**) {
    PrintToFile(FileNamespace, "%s\n", NsGetExternalPathname(Node).c_str());
    return AE_OK;
}

}  // namespace

void NsWriteNamespaceFile() {
    // Both the option and an open file are needed; otherwise nothing is written, headings
    // included.
    if (!Settings.NamespaceOutput || !FileTable[FileNamespace].Handle) return;
    PrintToFile(FileNamespace, "Contents of ACPI Namespace\n\n");
    PrintToFile(FileNamespace, "Count  Depth    Name - Type\n\n");
    // Shared by the calls of the first walk through Context and raised before printing, so the
    // first node is number 1.
    uint32_t Count = 0;
    // Without a root the headings still appear, with nothing under them. The status is dropped
    // because the callback has no failing path.
    if (RootNode) (void)NsWalkNamespace(NsRootMarker, 0, ReportOneNode, &Count);
    PrintToFile(FileNamespace, "\nNamespace pathnames\n\n");
    if (RootNode) (void)NsWalkNamespace(NsRootMarker, 0, ReportOnePath, nullptr);
}

}  // namespace velt
