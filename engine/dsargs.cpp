// engine/dsargs.cpp: deferred arguments: the AML of a buffer's or package's
// initializer recorded by the load passes is parsed and executed when the
// object's value is first needed.
#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "engine/dispatcher.h"
#include "engine/dsexec.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/walkstate.h"

namespace velt {

namespace {

constexpr const char* ModuleName = "dsargs";
constexpr uint32_t ModuleComponent = ComponentDispatcher;

// One parse of the range below a temporary root op whose node is the scope.
AslStatus ParseDeferred(NamespaceNode* Node, NamespaceNode* ScopeNode, uint32_t AmlLength, const uint8_t* AmlStart,
                        uint8_t Pass) {
    ParseOp* Root = PsAllocOp(AML_EVALSUBTREE_OP, 0);
    if (Root == nullptr) return AE_NO_MEMORY;
    Root->NsNode = ScopeNode;
    WalkState* Walk = DsCreateWalkState(0, nullptr, nullptr, nullptr);
    if (Walk == nullptr) {
        PsDeleteParseTree(Root);
        return AE_NO_MEMORY;
    }
    AslStatus Status = DsInitAmlWalk(Walk, Root, nullptr, AmlStart, AmlLength, nullptr, Pass);
    if (AslFailure(Status)) {
        DsDeleteWalkState(Walk);
        PsDeleteParseTree(Root);
        return Status;
    }
    if (Pass == 1) {
        // The tree is kept while parsing; it is deleted below.
        Walk->WalkFlags = WalkDeferredOp;
    }
    Walk->DeferredArgsNode = Node;
    Status = PsParseAml(Walk);  // deletes the walk state
    PsDeleteParseTree(Root);
    return Status;
}

// The deferred arguments of a buffer or package object.
AslStatus GetDeferredArguments(OperandObject* Object, NamespaceNode* Owner, const uint8_t* Aml, uint32_t Length) {
    if ((Object->Flags & ObjEvaluated) != 0) return AE_OK;
    if (Owner == nullptr) {
        if (Object->Type == TypeBuffer) {
            ReportError(ModuleName, __LINE__, "No pointer back to namespace node in buffer object %p",
                        static_cast<void*>(Object));
        } else {
            ReportError(ModuleName, __LINE__, "No pointer back to namespace node in package %p",
                        static_cast<void*>(Object));
        }
        return AE_AML_INTERNAL;
    }
    if (Aml == nullptr) return AE_OK;  // nothing was recorded: the object is complete
    return DsExecuteArguments(Owner, Owner, Length, Aml);
}

}  // namespace

AslStatus DsExecuteArguments(NamespaceNode* Node, NamespaceNode* ScopeNode, uint32_t AmlLength,
                             const uint8_t* AmlStart) {
    VELT_TRACE_ENTRY();
    AslStatus Status = ParseDeferred(Node, ScopeNode, AmlLength, AmlStart, 1);
    if (AslFailure(Status)) return Trace.Exit(Status);
    return Trace.Exit(ParseDeferred(Node, ScopeNode, AmlLength, AmlStart, 3));
}

AslStatus DsGetBufferArguments(OperandObject* Buffer) {
    VELT_TRACE_ENTRY();
    if (Buffer == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    if ((Buffer->Flags & ObjEvaluated) != 0) return Trace.Exit(AE_OK);
    VELT_DEBUG_PRINT(DebugLevelExec, "Buffer Arg Init\n");
    return Trace.Exit(GetDeferredArguments(Buffer, Buffer->Buffer.Owner, Buffer->Buffer.DeferredAml,
                                           Buffer->Buffer.DeferredLength));
}

AslStatus DsGetPackageArguments(OperandObject* Package) {
    VELT_TRACE_ENTRY();
    if (Package == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    if ((Package->Flags & ObjEvaluated) != 0) return Trace.Exit(AE_OK);
    VELT_DEBUG_PRINT(DebugLevelExec, "Package Arg Init\n");
    return Trace.Exit(GetDeferredArguments(Package, Package->Package.Owner, Package->Package.DeferredAml,
                                           Package->Package.DeferredLength));
}

}  // namespace velt
