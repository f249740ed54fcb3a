// backend/typing.cpp: method typing (which types each method returns) and the
// operand type check of each operator against the operand types its AML opcode
// accepts.
#include "backend/typing.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "driver/messages.h"
#include "backend/codegen.h"
#include "backend/opcodes.h"
#include "backend/walk.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"
#include "frontend/tree.h"

namespace velt {

namespace {


// Operand masks of the required-operand codes 1 to 22 (index 0 unused).
constexpr std::array<uint32_t, RequiredOperandTypeMax + 1> ArgTypeMasks = [] {
    std::array<uint32_t, RequiredOperandTypeMax + 1> Masks{};
    Masks[NeedAnyType] = TypeMaskAnyObject;
    Masks[NeedPackage] = TypeMaskPackage;
    Masks[NeedEvent] = TypeMaskEvent;
    Masks[NeedMutex] = TypeMaskMutex;
    Masks[NeedDdbHandle] = TypeMaskDdbHandle | TypeMaskReference;
    Masks[NeedInteger] = TypeMaskInteger | TypeMaskString | TypeMaskBuffer;
    Masks[NeedString] = TypeMaskInteger | TypeMaskString | TypeMaskBuffer;
    Masks[NeedBuffer] = TypeMaskInteger | TypeMaskString | TypeMaskBuffer;
    Masks[NeedBufferOrString] = TypeMaskInteger | TypeMaskString | TypeMaskBuffer;
    Masks[NeedComputeData] = TypeMaskInteger | TypeMaskString | TypeMaskBuffer;
    Masks[NeedIntegerRef] = TypeMaskInteger;
    Masks[NeedObjectRef] = 0xFFFF;
    Masks[NeedDeviceRef] = TypeMaskDevice | TypeMaskProcessor | TypeMaskThermal;
    Masks[NeedReference] = TypeMaskReference;
    Masks[NeedTargetRef] = TypeMaskAnyObject;
    Masks[NeedFixedTarget] = TypeMaskAnyObject;
    Masks[NeedSimpleTarget] = TypeMaskAnyObject;
    Masks[NeedDataObject] = TypeMaskString | TypeMaskBuffer | TypeMaskPackage | TypeMaskReference;
    Masks[NeedComplexObject] = TypeMaskString | TypeMaskBuffer | TypeMaskPackage;
    Masks[NeedRefOrString] = TypeMaskString | TypeMaskReference;
    Masks[NeedRegionOrBuffer] = TypeMaskBuffer | TypeMaskFieldUnit | TypeMaskRegion;
    Masks[NeedDataRefObject] = TypeMaskData;
    return Masks;
}();
static_assert(ArgTypeMasks[NeedDeviceRef] == 0x1820);
static_assert(ArgTypeMasks[NeedDdbHandle] == 0x14000);
static_assert(ArgTypeMasks[NeedDataObject] == 0x1000E);
static_assert(ArgTypeMasks[NeedRegionOrBuffer] == 0x214);
static_assert(ArgTypeMasks[NeedDataRefObject] == 0x1400F);

const char* OpNameText(const ParseOp* Op) {
    if (NamesOf(Op).ExternalPath) return NamesOf(Op).ExternalPath;
    if (Op->Value.String) return Op->Value.String;
    return "";
}

bool IsOsiName(const char* Name) { return std::strcmp(Name, "\\_OSI") == 0 || std::strcmp(Name, "_OSI") == 0; }

// The Method op a call refers to, or nullptr (External declarations and the
// engine's own methods have none).
ParseOp* CalledMethod(const ParseOp* Call) {
    if (Call->Keyword != PARSEOP_METHODCALL || !Call->NsNode) return nullptr;
    ParseOp* Method = Call->NsNode->Op;
    return Method && Method->Keyword == PARSEOP_METHOD ? Method : nullptr;
}

// A call of the engine's _OSI, which has no Method op and returns a value.
bool IsOsiCall(const ParseOp* Call) {
    if (Call->Keyword != PARSEOP_METHODCALL || (Call->NsNode && Call->NsNode->Op)) return false;
    return IsOsiName(OpNameText(Call)) ||
           (Call->Value.String && NamesOf(Call).ExternalPath && IsOsiName(Call->Value.String));
}

// The value a Return gives back, or nullptr for a Return without one.
ParseOp* ReturnOperand(const ParseOp* Return) {
    ParseOp* Value = Return->Child;
    if (!Value || Value->Keyword == PARSEOP_DEFAULT_ARG || (Value->NodeFlags & NODE_OMITTED_RETURN_VALUE)) {
        return nullptr;
    }
    return Value;
}

// ---------------------------------------------------------------------------
// Method typing.

struct TypingState {
    // The Returns of each method, in tree order.
    decltype(MethodTypingInput::Returns) Returns;
    // Methods whose typing has begun but not ended (cycles of calls).
    std::unordered_set<const ParseOp*> InProgress;
};

AslStatus CollectReturns(ParseOp* Op, uint32_t, void* Context) {
    if (Op->Keyword == PARSEOP_RETURN && NamesOf(Op).LinkedOp && NamesOf(Op).LinkedOp->Keyword == PARSEOP_METHOD) {
        static_cast<TypingState*>(Context)->Returns[NamesOf(Op).LinkedOp].push_back(Op);
    }
    return AE_OK;
}

// Types Start. A Return operand that calls a method not typed yet types that
// method first; an explicit stack keeps long call chains off the C++ stack,
// and a method already being typed (a cycle) is taken as not typed.
void TypeOneMethod(ParseOp* Start, TypingState& State) {
    struct Frame {
        ParseOp* Method;
        size_t NextReturn;
    };
    std::vector<Frame> Stack{{Start, 0}};
    State.InProgress.insert(Start);
    while (!Stack.empty()) {
        Frame& Top = Stack.back();
        auto Found = State.Returns.find(Top.Method);
        size_t Count = Found == State.Returns.end() ? 0 : Found->second.size();
        if (Top.NextReturn == Count) {
            Top.Method->NodeFlags |= NODE_METHOD_TYPED;
            State.InProgress.erase(Top.Method);
            Stack.pop_back();
            continue;
        }
        ParseOp* Value = ReturnOperand(Found->second[Top.NextReturn]);
        if (Value) {
            ParseOp* Callee = CalledMethod(Value);
            if (Callee && !(Callee->NodeFlags & NODE_METHOD_TYPED) && !State.InProgress.count(Callee)) {
                State.InProgress.insert(Callee);
                Stack.push_back({Callee, 0});  // Top is not used past this point
                continue;
            }
            Top.Method->TypeMask |= SemOperandType(Value);
        }
        ++Top.NextReturn;
    }
}

// ---------------------------------------------------------------------------
// Operand type check.

// "Called method returns no value" and its companions for a call whose
// result must have one of the types in Required.
void CheckMethodReturn(const ParseOp* Call, const char* OperatorName, uint32_t Required) {
    const ParseOp* Method = CalledMethod(Call);
    if (!Method) return;
    if (Method->NodeFlags & NODE_METHOD_NO_RETVAL) {
        ReportAtNode(LevelError, Msg::CalledNoReturnValue, Call, OpNameText(Call));
    } else if (Method->NodeFlags & NODE_METHOD_SOME_NO_RETVAL) {
        ReportAtNode(LevelWarning, Msg::CalledSomeNoReturnValue, Call, OpNameText(Call));
    } else if (Method->TypeMask != 0 && (Method->TypeMask & Required) == 0) {
        std::string Text = "Method returns [" + SemTypeMaskNames(Method->TypeMask) + "], " + OperatorName +
                           " operator requires [" + SemTypeMaskNames(Required) + "]";
        ReportAtNode(LevelError, Msg::InvalidType, Call, Text.c_str());
    }
}

// The required operand codes of an opcode in operand order; returns the count.
uint32_t RequiredOperands(uint32_t Packed, std::array<uint8_t, ArgTypeMaxCount>& Codes) {
    uint32_t Count = 0;
    for (; GetArgType(Packed) != 0 && Count < ArgTypeMaxCount; Packed = NextArgType(Packed)) {
        Codes[Count++] = GetArgType(Packed);
    }
    // The catalog keeps the last operand in the low bits.
    for (uint32_t I = 0; I < Count / 2; ++I) std::swap(Codes[I], Codes[Count - 1 - I]);
    return Count;
}

bool IsResourceTag(const ParseOp* Op) {
    return Op->NsNode && (Op->NsNode->Type == TypeResourceDesc || Op->NsNode->Type == TypeResourceField);
}

// The catalog row of a real AML opcode, or nullptr for the compiler's own codes.
const OpcodeInfo* RealOpcodeInfo(uint16_t AmlCode) {
    if (AmlCode > 0xFF && (AmlCode >> 8) != AML_EXTENDED_OP_PREFIX) return nullptr;
    const OpcodeInfo* Info = PsGetOpcodeInfo(AmlCode);
    OpcodeClass Class = Info->Class;
    if (Class == OpcodeClass::Unknown || Class == OpcodeClass::Ascii || Class == OpcodeClass::Prefix) return nullptr;
    return Info;
}

}  // namespace

uint32_t SemObjectTypeMask(uint32_t ObjectType) {
    switch (ObjectType) {
        case TypeAny:
            return TypeMaskAnyObject;
        case TypeInteger:
            return TypeMaskInteger | TypeMaskString | TypeMaskBuffer | TypeMaskDdbHandle;
        case TypeString:
        case TypeBuffer:
            return TypeMaskInteger | TypeMaskString | TypeMaskBuffer;
        case TypePackage:
            return TypeMaskPackage;
        case TypeFieldUnit:
        case TypeRegionField:
        case TypeBankField:
        case TypeIndexField:
            return TypeMaskInteger | TypeMaskString | TypeMaskBuffer | TypeMaskFieldUnit;
        case TypeDevice:
        case TypeEvent:
        case TypeMethod:
        case TypeMutex:
        case TypeRegion:
        case TypePower:
        case TypeProcessor:
        case TypeThermal:
        case TypeDebugObject:
            return 1u << (ObjectType - 1);
        case TypeBufferField:
            return TypeMaskInteger | TypeMaskString | TypeMaskBuffer | TypeMaskBufferField;
        case TypeDdbHandle:
            return TypeMaskInteger | TypeMaskDdbHandle;
        case TypeAlias:
            return TypeMaskInteger;
        case TypeResourceDesc:
        case TypeResourceField:
            return TypeMaskReference;
        default:
            std::printf("Unhandled encoded type: %X\n", ObjectType);
            return 0;
    }
}

uint32_t SemArgTypeMask(uint32_t RequiredOperandCode) {
    if (RequiredOperandCode == 0 || RequiredOperandCode > RequiredOperandTypeMax) return TypeMaskAnyObject;
    return ArgTypeMasks[RequiredOperandCode];
}

std::string SemTypeMaskNames(uint32_t Mask) {
    if (Mask == 0) return "NoReturnValue";
    std::string Names;
    auto Add = [&Names](const char* Name) {
        if (!Names.empty()) Names += '|';
        Names += Name;
    };
    for (uint32_t Type = 1; Type <= 16; ++Type) {
        if (Mask & (1u << (Type - 1))) Add(UtGetTypeName(Type));
    }
    if (Mask & TypeMaskReference) Add("Reference");
    if (Mask & TypeMaskResource) Add("Resource");
    return Names;
}

uint32_t SemOperandType(const ParseOp* Op) {
    bool IsCall = Op->Keyword == PARSEOP_METHODCALL;
    if (!IsCall && Op->Keyword != PARSEOP_NAMESEG && Op->Keyword != PARSEOP_NAMESTRING) return Op->TypeMask;

    const NamespaceNode* Node = Op->NsNode;
    if (!Node) {
        DebugPrint(0, "No attached Nsnode: [%s] at line %u name [%s], ignoring typecheck\n",
                   ParseOpShortName(Op->Keyword), PositionOf(Op).LineNumber, OpNameText(Op));
        return SemTypeUnknown;
    }
    uint32_t Mask = SemObjectTypeMask(Node->Type);
    if (Mask == 0) {
        // Reported once here; the operand is then left unchecked rather than
        // reported a second time as a type mismatch.
        ReportAtNode(LevelError, Msg::InternalError, Op, "could not map type");
        return SemTypeUnknown;
    }
    if (!IsCall) return Mask | TypeMaskReference;

    const ParseOp* Method = Node->Op;
    if (!Method) {
        if (IsOsiCall(Op)) return TypeMaskString;
        ReportAtNode(LevelError, Msg::InternalError, Op, "null Op pointer");
        return SemTypeUnknown;
    }
    return (Method->NodeFlags & NODE_METHOD_TYPED) ? Method->TypeMask : SemTypeNotTyped;
}

AslStatus SemTypeMethods(ParseOp* Op, uint32_t, void* Context) {
    if (Op->Keyword == PARSEOP_METHOD && !(Op->NodeFlags & NODE_METHOD_TYPED)) {
        TypeOneMethod(Op, *static_cast<TypingState*>(Context));
    }
    return AE_OK;
}

void SemDetermineMethodTypes(ParseOp* Root, MethodTypingInput* Gathered) {
    if (!Root) return;
    TypingState State;
    if (Gathered && Gathered->Complete) {
        State.Returns = std::move(Gathered->Returns);
        for (ParseOp* Method : Gathered->Methods) (void)SemTypeMethods(Method, 0, &State);
        return;
    }
    (void)WalkParseTree(Root, AslWalkVisitDownward, CollectReturns, nullptr, &State);
    (void)WalkParseTree(Root, AslWalkVisitUpward, nullptr, SemTypeMethods, &State);
}

AslStatus SemCheckOperands(ParseOp* Op, uint32_t, void*) {
    const OpcodeInfo* Info = RealOpcodeInfo(Op->AmlCode);
    if (!Info) return AE_OK;

    ParseOp* First = Op->Child;
    switch (Op->AmlCode) {
        case AML_IF_OP:
        case AML_WHILE_OP:
        case AML_RETURN_OP:
            if (First && First->Keyword == PARSEOP_METHODCALL && !IsOsiCall(First)) {
                uint32_t Required = Op->AmlCode == AML_RETURN_OP ? TypeMaskAnyObject
                                                                 : TypeMaskInteger | TypeMaskString | TypeMaskBuffer;
                CheckMethodReturn(First, Info->Name, Required);
            }
            return AE_OK;
        case AML_BUFFER_OP:
        case AML_PACKAGE_OP:
        case AML_PACKAGE_VAR_OP:
            return AE_OK;
        default:
            break;
    }
    switch (Info->Class) {
        case OpcodeClass::Execute:
        case OpcodeClass::Create:
        case OpcodeClass::Control:
        case OpcodeClass::ReturnValue:
            break;
        default:
            return AE_OK;
    }
    if (Info->RequiredOperandTypes == 0 || Info->RequiredOperandTypes == NoOperandList) return AE_OK;

    std::array<uint8_t, ArgTypeMaxCount> Codes{};
    uint32_t Count = RequiredOperands(Info->RequiredOperandTypes, Codes);
    ParseOp* Arg = First;
    for (uint32_t I = 0; I < Count && Arg; ++I, Arg = Arg->Next) {
        uint32_t Type = SemOperandType(Arg);
        if (Type == SemTypeUnknown) continue;
        uint32_t Required = SemArgTypeMask(Codes[I]);

        if (Codes[I] == NeedTargetRef) {
            if (Arg->Keyword == PARSEOP_INTEGER) {
                ReportAtNode(LevelError, IsResourceTag(Arg) ? Msg::ResourceFieldTarget : Msg::InvalidType, Arg, nullptr);
                continue;
            }
            if (Arg->Keyword != PARSEOP_DEREFOF && Arg->Keyword != PARSEOP_METHODCALL) continue;
        }
        if (Arg->Keyword == PARSEOP_METHODCALL) {
            if (IsOsiCall(Arg)) return AE_OK;
            CheckMethodReturn(Arg, Info->Name, Required);
            continue;
        }
        if ((Type & Required) == 0) {
            std::string Text = "[";
            Text += SemTypeMaskNames(Type);
            Text += "] found, ";
            Text += Info->Name;
            Text += " operator requires [";
            Text += SemTypeMaskNames(Required);
            Text += "]";
            ReportAtNode(LevelError, Msg::InvalidType, Arg, Text.c_str());
        }
    }
    return AE_OK;
}

namespace {

struct CarriedChecks {
    AslWalkCallback Visit;
    DeferredReports Held;
    bool Lengths = false;
    DeferredReports LengthReports;
};

// The finishing package-length step of a node, its reports held apart.
void SizeCarried(ParseOp* Op, uint32_t Level, CarriedChecks* Carried) {
    Carried->LengthReports.Collect(true);
    (void)LenSizeWalk(Op, Level, nullptr);
    Carried->LengthReports.Collect(false);
}

// The carried checks on the way down; the operand check of a node without
// children here too, as a post-order walk would reach it now. With the
// lengths carried, the node's subtree length is cleared before any child adds
// to it, and a node without children is sized after its operand check.
AslStatus CarriedThenLeafDescending(ParseOp* Op, uint32_t Level, void* Context) {
    auto* Carried = static_cast<CarriedChecks*>(Context);
    Carried->Held.Collect(true);
    (void)Carried->Visit(Op, Level, nullptr);
    Carried->Held.Collect(false);
    if (Carried->Lengths) Op->SubtreeLength = 0;
    if (Op->Child) return AE_OK;
    (void)SemCheckOperands(Op, Level, nullptr);
    if (Carried->Lengths) SizeCarried(Op, Level, Carried);
    return AE_OK;
}

// The operand check on the way up, then the node's package length: the
// checks read no lengths, and sizing the operands first changes none of the
// names and types they read (an internalized name keeps its text in its
// external path).
AslStatus CheckThenSizeAscending(ParseOp* Op, uint32_t Level, void* Context) {
    auto* Carried = static_cast<CarriedChecks*>(Context);
    (void)SemCheckOperands(Op, Level, nullptr);
    if (Carried->Lengths) SizeCarried(Op, Level, Carried);
    return AE_OK;
}

}  // namespace

bool SemCheckOperandTypes(ParseOp* Root, AslWalkCallback Carried, bool FinishLengths) {
    if (!Root) return false;
    if (!Carried) {
        (void)WalkParseTree(Root, AslWalkVisitUpward, nullptr, SemCheckOperands, nullptr);
        return false;
    }
    // The tree walk of both phases does nothing without a finished tree.
    if (!ParseTreeRoot) return false;
    CarriedChecks State{Carried, {}, FinishLengths, {}};
    (void)BackendWalkInline<WalkOrder::Both>(
        Root, [&State](ParseOp* Op, uint32_t Level) { return CarriedThenLeafDescending(Op, Level, &State); },
        [&State](ParseOp* Op, uint32_t Level) { return CheckThenSizeAscending(Op, Level, &State); });
    State.Held.Log();
    State.LengthReports.Log();
    return FinishLengths;
}

}  // namespace velt
