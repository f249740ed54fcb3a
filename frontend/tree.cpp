// frontend/tree.cpp: parse-tree nodes from a pool of large blocks, their line
// and name records, the linking operations the grammar actions use, and the
// tree walker.
#include "frontend/tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "frontend/keywords.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"

namespace velt {

namespace {

// The file's index in the run's table of file names (0: none).
uint32_t FileIndex(const char* Name) {
    FrontendRunState& Run = FrontendRun;
    // Names are compared by address, not by text, which is enough while one file keeps one
    // pointer. A fresh run starts with a null name and index 0, so a null name gives 0 here at
    // once.
    if (Name == Run.LastNodeFile) return Run.LastNodeFileIndex;
    Run.LastNodeFile = Name;
    if (!Name) return Run.LastNodeFileIndex = 0;
    if (Run.NodeFiles.empty()) Run.NodeFiles.push_back(nullptr);
    // Entry 0 stands for no file, so the first real name gets index 1. try_emplace leaves a known
    // name's index alone, and the name is pushed only when it was added, which keeps the map and
    // the table in step.
    auto [Entry, Added] = Run.NodeFileIndexes.try_emplace(Name, static_cast<uint32_t>(Run.NodeFiles.size()));
    if (Added) Run.NodeFiles.push_back(Name);
    return Run.LastNodeFileIndex = Entry->second;
}

// The slow path of PositionIndex. It writes the last value, the last index and, through FileIndex,
// the last file together; PositionIndex compares against all of them, so updating one alone would
// give nodes a wrong line.
[[gnu::noinline]] uint32_t NewPosition(const char* Filename, uint32_t Line, uint32_t LogicalLine, uint32_t Offset) {
    FrontendRunState& Run = FrontendRun;
    Run.LastNodeLineValue = {FileIndex(Filename), Line, LogicalLine, Offset};
    return Run.LastNodeLine = Run.NodeLines.Append(Run.LastNodeLineValue);
}

// Most nodes are made on the line of the node before (the last record's
// file is the last file looked up).
inline uint32_t PositionIndex(const char* Filename, uint32_t Line, uint32_t LogicalLine, uint32_t Offset) {
    const FrontendRunState& Run = FrontendRun;
    const NodeLineRecord& Last = Run.LastNodeLineValue;
    // The file is compared by pointer through LastNodeFile, as the record holds only an index. In
    // a fresh run the remembered values are all zero, so an all-zero position without a file gets
    // index 0, the empty position, and no record is made.
    if (Last.LineNumber == Line && Last.LogicalByteOffset == Offset && Last.LogicalLineNumber == LogicalLine &&
        Run.LastNodeFile == Filename) {
        return Run.LastNodeLine;
    }
    return NewPosition(Filename, Line, LogicalLine, Offset);
}

// The lexer's position state now.
inline uint32_t CurrentPosition() {
    return PositionIndex(LexerFilename(), Globals.CurrentLineNumber, Globals.LogicalLineNumber,
                         Globals.CurrentLineOffset);
}

// The first block is small, so that a small input costs little; the later
// ones are 2 MB, with their pages in place from the start.
constexpr uint32_t FirstNodeBlockSize = 1024;
constexpr size_t LargeNodeBlockBytes = 2 * 1024 * 1024;
static_assert(LargeNodeBlockBytes % sizeof(ParseOp) < sizeof(ParseOp));

// Nodes are handed out one after another and are not freed singly. When a block is full, only the
// pointer to the new block is kept here; the old nodes stay reachable through the tree.
ParseOp* AllocateNode() {
    ParseOp*& NodeBlock = FrontendRun.NodeBlock;
    uint32_t& NodeBlockSize = FrontendRun.NodeBlockSize;
    uint32_t& NodeBlockUsed = FrontendRun.NodeBlockUsed;
    // At the start of a run both counts are 0, so this test also leads to the first block. That
    // the pointer is null then tells the first block from the later ones.
    if (NodeBlockUsed == NodeBlockSize) {
        if (!NodeBlock) {
            // Two nodes fill three cache lines from a line's start: a node's
            // links (its first 32 bytes) are always within one line.
            constexpr uintptr_t Line = 64;
            static_assert((2 * sizeof(ParseOp)) % Line == 0 && offsetof(ParseOp, Child) + sizeof(ParseOp*) <= Line / 2);
            // The extra 63 bytes leave room to round the start up to a cache line and still fit
            // 1024 nodes. An address ending in 0x10 becomes 0x10 + 0x3F = 0x4F, masked to 0x40.
            auto Address =
                reinterpret_cast<uintptr_t>(CompilerAlloc(sizeof(ParseOp) * FirstNodeBlockSize + Line - 1));
            NodeBlock = reinterpret_cast<ParseOp*>((Address + Line - 1) & ~(Line - 1));
            NodeBlockSize = FirstNodeBlockSize;
        } else {
            NodeBlock = static_cast<ParseOp*>(CompilerAllocLarge(LargeNodeBlockBytes));
            // The division rounds down, so no node crosses the block's end. With two nodes in
            // three cache lines a node has 96 bytes: a block holds 21845 nodes and leaves 32 bytes
            // unused.
            NodeBlockSize = static_cast<uint32_t>(LargeNodeBlockBytes / sizeof(ParseOp));
        }
        NodeBlockUsed = 0;
    }
    return new (&NodeBlock[NodeBlockUsed++]) ParseOp();
}

}  // namespace

// Adds one block of 4096 records. Existing blocks stay where they are, only the vector of pointers
// may move, so a reference from At outlives later appends. Index 5000, for example, is block 1,
// record 904.
template <typename Record>
void NodeRecordPool<Record>::Grow() {
    constexpr uint32_t BlockRecords = 1u << NodeRecordBlockShift;
    Blocks.push_back(static_cast<Record*>(CompilerAlloc(sizeof(Record) * BlockRecords)));
    Limit += BlockRecords;
    // Only the first growth finds Count at 0; starting at 1 keeps index 0 free to mean none.
    // Record 0 is not filled in here, so a reader has to test for index 0 before it calls At.
    if (Count == 0) Count = 1;
}
// Grow is defined in this source file while Append in the header calls it, so every record type in
// use needs its instantiation here, or the link fails.
template struct NodeRecordPool<NodeLineRecord>;
template struct NodeRecordPool<NodeNames>;
template struct NodeRecordPool<char*>;

// This shares the parser's memory of the last position. If the position given differs, the next
// node made at the lexer's place gets a new record even when its line already had one.
void SetNodePosition(ParseOp* Op, const NodePosition& Position) {
    Op->PositionIndex =
        PositionIndex(Position.Filename, Position.LineNumber, Position.LogicalLineNumber, Position.LogicalByteOffset);
}

// A path-only node is moved to a whole record: NamesOf copies its path into the new one, and the
// small record is left behind unused. The reference returned stays valid when the pool grows.
NodeNames& NamesFor(ParseOp* Op) {
    if (Op->NamesIndex == 0 || (Op->NamesIndex & PathOnlyNames)) {
        Op->NamesIndex = FrontendRun.NodeNameRecords.Append(NamesOf(Op));
    }
    return FrontendRun.NodeNameRecords.At(Op->NamesIndex);
}

// Only the pointer is stored, so the text must live as long as the node's names are read. An
// existing record is changed in place, which every node holding the same index would see.
void SetExternalPath(ParseOp* Op, char* Path) {
    uint32_t Index = Op->NamesIndex;
    if (Index == 0) {
        Op->NamesIndex = FrontendRun.NodePaths.Append(Path) | PathOnlyNames;
    } else if (Index & PathOnlyNames) {
        FrontendRun.NodePaths.At(Index & ~PathOnlyNames) = Path;
    } else {
        FrontendRun.NodeNameRecords.At(Index).ExternalPath = Path;
    }
}

// Call this right after the copy and before either node's names change. NamesOf returns the shared
// record by value, so the new record starts with the same pointers; the texts themselves remain
// shared.
void UnshareNames(ParseOp* Copy) {
    uint32_t Index = Copy->NamesIndex;
    if (Index == 0) return;
    if (Index & PathOnlyNames) {
        Copy->NamesIndex = FrontendRun.NodePaths.Append(NamesOf(Copy).ExternalPath) | PathOnlyNames;
    } else {
        Copy->NamesIndex = FrontendRun.NodeNameRecords.Append(NamesOf(Copy));
    }
}

namespace {

// The keyword changes in this source file pass through here so that the global notes stay
// complete. They only go up: giving a node another keyword later does not take back the flag or
// the count.
void SetKeyword(ParseOp* Op, uint16_t Keyword) {
    Op->Keyword = Keyword;
    if (Keyword == PARSEOP_VAR_PACKAGE) Globals.VarPackageNodes = true;
    if (Keyword == PARSEOP_SWITCH || Keyword == PARSEOP_DEFINITIONBLOCK) ++Globals.TransformedKeywordNodes;
}

// The common start of all node makers. The position is where the lexer stands at this moment; the
// column is kept in the node itself because the line record is shared by the nodes of one line.
ParseOp* AllocateLeaf(uint16_t Keyword) {
    ParseOp* Op = AllocateNode();
    Op->PositionIndex = CurrentPosition();
    Op->Column = Globals.CurrentColumn;
    SetKeyword(Op, Keyword);
    ++Globals.TotalParseNodes;
    return Op;
}

// The parser trace (debug output of kind 1). Its calls run for every node, so
// the test comes before the arguments are put together.
bool ParserTracing() { return Settings.DebugFlag && Settings.ParserTrace[0]; }

uint32_t High32(uint64_t Value) { return static_cast<uint32_t>(Value >> 32); }
uint32_t Low32(uint64_t Value) { return static_cast<uint32_t>(Value); }

// The whole mask is compared, not single bits, so two flags joined in one call give the default
// text.
const char* NodeFlagName(uint32_t Flags) {
    switch (Flags) {
        case NODE_VISITED: return "NODE_VISITED";
        case NODE_AML_PACKAGE: return "NODE_AML_PACKAGE";
        case NODE_IS_TARGET: return "NODE_IS_TARGET";
        case NODE_IS_RESOURCE_DESC: return "NODE_IS_RESOURCE_DESC";
        case NODE_IS_RESOURCE_FIELD: return "NODE_IS_RESOURCE_FIELD";
        case NODE_HAS_NO_EXIT: return "NODE_HAS_NO_EXIT";
        case NODE_IF_HAS_NO_EXIT: return "NODE_IF_HAS_NO_EXIT";
        case NODE_NAME_INTERNALIZED: return "NODE_NAME_INTERNALIZED";
        case NODE_METHOD_NO_RETVAL: return "NODE_METHOD_NO_RETVAL";
        case NODE_METHOD_SOME_NO_RETVAL: return "NODE_METHOD_SOME_NO_RETVAL";
        case NODE_RESULT_NOT_USED: return "NODE_RESULT_NOT_USED";
        case NODE_METHOD_TYPED: return "NODE_METHOD_TYPED";
        case NODE_COMPILE_TIME_CONST: return "NODE_COMPILE_TIME_CONST";
        case NODE_IS_TERM_ARG: return "NODE_IS_TERM_ARG";
        case NODE_WAS_ONES_OP: return "NODE_WAS_ONES_OP";
        case NODE_IS_NAME_DECLARATION: return "NODE_IS_NAME_DECLARATION";
        default: return "Multiple Flags (or unknown flag) set";
    }
}

// Both halves are tested: 0x100000005 is out of range although its low half is 5. This only
// reports; the caller cuts the value down afterwards.
void CheckConstantRange(ParseOp* Op, uint32_t Minimum, uint32_t Maximum) {
    uint64_t Value = Op->Value.Integer;
    if (High32(Value) == 0 && Low32(Value) >= Minimum && Low32(Value) <= Maximum) return;
    char Text[80];
    std::snprintf(Text, sizeof(Text), "0x%X, allowable: 0x%X-0x%X", Low32(Value), Minimum, Maximum);
    ReportAtNode(LevelError, Msg::Range, Op, Text);
}

// Op must not be null. The chain is followed from the given node each time, so the cost grows with
// its length.
ParseOp* LastPeer(ParseOp* Op) {
    while (Op->Next) Op = Op->Next;
    return Op;
}

// More than a trace: this is where the tree's root is set, whether or not tracing is on.
// CreateNode and LinkChildren both call it, and the definition block that comes last becomes the
// root.
void TraceTreeCompletion(ParseOp* Op) {
    if (Op->Keyword == PARSEOP_DEFINITIONBLOCK) {
        ParseTreeRoot = Op;
        DebugPrint(1, "DEFINITION_BLOCK (Tree Completed)->");
    } else if (Op->Keyword == PARSEOP_OPERATIONREGION) {
        DebugPrint(1, "OPREGION->");
    } else if (Op->Keyword == PARSEOP_OR) {
        DebugPrint(1, "OR->");
    }
}

// Attaches the children in order; Checked stops at a child given twice in a row.
void AttachChildren(ParseOp* Op, std::initializer_list<ParseOp*> Children, bool Checked) {
    ParseOp* Tail = nullptr;
    ParseOp* PreviousArgument = nullptr;
    bool First = true;
    for (ParseOp* Child : Children) {
        // A child linked again right after itself would follow its own chain and close a ring,
        // which the peer loop below would never leave. Stopping keeps the children attached so far
        // and drops the rest. Two empty children in a row are allowed.
        if (Checked && !First && Child && Child == PreviousArgument) {
            ReportAtNode(LevelWarning, Msg::InternalError, Op, "Child node list invalid");
            break;
        }
        First = false;
        PreviousArgument = Child;
        // The placeholder keeps later arguments at their positions: A, null, B becomes A, a
        // default argument, B.
        if (!Child) Child = CreateLeafNode(PARSEOP_DEFAULT_ARG);
        if (ParserTracing()) DebugPrint(1, "%p, ", static_cast<void*>(Child));
        if (Tail) {
            Tail->Next = Child;
        } else {
            Op->Child = Child;
        }
        // Each peer of the chain gets the parent, and Tail ends on the last one, where the next
        // child is joined. If A already leads to A2, the children A and B become A, A2, B. The
        // tree walk needs these parent links to climb back.
        for (ParseOp* Peer = Child; Peer; Peer = Peer->Next) {
            Peer->Parent = Op;
            Tail = Peer;
        }
    }
    DebugPrint(1, "\n\n");
}

}  // namespace

ParseOp* CreateLeafNode(uint16_t Keyword) {
    ParseOp* Op = AllocateLeaf(Keyword);
    if (!ParserTracing()) return Op;
    DebugPrint(1, "\nCreateLeafNode  Ln/Col %u/%u NewNode %p  Op %s\n\n", PositionOf(Op).LineNumber, Op->Column,
               static_cast<void*>(Op), ParseOpShortName(Op->Keyword));
    return Op;
}

// The keyword decides whether the value is read as text. For the string kinds, the number printed
// before it is not a meaningful integer.
static void TraceValuedLeaf(const ParseOp* Op) {
    if (!ParserTracing()) return;
    DebugPrint(1, "\nCreateValuedLeafNode  Ln/Col %u/%u NewNode %p  Op %s  Value %8.8X%8.8X  ",
               PositionOf(Op).LineNumber, Op->Column, static_cast<const void*>(Op), ParseOpShortName(Op->Keyword),
               High32(Op->Value.Integer), Low32(Op->Value.Integer));
    switch (Op->Keyword) {
        case PARSEOP_STRING_LITERAL: DebugPrint(1, "STRING->%s", Op->Value.String); break;
        case PARSEOP_NAMESEG: DebugPrint(1, "NAMESEG->%s", Op->Value.String); break;
        case PARSEOP_NAMESTRING: DebugPrint(1, "NAMESTRING->%s", Op->Value.String); break;
        case PARSEOP_EISAID: DebugPrint(1, "EISAID->%s", Op->Value.String); break;
        case PARSEOP_METHOD: DebugPrint(1, "METHOD"); break;
        case PARSEOP_INTEGER: DebugPrint(1, "INTEGER"); break;
        default: break;
    }
    DebugPrint(1, "\n\n");
}

ParseOp* CreateValuedLeafNode(uint16_t Keyword, uint64_t Value) {
    ParseOp* Op = AllocateLeaf(Keyword);
    Op->Value.Integer = Value;
    TraceValuedLeaf(Op);
    return Op;
}

// The node keeps the pointer and makes no copy, so the text has to outlive the node.
ParseOp* CreateValuedLeafNode(uint16_t Keyword, char* Text) {
    ParseOp* Op = AllocateLeaf(Keyword);
    Op->Value.String = Text;
    TraceValuedLeaf(Op);
    return Op;
}

// The leaf is made first with the keyword as given, which fixes its position, and is then turned
// into a plain integer or string. Any other keyword leaves the leaf as it was made.
ParseOp* CreateConstantLeafNode(uint16_t Keyword) {
    ParseOp* Op = AllocateLeaf(Keyword);
    switch (Keyword) {
        case PARSEOP___LINE__:
            SetKeyword(Op, PARSEOP_INTEGER);
            Op->Value.Integer = Globals.CurrentLineNumber;
            break;
        case PARSEOP___PATH__:
            SetKeyword(Op, PARSEOP_STRING_LITERAL);
            Op->Value.String = CacheString(LexerFilename());
            break;
        case PARSEOP___FILE__: {
            std::string Directory, Name;
            // If the path cannot be split, the whole name is used.
            if (SplitPathname(LexerFilename(), &Directory, &Name) != AE_OK) Name = LexerFilename();
            SetKeyword(Op, PARSEOP_STRING_LITERAL);
            Op->Value.String = CacheString(Name);
            break;
        }
        case PARSEOP___DATE__: {
            std::time_t Now = std::time(nullptr);
            const char* Text = std::ctime(&Now);
            SetKeyword(Op, PARSEOP_STRING_LITERAL);
            // ctime gives 24 characters and then a newline, which the cut removes; a null result
            // becomes an empty string. The text is cached because ctime's own buffer may be
            // overwritten by a later call.
            Op->Value.String = CacheString(std::string_view(Text ? Text : "", Text ? std::strlen(Text) : 0).substr(0, 24));
            break;
        }
        default:
            break;
    }
    DebugPrint(1, "\nCreateConstantLeafNode  Ln/Col %u/%u NewNode %p  Op %s  Value %8.8X%8.8X  \n\n",
               PositionOf(Op).LineNumber, Op->Column, static_cast<void*>(Op), ParseOpShortName(Op->Keyword),
               High32(Op->Value.Integer), Low32(Op->Value.Integer));
    return Op;
}

// The children exist before this node does, so its position is where the lexer stands once they
// were read. LinkChildren instead fills a node made earlier, which keeps its starting position.
ParseOp* CreateNode(uint16_t Keyword, std::initializer_list<ParseOp*> Children) {
    ParseOp* Op = AllocateLeaf(Keyword);
    if (ParserTracing()) {
        DebugPrint(1, "\nCreateNode  Ln/Col %u/%u NewParent %p Child %u Op %s  ", PositionOf(Op).LineNumber, Op->Column,
                   static_cast<void*>(Op), static_cast<uint32_t>(Children.size()), ParseOpShortName(Op->Keyword));
    }
    TraceTreeCompletion(Op);
    AttachChildren(Op, Children, false);
    return Op;
}

ParseOp* LinkChildren(ParseOp* Op, std::initializer_list<ParseOp*> Children) {
    if (!Op) return nullptr;
    // The end is set before the trace below reads it. A node without an operand list to link is
    // passed as null and has returned by now, its children left unattached.
    SetEndLineNumber(Op);
    if (ParserTracing()) {
        DebugPrint(1, "\nLinkChildren  Line [%u to %u] NewParent %p Child %u Op %s  ", PositionOf(Op).LineNumber,
                   EndPositionOf(Op).LineNumber, static_cast<void*>(Op), static_cast<uint32_t>(Children.size()),
                   ParseOpShortName(Op->Keyword));
    }
    TraceTreeCompletion(Op);
    AttachChildren(Op, Children, true);
    return Op;
}

// Null stands for an empty list, so a list can be built up by starting from null.
ParseOp* LinkPeerNode(ParseOp* First, ParseOp* Second) {
    if (!First) {
        if (!Second) DebugPrint(1, "\nTwo Null nodes!\n");
        return Second;
    }
    if (!Second) return First;
    if (First == Second) {
        DebugPrint(0, "\n\n************* Internal error, linking node to itself %p\n\n\n", static_cast<void*>(First));
        ReportAtNode(LevelWarning, Msg::InternalError, First, "Linking node to itself");
        return First;
    }
    // Only the head of Second's chain gets the parent here. AttachChildren and LinkChildNode later
    // set it on every peer when the list is hung under a node.
    Second->Parent = First->Parent;
    LastPeer(First)->Next = Second;
    return First;
}

// Parents are not set here; that happens when the list is attached. An empty list gives null.
ParseOp* LinkPeerNodes(std::initializer_list<ParseOp*> Nodes) {
    ParseOp* Head = nullptr;
    ParseOp* Tail = nullptr;
    for (ParseOp* Node : Nodes) {
        if (!Node) Node = CreateLeafNode(PARSEOP_DEFAULT_ARG);
        if (Tail) {
            // Tail is the head of the argument before, which may bring a chain of its own, so its
            // last peer is looked up first.
            LastPeer(Tail)->Next = Node;
        } else {
            Head = Node;
        }
        Tail = Node;
    }
    return Head;
}

ParseOp* LinkChildNode(ParseOp* Parent, ParseOp* Child) {
    if (!Parent || !Child) return Parent;
    // This replaces the child list rather than adding to it. A null child has returned above and
    // leaves the present children in place.
    Parent->Child = Child;
    for (ParseOp* Peer = Child; Peer; Peer = Peer->Next) Peer->Parent = Parent;
    return Parent;
}

ParseOp* UpdateNode(ParseOp* Op, uint16_t Keyword) {
    if (!Op) return nullptr;
    DebugPrint(1, "\nUpdateNode: Old - %s, New - %s\n\n", ParseOpShortName(Op->Keyword), ParseOpName(Keyword));
    // __DATE__, __FILE__ and __PATH__ are strings: in a sized integer
    // position they are an error, and their value there is zero rather than
    // the address of their text (which would reach the AML and the messages).
    const bool SizedConstant = Keyword == PARSEOP_BYTECONST || Keyword == PARSEOP_WORDCONST ||
                               Keyword == PARSEOP_DWORDCONST || Keyword == PARSEOP_QWORDCONST;
    if (SizedConstant && Op->Keyword == PARSEOP_STRING_LITERAL) {
        ReportAtNode(LevelError, Msg::InvalidType, Op, "String constant found, integer constant required");
        Op->Value.Integer = 0;
    }
    // This must run while the old keyword is still there. The value becomes all ones of the new
    // width, so it passes the range check below; a quad word keeps the value it has.
    if (Op->Keyword == PARSEOP_ONES) {
        switch (Keyword) {
            case PARSEOP_BYTECONST: Op->Value.Integer = 0xFF; break;
            case PARSEOP_WORDCONST: Op->Value.Integer = 0xFFFF; break;
            case PARSEOP_DWORDCONST: Op->Value.Integer = 0xFFFFFFFF; break;
            default: break;
        }
    }
    SetKeyword(Op, Keyword);
    switch (Keyword) {
        case PARSEOP_BYTECONST:
            // The check comes before the mask, or nothing would ever be out of range: 0x1FF is
            // reported and then kept as 0xFF. Quad words need neither step, as the value has 64
            // bits.
            CheckConstantRange(Op, 0, 0xFF);
            Op->Value.Integer &= 0xFF;
            break;
        case PARSEOP_WORDCONST:
            CheckConstantRange(Op, 0, 0xFFFF);
            Op->Value.Integer &= 0xFFFF;
            break;
        case PARSEOP_DWORDCONST:
            CheckConstantRange(Op, 0, 0xFFFFFFFF);
            Op->Value.Integer &= 0xFFFFFFFF;
            break;
        default:
            break;
    }
    return Op;
}

ParseOp* SetNodeFlags(ParseOp* Op, uint32_t Flags) {
    if (ParserTracing()) {
        DebugPrint(1, "\nSetNodeFlags: Op %p, %8.8X %s\n\n", static_cast<void*>(Op), Flags, NodeFlagName(Flags));
    }
    // Flags are only added, never cleared, and a null node is passed through.
    if (Op) Op->NodeFlags |= Flags;
    return Op;
}

void SetEndLineNumber(ParseOp* Op) {
    // The first call wins, so a later one cannot move the end. An end line of 0 counts as not set.
    if (!Op || EndPositionOf(Op).LineNumber) return;
    Op->EndPositionIndex = CurrentPosition();
}

// Walks without recursion along the Child, Next and Parent links. For A with children B and C,
// downward calls A, B, C; upward calls B, C, A; twice calls Descending on A, B, C and then
// Ascending on A. Level is 0 at Start and 1 at its children.
AslStatus WalkParseTree(ParseOp* Start, uint32_t VisitMode, AslWalkCallback Descending, AslWalkCallback Ascending,
                        void* Context) {
    // Without a root for the current input nothing is walked, even when Start is given.
    if (!ParseTreeRoot || !Start) return AE_OK;
    uint32_t Level = 0;
    // True when Op was reached by climbing from its last child, which stops the walk from going
    // down again.
    bool Visited = false;
    ParseOp* Op = Start;
    while (Op) {
        if (!Visited) PrefetchNodesAhead(Op);
        if (VisitMode == AslWalkVisitUpward) {
            if (!Visited && Op->Child) {
                ++Level;
                Op = Op->Child;
                continue;
            }
            AslStatus Status = Ascending(Op, Level, Context);
            if (Status != AE_OK) return Status;
        } else if (Visited) {
            if (VisitMode == AslWalkVisitTwice) {
                // Only nodes whose children were walked come here. In this mode a leaf, or a node
                // whose children were skipped, gets no Ascending call.
                AslStatus Status = Ascending(Op, Level, Context);
                if (Status != AE_OK) return Status;
            }
        } else {
            AslStatus Status = Descending(Op, Level, Context);
            if (Status == AE_OK) {
                // The child is read after the callback, so children that the callback attaches or
                // replaces are walked as they are then.
                if (Op->Child) {
                    ++Level;
                    Op = Op->Child;
                    continue;
                }
            } else if (Status != AE_CTRL_DEPTH) {
                // AE_CTRL_DEPTH skips the children and goes on with the next peer; any other
                // status ends the walk and goes to the caller.
                return Status;
            }
        }
        // This test comes before the step to the next peer, so the peers of Start are left out of
        // the walk.
        if (Op == Start) return AE_OK;
        if (Op->Next) {
            Op = Op->Next;
            Visited = false;
        } else {
            if (Level) --Level;
            Op = Op->Parent;
            Visited = true;
        }
    }
    return AE_OK;
}

}  // namespace velt

namespace velt {

namespace {

AslStatus DumpNode(ParseOp* Op, uint32_t Level, void*) {
    DebugPrint(2, "%5.5d [%2d]", PositionOf(Op).LogicalLineNumber, Level);
    for (uint32_t I = 0; I < Level; ++I) DebugPrint(2, "   ");
    DebugPrint(2, " %-20.20s", ParseOpShortName(Op->Keyword));
    // Indent and padding add up to 30 columns: level 2 has 6 before the name and 24 after it. The
    // limit keeps the unsigned 30 - Level * 3 from wrapping at deeper levels.
    if (Level <= 9) {
        for (uint32_t I = 0; I < 30 - Level * 3; ++I) DebugPrint(2, " ");
    }
    DebugPrint(2, "\n");
    return AE_OK;
}

}  // namespace

void DumpParseTree(ParseOp* Root) {
    // DumpNode returns AE_OK for every node, so the status tells nothing. Ascending may be null
    // because a downward walk does not call it.
    if (Root) (void)WalkParseTree(Root, AslWalkVisitDownward, DumpNode, nullptr, nullptr);
}

}  // namespace velt
