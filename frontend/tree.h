// frontend/tree.h: building the ASL parse tree (node pool, leaves, linking,
// flags) and walking it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/parseop.h"
#include "engine/status.h"
#include "frontend/state.h"

namespace velt {

// Root of the tree: the DefinitionBlock node once its children are linked.
inline ParseOp*& ParseTreeRoot = FrontendInput.ParseTreeRoot;

// Where the token that made a node was: its file and lines, and the offset of
// its line in the source copy. The nodes of one line share one record (a node
// keeps the record's index and its own column), so the records are made as
// the lexer moves on, at most one per line that makes nodes.
struct NodePosition {
    const char* Filename = nullptr;
    uint32_t LineNumber = 0;
    uint32_t LogicalLineNumber = 0;
    uint32_t LogicalByteOffset = 0;
};

inline NodePosition PositionAt(uint32_t Index) {
    if (Index == 0) return {};
    const NodeLineRecord& Line = FrontendRun.NodeLines.At(Index);
    return {Line.File ? FrontendRun.NodeFiles[Line.File] : nullptr, Line.LineNumber, Line.LogicalLineNumber,
            Line.LogicalByteOffset};
}
// Where the node was made, and where its construct ended (all zero until set).
inline NodePosition PositionOf(const ParseOp* Op) { return PositionAt(Op->PositionIndex); }
inline NodePosition EndPositionOf(const ParseOp* Op) { return PositionAt(Op->EndPositionIndex); }
// Gives the node the position; for nodes made outside the parser.
void SetNodePosition(ParseOp* Op, const NodePosition& Position);

// Names index bit: the index is one of a record of the source path alone.
inline constexpr uint32_t PathOnlyNames = 0x80000000u;

inline NodeNames NamesOf(const ParseOp* Op) {
    uint32_t Index = Op->NamesIndex;
    if (Index == 0) return {};
    if (Index & PathOnlyNames) return {FrontendRun.NodePaths.At(Index & ~PathOnlyNames)};
    return FrontendRun.NodeNameRecords.At(Index);
}
// The node's source path, or Otherwise when it has none.
inline const char* ExternalPathOr(const ParseOp* Op, const char* Otherwise) {
    const char* Path = NamesOf(Op).ExternalPath;
    return Path ? Path : Otherwise;
}
// The node's names for writing; a node without a whole record gets one.
NodeNames& NamesFor(ParseOp* Op);
// Sets the node's source path; a node without names gets the small record.
void SetExternalPath(ParseOp* Op, char* Path);
// Forgets all four names of the node.
inline void ClearNames(ParseOp* Op) { Op->NamesIndex = 0; }
// After a node was copied whole: the copy gets a record of its own, so that
// names given to one later do not show on the other.
void UnshareNames(ParseOp* Copy);

// Leaves. The position fields are copied from the scanner's position state.
ParseOp* CreateLeafNode(uint16_t Keyword);
ParseOp* CreateValuedLeafNode(uint16_t Keyword, uint64_t Value);
ParseOp* CreateValuedLeafNode(uint16_t Keyword, char* Text);
// __DATE__, __FILE__, __LINE__ and __PATH__.
ParseOp* CreateConstantLeafNode(uint16_t Keyword);

// A node with the given children in order; an empty child becomes a
// PARSEOP_DEFAULT_ARG leaf and a child heading a sibling chain brings the chain.
ParseOp* CreateNode(uint16_t Keyword, std::initializer_list<ParseOp*> Children);
ParseOp* LinkChildren(ParseOp* Op, std::initializer_list<ParseOp*> Children);
// Appends Second (and its chain) at the end of First's chain; returns First.
ParseOp* LinkPeerNode(ParseOp* First, ParseOp* Second);
ParseOp* LinkPeerNodes(std::initializer_list<ParseOp*> Nodes);
ParseOp* LinkChildNode(ParseOp* Parent, ParseOp* Child);
// Changes the keyword; sized-constant keywords range-check and mask the value.
ParseOp* UpdateNode(ParseOp* Op, uint16_t Keyword);
ParseOp* SetNodeFlags(ParseOp* Op, uint32_t Flags);
void SetEndLineNumber(ParseOp* Op);

// Tree walk: pre-order, post-order or both.
inline constexpr uint32_t AslWalkVisitDownward = 1;
inline constexpr uint32_t AslWalkVisitUpward = 2;
inline constexpr uint32_t AslWalkVisitTwice = 3;

// The parser carves nodes from large blocks in the order it creates them,
// which is nearly the order of a walk. A walk asks for the node a few
// kilobytes further on in memory at every step; this hides the memory latency
// that otherwise stalls each step over a tree much larger than the caches.
// Both cache lines the node lies on are asked for: the walks' common checks
// read the first 64 bytes, but most callbacks go on to the lengths and
// positions after them. Prefetching an address past the block is harmless.
inline constexpr uint32_t WalkPrefetchDistance = 32;
inline void PrefetchNodesAhead(const ParseOp* Op) {
    const char* Ahead = reinterpret_cast<const char*>(Op) + WalkPrefetchDistance * sizeof(ParseOp);
    __builtin_prefetch(Ahead);
    __builtin_prefetch(Ahead + sizeof(ParseOp) - 1);
}

using AslWalkCallback = AslStatus (*)(ParseOp* Op, uint32_t Level, void* Context);

AslStatus WalkParseTree(ParseOp* Start, uint32_t VisitMode, AslWalkCallback Descending, AslWalkCallback Ascending,
                        void* Context);

}  // namespace velt
