// backend/optimize.cpp: namepath optimization. Every replacement is proven by
// looking the new name up again and landing on the same node.
#include "backend/optimize.h"

#include <cstring>

#include "driver/messages.h"
#include "backend/operands.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/catalog.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"

namespace velt {

namespace {


// Shortens a name that has already resolved to a namespace node and writes the shorter form back
// into the parse tree. OptOptimizeNamePath filters the op, works out the scope the name is read
// from and tries a first rule: dropping the root prefix for declarations, a bare last segment for
// references. If that fails, OptBuildShortestPath builds a relative path with carets. A rule sets
// its output only after a lookup has returned the target node, and the tree changes only in the
// last step, so a failure leaves the name as it was.
bool Lookup(NamespaceNode* Scope, const std::string& Internal, uint32_t Flags, NamespaceNode** Found) {
    return AslSuccess(
        NsLookup(Scope, Internal.c_str(), TypeAny, InterpreterMode::Execute, Flags | LookupNoScopePush, nullptr, Found));
}

// Checks that the new name finds the target; reports the outcome.
bool Verify(ParseOp* Op, NamespaceNode* Scope, const std::string& NewName, const std::string& External,
            NamespaceNode* Target) {
    NamespaceNode* Found = nullptr;
    if (!Lookup(Scope, NewName, LookupNone, &Found)) {
        ReportAtNode(LevelWarning, Msg::InternalError, Op, "Not using optimized name - did not find node");
        return false;
    }
    if (Found != Target) {
        ReportAtNode(LevelWarning, Msg::InternalError, Op, "Not using optimized name - found wrong node");
        return false;
    }
    ReportAtNode(LevelOptimization, Msg::NamePathOptimized, Op, External.c_str());
    return true;
}

// The op that carries the name written into the AML.
ParseOp* NameCarrier(ParseOp* Op, uint32_t OpFlags, bool IsDeclaration) {
    if (!IsDeclaration) return Op;
    // The second operand of an Alias is the new name; the first is the object it refers to.
    if (Op->Keyword == PARSEOP_ALIAS) return Op->Child ? Op->Child->Next : nullptr;
    if (OpFlags & OpFlagCreate) {
        // The name operand sits at different positions in the create-field operators, so it is
        // found by its flag.
        for (ParseOp* Child = Op->Child; Child; Child = Child->Next) {
            if (Child->NodeFlags & NODE_IS_NAME_DECLARATION) return Child;
        }
        return nullptr;
    }
    return Op->Child;
}

}  // namespace

bool OptSearchToRoot(ParseOp* Op, NamespaceNode* Scope, const char* AmlName, NamespaceNode* Target,
                     std::string* NewName) {
    size_t Length = std::strlen(AmlName);
    if (Length < 4) return false;
    std::string Seg(AmlName + Length - 4, 4);
    NamespaceNode* Found = nullptr;
    // The upward search stops at the nearest object with this segment, so a closer object of the
    // same name hides the target and the rule gives up.
    if (!Lookup(Scope, Seg, LookupSearchParent, &Found) || Found != Target) return false;
    *NewName = Seg;
    if (Seg.compare(0, 3, "_T_") != 0) ReportAtNode(LevelOptimization, Msg::NameSegOptimized, Op, Seg.c_str());
    return true;
}

bool OptOptimizeNameDeclaration(ParseOp* Op, NamespaceNode* Scope, const char* AmlName, NamespaceNode* Target,
                                std::string* NewName) {
    bool AtRoot = Scope == RootNode || (Op->Parent && Op->Parent->Keyword == PARSEOP_DEFINITIONBLOCK);
    // Only the leading backslash is dropped, saving one byte, which keeps the meaning only where
    // the declaration is made at the root.
    if (!AtRoot || AmlName[0] != '\\') return false;
    std::string Candidate(AmlName + 1);
    std::string External;
    if (AslFailure(NsExternalizeName(Candidate, nullptr, &External))) {
        ReportEngineError(Op, AE_BAD_PATHNAME, "Externalizing NamePath");
        return false;
    }
    NamespaceNode* Found = nullptr;
    if (!Lookup(RootNode, Candidate, LookupNone, &Found)) {
        ReportAtNode(LevelWarning, Msg::InternalError, Op, "Not using optimized name - did not find node");
        return false;
    }
    if (Found != Target) {
        ReportAtNode(LevelWarning, Msg::InternalError, Op, "Not using optimized name - found wrong node");
        return false;
    }
    ReportAtNode(LevelOptimization, Msg::NamePathOptimized, Op, External.c_str());
    *NewName = Candidate;
    return true;
}

bool OptBuildShortestPath(ParseOp* Op, NamespaceNode* Scope, NamespaceNode* Target, const std::string& CurrentPath,
                          const std::string& TargetPath, uint32_t AmlNameLength, bool IsDeclaration,
                          std::string* NewName) {
    // Each path segment takes five characters, a separator and four letters, so segment N starts
    // at 1 + 5 * N and "\_SB_.PCI0" (10 characters) has two.
    size_t LengthP = CurrentPath.size();
    size_t LengthT = TargetPath.size();
    size_t MaxCommon = (LengthP < LengthT ? LengthP : LengthT) / 5;
    size_t Common = 0;
    while (Common < MaxCommon &&
           CurrentPath.compare(1 + 5 * Common, 4, TargetPath, 1 + 5 * Common, 4) == 0) {
        ++Common;
    }
    if (Common == 0) return false;
    size_t SegmentsP = LengthP / 5;
    size_t SegmentsT = LengthT / 5;
    bool SubPath = false;
    // One path is a prefix of the other here. Equal lengths mean the target is the current scope
    // itself, which this rule does not shorten.
    if (Common == (SegmentsP < SegmentsT ? SegmentsP : SegmentsT)) {
        if (LengthP == LengthT) return false;
        SubPath = true;
    }
    std::string New;
    // One caret climbs one level. From \_SB_.PCI0.LPCB to \_SB_.PCI0.GFX0 two segments are common,
    // so 3 - 2 = 1 caret and a copy from offset 11 give "^GFX0".
    size_t Carets = SegmentsP - Common;
    size_t CopyFrom = Common;
    // The target is an ancestor of the current scope, and carets alone would spell no name for a
    // declaration, so its last segment is copied too. For a Scope in \_SB_.PCI0.LPCB that targets
    // \_SB_.PCI0, this gives "^^PCI0".
    if (IsDeclaration && SubPath && LengthT < LengthP) {
        CopyFrom = Common - 1;
        if (Op->Keyword == PARSEOP_SCOPE) ++Carets;
    }
    New.append(Carets, '^');
    if (1 + 5 * CopyFrom < LengthT) New.append(TargetPath, 1 + 5 * CopyFrom, std::string::npos);
    if (New.empty()) return false;
    std::string Internal;
    if (AslFailure(NsInternalizeName(New, &Internal))) {
        ReportEngineError(Op, AE_BAD_PATHNAME, "Internalizing new NamePath");
        return false;
    }
    // Compared in AML form, since multi-segment names carry prefix bytes there. This comes before
    // Verify so that a name without gain produces no message.
    if (Internal.size() >= AmlNameLength) return false;
    if (!Verify(Op, Scope, Internal, New, Target)) return false;
    *NewName = Internal;
    return true;
}

void OptOptimizeNamePath(ParseOp* Op, uint32_t OpFlags, NamespaceNode* Scope, const char* AmlName,
                         NamespaceNode* Target) {
    if (!Settings.ReferenceOptimization || !BackendState.OptimizeNamePaths || !Target || !AmlName || !Op->Parent) return;
    // A name operand or method call counts as a reference even when its opcode flags say
    // otherwise.
    bool IsDeclaration = (OpFlags & (OpFlagNamed | OpFlagCreate)) != 0 && Op->Keyword != PARSEOP_NAMESEG &&
                         Op->Keyword != PARSEOP_NAMESTRING && Op->Keyword != PARSEOP_METHODCALL;
    if (!IsDeclaration && (Op->NodeFlags & NODE_IS_NAME_DECLARATION)) return;
    size_t OldLength = std::strlen(AmlName);
    if (OldLength <= 4) return;

    NamespaceNode* Current = Scope ? Scope : RootNode;
    if (IsDeclaration) {
        Current = RootNode;
        // The search starts at the parent because the op's own node may be the object being
        // declared.
        for (const ParseOp* Up = Op->Parent; Up; Up = Up->Parent) {
            if (Up->NsNode) {
                Current = Up->NsNode;
                break;
            }
        }
    }
    std::string TargetPath = NsGetExternalPathname(Target);
    if (TargetPath.empty()) {
        ReportEngineError(Op, AE_BAD_PATHNAME, "Getting Target NamePath");
        return;
    }
    std::string CurrentPath = NsGetExternalPathname(Current);
    if (CurrentPath.empty()) {
        ReportEngineError(Op, AE_BAD_PATHNAME, "Getting Current NamePath");
        return;
    }

    std::string NewName;
    bool Done = IsDeclaration ? OptOptimizeNameDeclaration(Op, Current, AmlName, Target, &NewName)
                              : OptSearchToRoot(Op, Current, AmlName, Target, &NewName);
    if (!Done) {
        Done = OptBuildShortestPath(Op, Current, Target, CurrentPath, TargetPath, static_cast<uint32_t>(OldLength),
                                    IsDeclaration, &NewName);
    }
    if (!Done || NewName.size() >= OldLength) return;

    ParseOp* Carrier = NameCarrier(Op, OpFlags, IsDeclaration);
    if (!Carrier) return;
    // NewName is local, so the op needs a string of its own, and DataLength must change together
    // with it.
    Carrier->Value.String = OperandCopyString(NewName);
    Carrier->DataLength = static_cast<uint32_t>(NewName.size());
}

}  // namespace velt
