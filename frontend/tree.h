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
// All of the node's cache lines are asked for: the walks' common checks read
// the first, but most callbacks go on to the lengths in the second or the
// positions and texts in the third. Prefetching an address past the block is
// harmless.
inline constexpr uint32_t WalkPrefetchDistance = 16;
inline constexpr size_t WalkCacheLine = 64;
static_assert(sizeof(ParseOp) % WalkCacheLine == 0);
inline void PrefetchNodesAhead(const ParseOp* Op) {
    const char* Ahead = reinterpret_cast<const char*>(Op) + WalkPrefetchDistance * sizeof(ParseOp);
    for (size_t Line = 0; Line < sizeof(ParseOp); Line += WalkCacheLine) __builtin_prefetch(Ahead + Line);
}

using AslWalkCallback = AslStatus (*)(ParseOp* Op, uint32_t Level, void* Context);

AslStatus WalkParseTree(ParseOp* Start, uint32_t VisitMode, AslWalkCallback Descending, AslWalkCallback Ascending,
                        void* Context);

}  // namespace velt
