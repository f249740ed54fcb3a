// backend/analysis.cpp: method analysis (Locals, Args, return paths,
// reserved names, loops) and the miscellaneous checks.
#include "backend/analysis.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/messages.h"
#include "backend/opcodes.h"
#include "backend/reserved.h"
#include "backend/typing.h"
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


// Checks a resolved parse tree and reports what it finds as diagnostics on the nodes.
// SemAnalyzeMethods owns an AnalysisState and hands it to one walk: SemMethodBegin runs on the way
// down and SemMethodEnd on the way up. Entering a method pushes a MethodRecord, the nodes below
// update the top record, and leaving the method pops and judges it. "Does not continue" flags
// climb from Return nodes on the way up, so they are complete when the method node is left.
// SemMiscellaneousChecks is a separate downward walk without state that looks at each node with
// its neighbours.
inline constexpr uint32_t NodeCompilerMade = 0x20000;

// What is known so far about one open method. The flags follow tree order, not control flow: once
// a store to a Local has been visited, later reads count as initialized, even if the store sits
// inside an If. The array sizes match the counts passed to VariableIndex.
struct MethodRecord {
    uint8_t ArgCount = 0;
    bool LocalInitialized[8] = {};
    bool ArgInitialized[7] = {};
    uint32_t NumReturnNoValue = 0;
    uint32_t NumReturnWithValue = 0;
    ParseOp* Op = nullptr;
};

// Methods is a stack whose back is the innermost open method; an empty stack means the walk is
// outside any method. Gather is borrowed from the caller and may be null.
struct AnalysisState {
    std::vector<MethodRecord> Methods;
    MethodTypingInput* Gather = nullptr;
};

const char* NameOf(const ParseOp* Op) {
    const char* Seg = NamesOf(Op).NameSeg;
    return Seg ? Seg : "";
}

// Tells by keyword alone. Callers that go on to read Value.Integer exclude some of these keywords
// themselves, such as EISAID in the Stall check.
bool IsIntegerKeyword(uint16_t Keyword) {
    switch (Keyword) {
        case PARSEOP_INTEGER:
        case PARSEOP_BYTECONST:
        case PARSEOP_WORDCONST:
        case PARSEOP_DWORDCONST:
        case PARSEOP_QWORDCONST:
        case PARSEOP_ZERO:
        case PARSEOP_ONE:
        case PARSEOP_ONES:
        case PARSEOP_EISAID:
            return true;
        default:
            return false;
    }
}

// The reserved-name type bit of a literal value, or 0 for anything else.
uint8_t LiteralType(const ParseOp* Value) {
    if (IsIntegerKeyword(Value->Keyword)) return ResvInteger;
    switch (Value->Keyword) {
        case PARSEOP_BUFFER:
        case PARSEOP_RESOURCETEMPLATE:
        case PARSEOP_UNICODE:
            return ResvBuffer;
        case PARSEOP_PACKAGE:
        case PARSEOP_VAR_PACKAGE:
            return ResvPackage;
        case PARSEOP_STRING_LITERAL:
            return ResvString;
        default:
            return 0;
    }
}

void CheckObjectType(const ParseOp* Value, const ReservedName& Entry) {
    uint8_t Type = LiteralType(Value);
    if (Type != 0 && (Entry.ReturnTypes & Type)) return;
    char Text[160];
    std::snprintf(Text, sizeof(Text), "found %s, requires %s", CodeKeywordName(Value->Keyword),
                  ResvTypeNames(Entry.ReturnTypes).c_str());
    ReportAtNode(LevelError, Msg::ReservedObjectType, Value, Text);
}

bool IsEventPrefix(const char* Name, char Letter) {
    return Name[0] == '_' && Name[1] == Letter && std::isxdigit(static_cast<unsigned char>(Name[2])) &&
           std::isxdigit(static_cast<unsigned char>(Name[3]));
}

// _Lxx and _Exx of the same GPE in one scope.
void CheckGpeName(const ParseOp* Op) {
    const char* Name = NameOf(Op);
    if (std::strlen(Name) < 4 || !(IsEventPrefix(Name, 'L') || IsEventPrefix(Name, 'E'))) return;
    char Other[5] = {Name[0], Name[1] == 'L' ? 'E' : 'L', Name[2], Name[3], 0};
    for (const ParseOp* Next = Op->Next; Next; Next = Next->Next) {
        if (Next->Keyword != PARSEOP_METHOD && Next->Keyword != PARSEOP_NAME) continue;
        if (NamesOf(Next).NameSeg && std::memcmp(NamesOf(Next).NameSeg, Other, 4) == 0) {
            ReportAtNode(LevelError, Msg::GpeNameConflict, Next, NamesOf(Next).NameSeg);
        }
    }
}

void CheckRegMethod(const ParseOp* Op) {
    if (std::strncmp(NameOf(Op), "_REG", 4) != 0 || !Op->Parent) return;
    for (const ParseOp* Sibling = Op->Parent->Child; Sibling; Sibling = Sibling->Next) {
        if (Sibling->Keyword == PARSEOP_OPERATIONREGION) return;
    }
    ReportAtNode(LevelWarning, Msg::RegNoRegion, Op, nullptr);
}

void CheckReservedName(ParseOp* Op) {
    int Index = ResvLookup(NameOf(Op), Op);
    if (Index == ResvEventName) {
        ReportAtNode(LevelError, Msg::ReservedMustBeMethod, Op, "with zero arguments");
        return;
    }
    if (Index < 0) return;
    const ReservedName& Entry = ResvEntry(Index);
    if (Entry.Arguments & 0x0F) {
        ReportAtNode(LevelError, Msg::ReservedMustBeMethod, Op, "with arguments");
        return;
    }
    if (Entry.ReturnTypes == 0) {
        ReportAtNode(LevelError, Msg::ReservedMustBeMethod, Op, "with zero arguments");
        return;
    }
    const ParseOp* Value = Op->Child ? Op->Child->Next : nullptr;
    if (Value) CheckObjectType(Value, Entry);
}

void CheckReservedMethod(MethodRecord& Method) {
    ParseOp* Op = Method.Op;
    int Index = ResvLookup(NameOf(Op), Op);
    if (Index == ResvEventName) {
        if (Method.ArgCount != 0) {
            char Text[64];
            std::snprintf(Text, sizeof(Text), "%s requires %u", NameOf(Op), 0u);
            ReportAtNode(LevelWarning, Msg::ReservedTooManyArgs, Op, Text);
        }
    } else if (Index >= 0) {
        const ReservedName& Entry = ResvEntry(Index);
        uint32_t Count = Entry.Arguments & 0x0F;
        uint32_t Alternative = Entry.Arguments >> 4;
        if (Method.ArgCount != Count && (Alternative == 0 || Method.ArgCount != Alternative)) {
            char Text[64];
            std::snprintf(Text, sizeof(Text), "%4.4s requires %u", Entry.Name, Count);
            ReportAtNode(LevelWarning, Count > Method.ArgCount ? Msg::ReservedTooFewArgs : Msg::ReservedTooManyArgs, Op, Text);
        }
        bool Required = (Entry.ReturnTypes & ~ResvMayReturnNothing) != 0 && !(Entry.ReturnTypes & ResvMayReturnNothing);
        if (Method.NumReturnNoValue != 0 && Required) {
            char Text[96];
            std::snprintf(Text, sizeof(Text), "%s required for %4.4s", ResvTypeNames(Entry.ReturnTypes).c_str(),
                          Entry.Name);
            ReportAtNode(LevelWarning, Msg::ReservedReturnValue, Op, Text);
        }
    } else {
        return;
    }
    CheckGpeName(Op);
    CheckRegMethod(Op);
}

// A Return inside a reserved method.
void CheckReservedReturn(const ParseOp* Return, const MethodRecord& Method) {
    const ParseOp* MethodOp = Method.Op;
    const char* Name = NameOf(MethodOp);
    if (Name[0] != '_') return;
    int Index = ResvLookup(Name, nullptr);  // reported at the method already
    const ParseOp* Value = Return->Child;
    bool ReturnsZero = !Value || Value->Keyword == PARSEOP_ZERO || Value->Keyword == PARSEOP_DEFAULT_ARG;
    if (Index == ResvEventName) {
        if (!ReturnsZero) ReportAtNode(LevelWarning, Msg::ReservedNoReturnValue, Return, Name);
        return;
    }
    if (Index < 0) return;
    const ReservedName& Entry = ResvEntry(Index);
    if ((Entry.ReturnTypes & ~ResvMayReturnNothing) == 0) {
        if (!ReturnsZero) ReportAtNode(LevelWarning, Msg::ReservedNoReturnValue, Return, Name);
        return;
    }
    if (Value && !(Value->NodeFlags & NODE_OMITTED_RETURN_VALUE) && LiteralType(Value) != 0) {
        CheckObjectType(Value, Entry);
    }
}

// Relies on the keywords of a group having consecutive codes. With Count 8, First + 3 gives 3,
// while First + 8 and First - 1 both give -1; the signed subtraction keeps lower keywords from
// wrapping to large numbers.
int VariableIndex(uint16_t Keyword, uint16_t First, int Count) {
    int Index = static_cast<int>(Keyword) - static_cast<int>(First);
    return Index >= 0 && Index < Count ? Index : -1;
}

// ObjectType may be asked about a variable that holds nothing yet, so such a use is exempt from
// the "not initialized" errors.
bool UnderObjectType(const ParseOp* Op) { return Op->Parent && Op->Parent->Keyword == PARSEOP_OBJECTTYPE; }

// Whether a Local is the object of RefOf or CondRefOf: taking a reference
// reads nothing, and the method the reference goes to may store through it,
// so the Local counts as set from there on.
bool ReferenceTaken(const ParseOp* Op) {
    const ParseOp* Parent = Op->Parent;
    if (Parent == nullptr || Parent->Child != Op) return false;
    return Parent->Keyword == PARSEOP_REFOF || Parent->Keyword == PARSEOP_CONDREFOF;
}

// The search ends at the nearest method, so a While around a method definition does not legitimize
// a Break inside that method.
bool HasEnclosingWhile(const ParseOp* Op) {
    for (const ParseOp* Up = Op->Parent; Up; Up = Up->Parent) {
        if (Up->Keyword == PARSEOP_WHILE) return true;
        if (Up->Keyword == PARSEOP_METHOD) return false;
    }
    return false;
}

// Whether the value an operator yields is consumed. Statements of a method
// body, an Else or the table level, and the statements (not the predicate) of
// an If or While, throw their value away; Increment and Decrement are kept for
// their side effect.
bool ResultIsUsed(const ParseOp* Op) {
    if (Op->Keyword == PARSEOP_INCREMENT || Op->Keyword == PARSEOP_DECREMENT) return true;
    const ParseOp* Parent = Op->Parent;
    if (!Parent) return true;
    switch (Parent->Keyword) {
        case PARSEOP_METHOD:
        case PARSEOP_ELSE:
        case PARSEOP_DEFINITIONBLOCK:
            return false;
        case PARSEOP_IF:
        case PARSEOP_WHILE:
            // The predicate is the first child; later children are statements.
            return Op == Parent->Child;
        default:
            return true;
    }
}

// "Result is not used" for an operator whose value is thrown away: one that
// stores into no target computes nothing that survives.
void CheckUnusedResult(ParseOp* Op) {
    if (Op->AmlCode > 0xFF && (Op->AmlCode >> 8) != AML_EXTENDED_OP_PREFIX) return;
    const OpcodeInfo* Info = PsGetOpcodeInfo(Op->AmlCode);
    if (Info->Class != OpcodeClass::Execute || !(Info->Flags & OpFlagHasReturnValue)) return;
    if (ResultIsUsed(Op)) return;

    if (Op->Keyword == PARSEOP_ACQUIRE || Op->Keyword == PARSEOP_WAIT) {
        // Without looking at the result the caller cannot know the wait timed out.
        const ParseOp* Timeout = Op->Child ? Op->Child->Next : nullptr;
        bool Forever = Timeout &&
                       (Timeout->Keyword == PARSEOP_WORDCONST || Timeout->Keyword == PARSEOP_INTEGER) &&
                       Timeout->Value.Integer >= 0xFFFF;
        if (Timeout && !Forever) ReportAtNode(LevelWarning, Msg::TimeoutMissed, Timeout, nullptr);
    }

    if (Info->Flags & OpFlagHasTarget) {
        const ParseOp* Last = Op->Child;
        const ParseOp* BeforeLast = nullptr;
        while (Last && Last->Next) {
            BeforeLast = Last;
            Last = Last->Next;
        }
        if (!Last || Last->Keyword != PARSEOP_ZERO) return;
        if (Op->AmlCode == AML_DIVIDE_OP && (!BeforeLast || BeforeLast->Keyword != PARSEOP_ZERO)) return;
    } else if (Op->Keyword == PARSEOP_ACQUIRE || Op->Keyword == PARSEOP_LOADTABLE || Op->Keyword == PARSEOP_WAIT) {
        return;
    }
    ReportAtNode(LevelWarning, Msg::ResultNotUsed, Op, ParseOpShortName(Op->Keyword));
}

}  // namespace

void SemCheckIdString(const ParseOp* Op, bool IsHid) {
    if (Op->Keyword != PARSEOP_STRING_LITERAL || !Op->Value.String) return;
    const char* Id = Op->Value.String;
    size_t Length = std::strlen(Id);
    if (Length == 0) {
        ReportAtNode(LevelError, Msg::NullString, Op, nullptr);
        return;
    }
    if (Id[0] == '*') {
        ReportAtNode(LevelError, Msg::LeadingAsterisk, Op, Id);
        return;
    }
    if (!IsHid) return;
    for (size_t I = 0; I < Length; ++I) {
        if (!std::isalnum(static_cast<unsigned char>(Id[I]))) {
            ReportAtNode(LevelError, Msg::Alphanumeric, Op, Id);
            return;
        }
    }
    if (Length != 7 && Length != 8) {
        ReportAtNode(LevelError, Msg::HidLength, Op, Id);
        return;
    }
    size_t Prefix = Length == 7 ? 3 : 4;
    for (size_t I = 0; I < Prefix; ++I) {
        unsigned char C = static_cast<unsigned char>(Id[I]);
        if (Length == 7 ? !std::isupper(C) : !(std::isupper(C) || std::isdigit(C))) {
            ReportAtNode(LevelError, Length == 7 ? Msg::UpperCase : Msg::HidPrefix, Op, Id + I);
            return;
        }
    }
    for (size_t I = Prefix; I < Length; ++I) {
        if (!std::isxdigit(static_cast<unsigned char>(Id[I]))) {
            ReportAtNode(LevelError, Msg::HidSuffix, Op, Id + I);
            return;
        }
    }
}

AslStatus SemMethodBegin(ParseOp* Op, uint32_t, void* Context) {
    AnalysisState& State = *static_cast<AnalysisState*>(Context);
    MethodRecord* Method = State.Methods.empty() ? nullptr : &State.Methods.back();

    if (int Local = VariableIndex(Op->Keyword, PARSEOP_LOCAL0, 8); Local >= 0) {
        if (!Method) {
            ReportAtNode(LevelRemark, Msg::OutsideMethod, Op, nullptr);
            return AE_ERROR;
        }
        // The name is only needed for a diagnostic.
        char Name[16] = "Local0";
        Name[5] = static_cast<char>('0' + Local);
        if ((Op->NodeFlags & NODE_IS_TARGET) || ReferenceTaken(Op)) {
            Method->LocalInitialized[Local] = true;
        } else if (!Method->LocalInitialized[Local] && !UnderObjectType(Op)) {
            ReportAtNode(LevelError, Msg::LocalNotInitialized, Op, Name);
        }
        return AE_OK;
    }
    if (int Arg = VariableIndex(Op->Keyword, PARSEOP_ARG0, 7); Arg >= 0) {
        if (!Method) {
            ReportAtNode(LevelRemark, Msg::OutsideMethod, Op, nullptr);
            return AE_ERROR;
        }
        char Name[16] = "Arg0";
        Name[3] = static_cast<char>('0' + Arg);
        if (Op->NodeFlags & NODE_IS_TARGET) {
            Method->ArgInitialized[Arg] = true;
        } else if (!Method->ArgInitialized[Arg] && !UnderObjectType(Op)) {
            ReportAtNode(LevelError, Msg::ArgNotInitialized, Op, Name);
        }
        if (static_cast<uint32_t>(Arg) >= Method->ArgCount) ReportAtNode(LevelRemark, Msg::NotParameter, Op, Name);
        return AE_OK;
    }

    switch (Op->Keyword) {
        case PARSEOP_METHOD: {
            ++Globals.TotalMethods;
            MethodRecord Record;
            Record.Op = Op;
            Record.ArgCount = Op->ExtraByte & 7;
            // A parameter-type list gives the argument count of a method declared without one.
            ParseOp* Types = Op->Child;
            for (int I = 0; I < 5 && Types; ++I) Types = Types->Next;
            if (Record.ArgCount == 0 && Types && Types->Keyword == PARSEOP_DEFAULT_ARG) {
                uint32_t Count = 0;
                for (ParseOp* Type = Types->Child; Type; Type = Type->Next) ++Count;
                if (Count > 7) Count = 7;
                if (Count != 0) {
                    Record.ArgCount = static_cast<uint8_t>(Count);
                    ParseOp* Flags = Op->Child ? Op->Child->Next : nullptr;
                    Flags = Flags ? Flags->Next : nullptr;
                    Flags = Flags ? Flags->Next : nullptr;
                    if (Flags) Flags->Value.Integer |= Count;
                    Op->ExtraByte = static_cast<uint8_t>(Count);
                    if (Op->NsNode) Op->NsNode->Value = Count;
                }
            }
            for (uint32_t I = 0; I < Record.ArgCount && I < 7; ++I) Record.ArgInitialized[I] = true;
            State.Methods.push_back(Record);
            return AE_OK;
        }
        case PARSEOP_BREAK:
        case PARSEOP_CONTINUE:
            if (!HasEnclosingWhile(Op)) ReportAtNode(LevelError, Msg::NoWhile, Op, nullptr);
            return AE_OK;
        case PARSEOP_DEVICE:
        case PARSEOP_EVENT:
        case PARSEOP_MUTEX:
        case PARSEOP_OPERATIONREGION:
        case PARSEOP_POWERRESOURCE:
        case PARSEOP_PROCESSOR:
        case PARSEOP_THERMALZONE: {
            int Index = ResvLookup(NameOf(Op), Op);
            if (Index >= 0 || Index == ResvResourceOrScopeName || Index == ResvEventName) {
                ReportAtNode(LevelError, Msg::ReservedUse, Op, NameOf(Op));
            }
            return AE_OK;
        }
        case PARSEOP_METHODCALL:
            if (Method && Op->NsNode && Method->Op->NsNode == Op->NsNode) {
                ReportAtNode(LevelRemark, Msg::RecursiveCall, Op,
                             ExternalPathOr(Op, NameOf(Op)));
            }
            return AE_OK;
        case PARSEOP_NAME: {
            CheckReservedName(Op);
            const char* Name = NameOf(Op);
            const ParseOp* Value = Op->Child ? Op->Child->Next : nullptr;
            if (!Value) return AE_OK;
            if (std::strncmp(Name, "_HID", 4) == 0) {
                SemCheckIdString(Value, true);
            } else if (std::strncmp(Name, "_CID", 4) == 0) {
                if (Value->Keyword == PARSEOP_PACKAGE || Value->Keyword == PARSEOP_VAR_PACKAGE) {
                    const ParseOp* Element = Value->Child ? Value->Child->Next : nullptr;
                    for (; Element; Element = Element->Next) SemCheckIdString(Element, false);
                } else {
                    SemCheckIdString(Value, false);
                }
            }
            return AE_OK;
        }
        case PARSEOP_RETURN: {
            if (!Method) {
                DebugPrint(0, "%p, No parent method\n", static_cast<void*>(Op));
                return AE_ERROR;
            }
            const ParseOp* Value = Op->Child;
            if (!Value || Value->Keyword == PARSEOP_DEFAULT_ARG || (Value->NodeFlags & NODE_OMITTED_RETURN_VALUE)) {
                ++Method->NumReturnNoValue;
            } else {
                ++Method->NumReturnWithValue;
            }
            return AE_OK;
        }
        case PARSEOP_STALL: {
            const ParseOp* Time = Op->Child;
            if (Time && IsIntegerKeyword(Time->Keyword) && Time->Keyword != PARSEOP_EISAID &&
                Time->Value.Integer > 255) {
                ReportAtNode(LevelError, Msg::TimeTooLong, Time, nullptr);
            }
            return AE_OK;
        }
        default:
            return AE_OK;
    }
}

AslStatus SemMethodEnd(ParseOp* Op, uint32_t, void* Context) {
    AnalysisState& State = *static_cast<AnalysisState*>(Context);
    if ((Op->Keyword == PARSEOP_METHOD || Op->Keyword == PARSEOP_RETURN) && State.Methods.empty()) {
        std::printf("No method info for method! [%s]\n", NameOf(Op));
        ReportAtNode(LevelError, Msg::InternalError, Op, "No method info for this method");
        return AE_AML_INTERNAL;
    }

    // Propagation of "control does not continue past this statement".
    switch (Op->Keyword) {
        case PARSEOP_RETURN:
            if (Op->Parent) Op->Parent->NodeFlags |= NODE_HAS_NO_EXIT;
            break;
        case PARSEOP_IF:
            if ((Op->NodeFlags & NODE_HAS_NO_EXIT) && Op->Next && Op->Next->Keyword == PARSEOP_ELSE) {
                Op->Next->NodeFlags |= NODE_IF_HAS_NO_EXIT;
            }
            break;
        case PARSEOP_ELSE:
            if ((Op->NodeFlags & NODE_HAS_NO_EXIT) && (Op->NodeFlags & NODE_IF_HAS_NO_EXIT) && Op->Parent) {
                Op->Parent->NodeFlags |= NODE_HAS_NO_EXIT;
            }
            break;
        case PARSEOP_METHOD:
            break;
        default:
            if ((Op->NodeFlags & NODE_HAS_NO_EXIT) && Op->Parent) Op->Parent->NodeFlags |= NODE_HAS_NO_EXIT;
            break;
    }

    if (Op->Keyword == PARSEOP_RETURN) {
        MethodRecord& Method = State.Methods.back();
        CheckReservedReturn(Op, Method);
        NamesFor(Op).LinkedOp = Method.Op;
        // A Return never holds another, so meeting them on the way up keeps tree order.
        if (State.Gather && Method.Op && Method.Op->Keyword == PARSEOP_METHOD) {
            State.Gather->Returns[Method.Op].push_back(Op);
        }
        if (Op->Next && !(Op->Next->NodeFlags & NodeCompilerMade)) {
            ReportAtNode(LevelWarning, Msg::Unreachable, Op->Next, nullptr);
        }
    } else if (Op->Keyword == PARSEOP_NAME) {
        CheckGpeName(Op);
    } else if (Op->Keyword == PARSEOP_METHOD) {
        MethodRecord Method = State.Methods.back();
        State.Methods.pop_back();
        const ParseOp* Last = Op->Child;
        while (Last && Last->Next) Last = Last->Next;
        if ((!Last || Last->Keyword != PARSEOP_RETURN) && !(Op->NodeFlags & NODE_HAS_NO_EXIT)) {
            ++Method.NumReturnNoValue;
        }
        if (Method.NumReturnNoValue != 0) {
            if (Method.NumReturnWithValue != 0) {
                ReportAtNode(LevelWarning, Msg::NotAllPathsReturn, Op,
                             ExternalPathOr(Op, NameOf(Op)));
                Op->NodeFlags |= NODE_METHOD_SOME_NO_RETVAL;
            } else {
                Op->NodeFlags |= NODE_METHOD_NO_RETVAL;
            }
        }
        CheckReservedMethod(Method);
        if (State.Gather) State.Gather->Methods.push_back(Op);
    }
    return AE_OK;
}

void SemAnalyzeMethods(ParseOp* Root, MethodTypingInput* Gather) {
    AnalysisState State;
    State.Gather = Gather;
    AslStatus Status = AE_OK;
    if (ParseTreeRoot && Root) {
        Status = BackendWalkInline<WalkOrder::Both>(
            Root, [&State](ParseOp* Op, uint32_t Level) { return SemMethodBegin(Op, Level, &State); },
            [&State](ParseOp* Op, uint32_t Level) { return SemMethodEnd(Op, Level, &State); });
    }
    if (Gather) Gather->Complete = Status == AE_OK;
}

AslStatus SemOtherChecks(ParseOp* Op, uint32_t, void*) {
    CheckUnusedResult(Op);
    switch (Op->Keyword) {
        case PARSEOP_CREATEFIELD: {
            const ParseOp* Count = Op->Child ? Op->Child->Next : nullptr;
            Count = Count ? Count->Next : nullptr;
            if (Count && (Count->Keyword == PARSEOP_ZERO ||
                          (IsIntegerKeyword(Count->Keyword) && Count->Keyword != PARSEOP_ONE &&
                           Count->Keyword != PARSEOP_ONES && Count->Keyword != PARSEOP_EISAID &&
                           Count->Value.Integer == 0))) {
                ReportAtNode(LevelError, Msg::OperandZero, Count, nullptr);
            }
            return AE_OK;
        }
        case PARSEOP_FIELD: {
            const ParseOp* RegionName = Op->Child;
            const NamespaceNode* Node = RegionName ? RegionName->NsNode : nullptr;
            const ParseOp* Region = Node ? Node->Op : nullptr;
            if (!Region || Region->Keyword != PARSEOP_OPERATIONREGION) return AE_OK;
            const ParseOp* Space = Region->Child ? Region->Child->Next : nullptr;
            if (!Space) return AE_OK;
            bool NeedsConnection = Space->Value.Integer == 8 || Space->Value.Integer == 9;
            bool Connected = false;
            const ParseOp* Element = Op->Child;
            for (int I = 0; I < 4 && Element; ++I) Element = Element->Next;
            for (; Element; Element = Element->Next) {
                if (Element->Keyword == PARSEOP_CONNECTION) {
                    if (!NeedsConnection) ReportAtNode(LevelError, Msg::ConnectionInvalidSpace, Element, nullptr);
                    Connected = true;
                } else if (Element->Keyword == PARSEOP_NAMESEG && NeedsConnection && !Connected) {
                    ReportAtNode(LevelError, Msg::ConnectionMissing, Element, nullptr);
                    Connected = true;  // reported once
                }
            }
            return AE_OK;
        }
        default:
            return AE_OK;
    }
}

void SemMiscellaneousChecks(ParseOp* Root) {
    (void)WalkParseTree(Root, AslWalkVisitDownward, SemOtherChecks, nullptr, nullptr);
}

}  // namespace velt
