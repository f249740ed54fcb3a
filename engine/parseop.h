// engine/parseop.h: the parse-tree node shared by the ASL parse tree of the
// compiler and the AML parse tree of the engine's parser.
#pragma once
#include <cstddef>
#include <cstdint>

namespace velt {

struct NamespaceNode;

// Record kind of a parse op (every engine record carries its kind after its first link).
inline constexpr uint8_t RecordKindParser = 13;

// OpFlags of the AML side.
inline constexpr uint8_t ParseOpGeneric = 0x01;
inline constexpr uint8_t ParseOpNamed = 0x02;
inline constexpr uint8_t ParseOpDeferred = 0x04;
inline constexpr uint8_t ParseOpByteList = 0x08;
inline constexpr uint8_t ParseOpTarget = 0x20;
// Disassembly: the op's package length reaches past the end of the package
// that holds it; the op was parsed whole and the holder ends after it.
inline constexpr uint8_t ParseOpPastParentEnd = 0x40;

// NodeFlags of the compiler side.
inline constexpr uint32_t NODE_VISITED = 0x1;
inline constexpr uint32_t NODE_AML_PACKAGE = 0x2;
inline constexpr uint32_t NODE_IS_TARGET = 0x4;
inline constexpr uint32_t NODE_IS_RESOURCE_DESC = 0x8;
inline constexpr uint32_t NODE_IS_RESOURCE_FIELD = 0x10;
inline constexpr uint32_t NODE_HAS_NO_EXIT = 0x20;
inline constexpr uint32_t NODE_IF_HAS_NO_EXIT = 0x40;
inline constexpr uint32_t NODE_NAME_INTERNALIZED = 0x80;
inline constexpr uint32_t NODE_METHOD_NO_RETVAL = 0x100;
inline constexpr uint32_t NODE_METHOD_SOME_NO_RETVAL = 0x200;
inline constexpr uint32_t NODE_RESULT_NOT_USED = 0x400;
inline constexpr uint32_t NODE_METHOD_TYPED = 0x800;
inline constexpr uint32_t NODE_COMPILE_TIME_CONST = 0x2000;
inline constexpr uint32_t NODE_IS_TERM_ARG = 0x4000;
inline constexpr uint32_t NODE_WAS_ONES_OP = 0x8000;
inline constexpr uint32_t NODE_IS_NAME_DECLARATION = 0x10000;
inline constexpr uint32_t NODE_OMITTED_RETURN_VALUE = 0x100000;

union ParseValue {
    uint64_t Integer;
    char* String;   // string literal or name text (compiler), or NUL-terminated string (AML)
    const uint8_t* Buffer;  // pointer into a buffer or into the AML
    struct ParseOp* Arg;    // first argument of an AML op with arguments
};

// Fields are grouped by use. The first 64 bytes hold the links and codes that
// every tree walk reads, so walks over millions of nodes touch one cache line
// per node for their common checks. The first 48 of them are all an AML op
// of the common part needs (the compiler's first child and the AML side's
// offset share a word: neither side uses the other's); the last 16 hold
// compiler codes and flags only. Then come the AML side's named part and, in
// the same bytes, the compiler's lengths and the indexes of its side records:
// neither side uses the other's there either.
// The AML parser allocates an op only as far as its form needs: up to
// ParseOpCommonSize for an op of the common part, up to ParseOpNamedSize
// for a named, deferred or byte-list op. The compiler's nodes are whole.
// An op's name for messages is not stored in it: PsGetOpName gives it by the
// op's code (a copy in every op would cost 16 bytes and a copy per op parsed).
// The tail of an argument list being filled is not stored either: the
// parser's scope entry of the op keeps it (ParseScopeState::LastArg).
struct ParseOp {
    ParseOp* Parent = nullptr;
    // Common engine part.
    uint8_t RecordKind = RecordKindParser;
    uint8_t OpFlags = 0;
    uint16_t AmlCode = 0;
    uint8_t ArgCount = 0;
    uint8_t ExtraByte = 0;  // compiler
    uint8_t DisplayFlags = 0;
    uint8_t DisplayAs = 0;
    ParseOp* Next = nullptr;
    union {
        ParseOp* Child = nullptr;  // compiler: first child
        struct {
            uint32_t AmlOffset;  // AML side: offset of the op in its table
            uint32_t AmlSpare;
        };
    };
    NamespaceNode* NsNode = nullptr;
    ParseValue Value{};
    // Past the end of an AML op of the common part.
    uint16_t Keyword = 0;       // compiler
    uint8_t OpcodeLength = 0;   // compiler
    uint8_t PkgLengthBytes = 0; // compiler
    uint32_t NodeFlags = 0;  // compiler
    uint32_t TypeMask = 0;  // compiler
    uint32_t CompilerSpare = 0;

    union {
        // Named part (AML side): declared name, deferred or byte-list data.
        struct {
            const uint8_t* Path;
            const uint8_t* Data;
            uint32_t Length;
            uint32_t Name;
        };
        // Compiler: the column and the line record of the token that made
        // the node (they come first, where the AML side's path is, which
        // the compiler's constant folding never sets on a node), then the
        // back end's lengths and value.
        struct {
            uint32_t Column;
            uint32_t PositionIndex;
            uint32_t DataLength;
            uint32_t SubtreeLength;
            uint32_t FinalLength;
            uint32_t AuxValue;
        };
        uint8_t NamedBytes[24] = {};
    };
    // Compiler: the line record where the construct ended (0: not yet set)
    // and the record of names the back end gives the node (0: none). Lines
    // and names live beside the tree (frontend/tree.h): most nodes of a line
    // share its record, and most nodes have no name.
    uint32_t EndPositionIndex = 0;
    uint32_t NamesIndex = 0;
};
static_assert(sizeof(ParseOp) == 96, "a compiler node is a cache line and a half");

// Bytes of an AML op of the common part, and of one with the named part.
inline constexpr size_t ParseOpCommonSize = offsetof(ParseOp, Keyword);
inline constexpr size_t ParseOpNamedSize = offsetof(ParseOp, EndPositionIndex);
static_assert(ParseOpCommonSize == 48 && offsetof(ParseOp, Path) == 64,
              "an op of the common part is the first cache line less the compiler's codes and flags");
static_assert(offsetof(ParseOp, AmlOffset) == offsetof(ParseOp, Child) && offsetof(ParseOp, Child) == 24);
static_assert(ParseOpNamedSize == 88, "an op with the named part");
static_assert(ParseOpCommonSize % alignof(ParseOp) == 0 && ParseOpNamedSize % alignof(ParseOp) == 0);
static_assert(sizeof(ParseOp::NamedBytes) == ParseOpNamedSize - offsetof(ParseOp, Path));

}  // namespace velt
