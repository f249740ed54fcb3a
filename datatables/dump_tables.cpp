// datatables/dump_tables.cpp: the dump operations of the tables with
// subtables, lists or checks of their own.
//
// Every operation prints the body, then walks its subtables. Lengths read
// from the table are never trusted: each structure is printed through
// DmDumpFields, which stops at the end of the table, and every walk advances
// by at least one byte or stops, so a broken table ends the dump early with
// a message instead of reading out of bounds or looping.
#include <array>
#include <cstring>
#include <iterator>

#include "datatables/catalog_acpi6.h"
#include "datatables/dump.h"
#include "engine/debug.h"
#include "engine/tables.h"

namespace velt {

// 16-byte FPDT record pointing at the firmware basic boot performance table.
constexpr DmTableInfo TableInfoFpdtBootPointer[] = {
    {FIELD_UINT32, 4, "Reserved", 0},
    {FIELD_UINT64, 8, "Boot Table Address", 0},
    {FIELD_END, 0, nullptr, 0},
};
// The rows begin at offset 4, yet the length comes to 16 because it runs to the end of the last
// field, 8 + 8. The first 4 bytes belong to the record header, which DumpSubtables prints
// separately through TableInfoFpdtHeader.
static_assert(DmGetInfoLength(TableInfoFpdtBootPointer) == FpdtPointerRecordLength);

namespace {

using Table = std::span<const uint8_t>;

// The offsets and lengths handed to the field printer are 32-bit, so table sizes are narrowed
// here. This holds as long as a table is under 4 GiB, which the 32-bit length field of the ACPI
// header implies.
uint32_t Size(Table T) { return static_cast<uint32_t>(T.size()); }

// Reads that yield 0 past the end of the table; callers print the structure
// through DmDumpFields first, which reports the truncation.
uint32_t ByteAt(Table T, uint64_t Offset) { return Offset < T.size() ? T[Offset] : 0; }
// Both bytes must lie inside the table, otherwise the result is 0 and not a partial value. The
// 64-bit offset keeps the sum from wrapping when a caller adds a 32-bit length from the table to a
// position.
uint32_t U16At(Table T, uint64_t Offset) { return Offset + 2 <= T.size() ? ReadU16Le(T.data() + Offset) : 0; }
uint32_t U32At(Table T, uint64_t Offset) { return Offset + 4 <= T.size() ? ReadU32Le(T.data() + Offset) : 0; }

// Common gate for every structure behind the body. False means that printing failed and a walk has
// to stop, since the length it would advance by may be zero or may lead past the end.
bool Dump(Table T, uint64_t Offset, uint64_t Length, const DmTableInfo* Info) {
    // Handled before the call so that the narrowing of Offset below cannot turn a far position
    // into one inside the table. A structure starting exactly at the end counts as truncated too.
    if (Offset >= T.size()) {
        DmPrintTruncated();
        return false;
    }
    // Clamping keeps the cast lossless without hiding an overrun. In a 100-byte table, a length of
    // 5000 at offset 36 becomes 100, and 36 + 100 still lies past the end.
    if (Length > T.size()) Length = T.size();
    return AslSuccess(DmDumpFields(T, static_cast<uint32_t>(Offset), static_cast<uint32_t>(Length), Info));
}

// An entry of Length bytes at Offset that is cut off by the table's end or
// is shorter than its rows (a zero length too) ends the walk: the rest of the table is kept as its
// bytes, and what can be decoded of the entry is shown in a comment. True
// when the entry is whole and printed.
bool DumpOrKeep(Table T, uint64_t Offset, uint64_t Length, const DmTableInfo* Info) {
    if (Length != 0 && Length >= DmGetInfoLength(Info) && Offset + Length <= T.size()) {
        return Dump(T, Offset, Length, Info);
    }
    DmDumpTrailingData(T, static_cast<uint32_t>(Offset));
    ConsolePrint("/*\n");
    if (Dump(T, Offset, Length, Info)) DmPrintTruncated();
    ConsolePrint("*/\n");
    return false;
}

// Offset 0 and length 0 mark the table body for DmDumpFields, so the rows of a body array count
// their offsets from the start of the table, not from the end of its header.
bool DumpBody(Table T, const DmTableInfo* Info) { return AslSuccess(DmDumpFields(T, 0, 0, Info)); }

// Bytes printed 16 a line under a name given on the first line only.
bool DumpByteRows(Table T, uint64_t Offset, uint64_t Count, const char* Name) {
    bool Truncated = false;
    // Bytes that do exist are still printed before the message. With 20 bytes wanted at offset 90
    // of a 100-byte table, Count drops to 10 and the function returns false after one row.
    if (Offset + Count > T.size()) {
        Count = Offset < T.size() ? T.size() - Offset : 0;
        Truncated = true;
    }
    for (uint64_t Row = 0; Row < Count; Row += 16) {
        // The last row takes what is left: 40 bytes print as rows of 16, 16 and 8, and the prefix
        // of each row shows its own width.
        const uint64_t InRow = Count - Row < 16 ? Count - Row : 16;
        DmPrintFieldPrefix(static_cast<uint32_t>(Offset + Row), static_cast<uint32_t>(InRow), Row == 0 ? Name : "");
        for (uint64_t I = 0; I < InRow; ++I) ConsolePrint("%.02X ", T[Offset + Row + I]);
        ConsolePrint("\n");
    }
    if (Truncated) DmPrintTruncated();
    return !Truncated;
}

// Subtables that start with a header holding their type and length.
struct SubtableLayout {
    uint32_t Start;
    const DmTableInfo* Header;
    uint8_t TypeWidth;     // 1, 2 or 4 bytes at offset 0
    uint8_t LengthOffset;
    uint8_t LengthWidth;   // 1, 2 or 4
    const char* Name;      // in the unknown-type message
    bool BlankAfterUnknown;
};

// Any width other than 1 or 2 is read as 4 bytes. Past the end of the table the result is 0, as
// with the readers it calls.
uint32_t ReadWidth(Table T, uint64_t Offset, uint8_t Width) {
    return Width == 1 ? ByteAt(T, Offset) : Width == 2 ? U16At(T, Offset) : U32At(T, Offset);
}

using SelectFn = const DmTableInfo* (*)(uint32_t Type, uint32_t Length);
// Prints what follows a subtable's fixed part; false stops the walk.
using NestedFn = bool (*)(Table T, uint64_t Offset, uint32_t Length, uint32_t Type);
// Whether what follows a whole subtable's fixed part prints every byte.
using WholeFn = bool (*)(Table T, uint64_t Offset, uint32_t Length, uint32_t Type);

void DumpSubtables(Table T, const SubtableLayout& Layout, SelectFn Select, NestedFn Nested = nullptr,
                   WholeFn Whole = nullptr) {
    const uint32_t HeaderLength = DmGetInfoLength(Layout.Header);
    for (uint64_t Offset = Layout.Start; Offset < T.size();) {
        const uint32_t Length = ReadWidth(T, Offset + Layout.LengthOffset, Layout.LengthWidth);
        // A length the walk cannot follow: the rest of the table is kept as
        // its bytes, and what can be decoded of the subtable is shown in a
        // comment, up to the message that ends the walk.
        bool Broken = Offset + HeaderLength > T.size() || Length < HeaderLength || Offset + Length > T.size();
        if (!Broken) {
            // A subtable shorter than the rows of its type (a string that
            // does not end inside it too), or whose nested
            // parts do not print every byte, cannot be printed whole either;
            // nor can one of an unknown type with no bytes after its header
            // (no line would tell the compiler its type is meant).
            const uint32_t Type = ReadWidth(T, Offset, Layout.TypeWidth);
            const DmTableInfo* Rows = Select(Type, Length);
            Broken = Rows == nullptr ? Length == HeaderLength
                                     : DmGetInfoLength(Rows) > Length ||
                                           DmGetStructureEnd(T, static_cast<uint32_t>(Offset), Rows) > Offset + Length ||
                                           (Whole != nullptr && !Whole(T, Offset, Length, Type));
        }
        if (Broken) {
            DmDumpTrailingData(T, static_cast<uint32_t>(Offset));
            ConsolePrint("/*");
        }
        ConsolePrint("\n");
        bool Go = Dump(T, Offset, Length, Layout.Header);
        const uint32_t Type = Go ? ReadWidth(T, Offset, Layout.TypeWidth) : 0;
        const DmTableInfo* Info = Go ? Select(Type, Length) : nullptr;
        if (!Go) {
        } else if (Info == nullptr) {
            ConsolePrint("\n**** Unknown %s sub-table type 0x%X\n%s", Layout.Name, Type,
                         Layout.BlankAfterUnknown ? "\n" : "");
            // The rest of the subtable as one line of bytes that compiles
            // back; the walk goes on by the subtable's length.
            if (!Broken) DmDumpRawBytes(T, static_cast<uint32_t>(Offset + HeaderLength), Length - HeaderLength, DmRawSubtableName);
        } else {
            Go = Dump(T, Offset, Length, Info);
            // Rows of the later, longer forms, as far as the subtable goes.
            uint32_t End = DmGetStructureEnd(T, static_cast<uint32_t>(Offset), Info);
            for (const DmTableInfo* More = DmGetInfoExtension(Info); Go && More && Offset + DmGetInfoLength(More) <= Offset + Length;
                 More = DmGetInfoExtension(More)) {
                Go = Dump(T, Offset, Length, More);
                End = DmGetStructureEnd(T, static_cast<uint32_t>(Offset), More);
            }
            if (Go && Nested != nullptr) {
                Go = Nested(T, Offset, Length, Type);
            } else if (Go && !Broken && End < Offset + Length) {
                // Bytes of the subtable past its rows.
                DmDumpRawBytes(T, End, static_cast<uint32_t>(Offset + Length - End), DmRawSubtableName);
            }
        }
        if (Broken) {
            if (Go) DmPrintTruncated();
            ConsolePrint("*/\n");
            return;
        }
        if (!Go) return;
        Offset += Length;
    }
}

// Entries of one fixed size after the body.
void DumpFixedEntries(Table T, uint32_t Start, uint32_t EntrySize, const DmTableInfo* Info) {
    for (uint64_t Offset = Start; Offset < T.size(); Offset += EntrySize) {
        ConsolePrint("\n");
        if (!DumpOrKeep(T, Offset, EntrySize, Info)) return;
    }
}

// Entries whose own length is in byte 1.
void DumpLengthEntries(Table T, uint32_t Start, const DmTableInfo* Info) {
    for (uint64_t Offset = Start; Offset < T.size();) {
        const uint32_t Length = ByteAt(T, Offset + 1);
        ConsolePrint("\n");
        if (!DumpOrKeep(T, Offset, Length, Info)) return;
        // Bytes of the entry past its rows.
        const uint32_t End = DmGetStructureEnd(T, static_cast<uint32_t>(Offset), Info);
        if (End < Offset + Length) DmDumpRawBytes(T, End, static_cast<uint32_t>(Offset + Length - End), DmRawSubtableName);
        Offset += Length;
    }
}

template <size_t N>
const DmTableInfo* FromList(const DmTableInfo* const (&List)[N], uint32_t Type) {
    // The type is the index into the list, so the order of the list matters. A null element inside
    // the list has the same effect as a type beyond its end: the caller treats it as unknown.
    return Type < N ? List[Type] : nullptr;
}

// ---------------------------------------------------------------------------

void DumpMadt(Table T) {
    if (!DumpBody(T, TableInfoMadt)) return;
    DumpSubtables(T, {44, TableInfoMadtHeader, 1, 1, 1, "MADT", true},
                  [](uint32_t Type, uint32_t) { return FromList(MadtSubtables, Type); });
}

void DumpSrat(Table T) {
    if (!DumpBody(T, TableInfoSrat)) return;
    DumpSubtables(T, {48, TableInfoSratHeader, 1, 1, 1, "SRAT", false},
                  [](uint32_t Type, uint32_t) { return FromList(SratSubtables, Type); });
}

void DumpSlic(Table T) {
    DumpSubtables(T, {36, TableInfoSlicHeader, 4, 4, 4, "SLIC", false},
                  [](uint32_t Type, uint32_t) { return FromList(SlicSubtables, Type); });
}

// S3PT records by their 8-bit length after the 8-byte header.
void DumpS3ptRecords(Table T) {
    DumpSubtables(T, {DmGetInfoLength(TableInfoS3pt), TableInfoS3ptHeader, 2, 2, 1, "S3PT", false},
                  [](uint32_t Type, uint32_t) { return FromList(S3ptSubtables, Type); });
}

void DumpFpdt(Table T) {
    // Firmware writes type 0 as the 16-byte pointer record; the 48-byte form
    // holds the boot performance values themselves.
    DumpSubtables(T, {36, TableInfoFpdtHeader, 2, 2, 1, "FPDT", true},
                  [](uint32_t Type, uint32_t Length) -> const DmTableInfo* {
                      if (Type == 0 && Length == FpdtPointerRecordLength) return TableInfoFpdtBootPointer;
                      return FromList(FpdtSubtables, Type);
                  });
}

// DMAR device scopes after the fixed part, each with its PCI path; a
// namespace device declaration has its namepath's padding instead.
bool DumpDmarScopes(Table T, uint64_t Offset, uint32_t Length, uint32_t Type) {
    const uint64_t End = Offset + Length;
    if (DmarSubtables[Type] == TableInfoDmar4) {
        const uint32_t Used = DmGetStructureEnd(T, static_cast<uint32_t>(Offset), TableInfoDmar4);
        if (Used < End) DmDumpRawBytes(T, Used, static_cast<uint32_t>(End - Used), TableInfoNamepathPadding->Name);
        return true;
    }
    for (uint64_t Scope = Offset + DmGetInfoLength(DmarSubtables[Type]); Scope < End;) {
        const uint32_t ScopeLength = ByteAt(T, Scope + 1);
        ConsolePrint("\n");
        if (!Dump(T, Scope, ScopeLength, TableInfoDmarScope)) return false;
        for (uint64_t Path = Scope + 6; Path + 2 <= Scope + ScopeLength; Path += 2) {
            if (Path + 2 > T.size()) {
                DmPrintTruncated();
                return false;
            }
            DmPrintFieldPrefix(static_cast<uint32_t>(Path), 2, "PCI Path");
            ConsolePrint("%2.2X,%2.2X\n", T[Path], T[Path + 1]);
        }
        Scope += ScopeLength;
    }
    return true;
}

// Scopes that fill the subtable exactly, each of its header at least and
// of whole path entries; a namespace device's namepath instead.
bool DmarScopesAreWhole(Table T, uint64_t Offset, uint32_t Length, uint32_t Type) {
    if (DmarSubtables[Type] == TableInfoDmar4) {
        // A namespace device's namepath ends inside it.
        const uint32_t Name = TableInfoDmar4[2].Offset;
        return Length > Name && std::memchr(T.data() + Offset + Name, 0, Length - Name) != nullptr;
    }
    const uint32_t ScopeHeader = DmGetInfoLength(TableInfoDmarScope);
    const uint64_t End = Offset + Length;
    uint64_t Scope = Offset + DmGetInfoLength(DmarSubtables[Type]);
    while (Scope < End) {
        const uint32_t ScopeLength = ByteAt(T, Scope + 1);
        if (ScopeLength < ScopeHeader || (ScopeLength - ScopeHeader) % 2 != 0 || Scope + ScopeLength > End) return false;
        Scope += ScopeLength;
    }
    return Scope == End;
}

void DumpDmar(Table T) {
    if (!DumpBody(T, TableInfoDmar)) return;
    // A table that ends inside the reserved bytes after the body keeps them.
    const uint32_t Reserved = DmGetInfoLength(TableInfoDmar);
    if (T.size() < Reserved + DmarReservedLength) return DmDumpTrailingData(T, Reserved);
    DumpSubtables(T, {48, TableInfoDmarHeader, 2, 2, 2, "DMAR", true},
                  [](uint32_t Type, uint32_t) { return FromList(DmarSubtables, Type); }, DumpDmarScopes,
                  DmarScopesAreWhole);
}

// HEST: as many error sources as "Error Source Count" says, each as long as
// its type's array and its machine-check banks; bytes after them are kept.
void DumpHest(Table T) {
    if (!DumpBody(T, TableInfoHest)) return;
    constexpr uint32_t BankLength = 28;
    const uint32_t Count = U32At(T, 36);
    uint64_t Offset = 40;
    for (uint32_t Source = 0; Source < Count && Offset < T.size(); ++Source) {
        const uint32_t Type = U16At(T, Offset);
        const DmTableInfo* Info = Type < std::size(HestSubtables) ? HestSubtables[Type] : nullptr;
        if (Info == nullptr || Offset + 2 > T.size()) {
            if (Offset + 2 > T.size()) {
                DmPrintTruncated();
            } else {
                ConsolePrint("\n**** Unknown HEST sub-table type 0x%X\n", Type);
                DmDumpTrailingData(T, static_cast<uint32_t>(Offset));
            }
            return;
        }
        const uint32_t Length = DmGetInfoLength(Info);
        const uint32_t BankCount = DmHestBankCountOffset(Type);
        const uint32_t Banks = BankCount != 0 ? ByteAt(T, Offset + BankCount) : 0;
        const uint32_t Total = Length + Banks * BankLength;
        ConsolePrint("\n");
        if (!Dump(T, Offset, Total, Info)) return;
        for (uint32_t Bank = 0; Bank < Banks; ++Bank) {
            ConsolePrint("\n");
            if (!Dump(T, Offset + Length + Bank * BankLength, BankLength, TableInfoHestBank)) return;
        }
        Offset += Total;
    }
    DmDumpTrailingData(T, static_cast<uint32_t>(Offset));
}

// IVRS device entries inside a hardware definition block.
bool DumpIvrsDevices(Table T, uint64_t Offset, uint32_t Length, uint32_t Type) {
    const DmTableInfo* Block = DmGetIvrsBlockInfo(Type);
    if (Block == TableInfoIvrs1) return true;
    const uint64_t End = Offset + Length;
    for (uint64_t Entry = Offset + DmGetInfoLength(Block); Entry < End;) {
        const uint32_t EntryType = ByteAt(T, Entry);
        const DmTableInfo* Info = DmGetIvrsEntryInfo(EntryType);
        uint32_t EntryLength = EntryType < 0x80 ? 4u << (EntryType >> 6) : 0;
        if (Info == TableInfoIvrsHid) EntryLength = DmGetInfoLength(Info) + ByteAt(T, Entry + 21);
        if (Info == nullptr) {
            ConsolePrint("\n**** Unknown IVRS device entry type/length: 0x%.2X/0x%X at offset 0x%.4X: (header below)\n",
                         EntryType, EntryLength, static_cast<uint32_t>(Entry));
            Info = TableInfoIvrs4;
        } else {
            ConsolePrint("\n");
        }
        // An entry of unknown length keeps the rest of the block as its bytes.
        if (EntryLength == 0 || Entry + EntryLength > End) EntryLength = static_cast<uint32_t>(End - Entry);
        const uint32_t Fixed = std::min(DmGetInfoLength(Info), EntryLength);
        if (!Dump(T, Entry, EntryLength, Info)) return false;
        const char* Rest = Info == TableInfoIvrsHid ? TableInfoIvrsUid->Name : DmRawSubtableName;
        DmDumpRawBytes(T, static_cast<uint32_t>(Entry + Fixed), EntryLength - Fixed, Rest);
        Entry += EntryLength;
    }
    return true;
}

// Device entries that tile the block: each as long as its type says (an
// entry of a type without a length keeps the rest of the block), and none
// running past the block's end.
bool IvrsDevicesAreWhole(Table T, uint64_t Offset, uint32_t Length, uint32_t Type) {
    const DmTableInfo* Block = DmGetIvrsBlockInfo(Type);
    // A memory definition block has no entries: its rows are all of it.
    if (Block == TableInfoIvrs1) return Length == DmGetInfoLength(Block);
    const uint64_t End = Offset + Length;
    for (uint64_t Entry = Offset + DmGetInfoLength(Block); Entry < End;) {
        const uint32_t EntryType = ByteAt(T, Entry);
        const DmTableInfo* Info = DmGetIvrsEntryInfo(EntryType);
        uint64_t EntryLength = EntryType < 0x80 ? 4u << (EntryType >> 6) : End - Entry;
        if (Info == TableInfoIvrsHid) EntryLength = DmGetInfoLength(Info) + uint64_t{ByteAt(T, Entry + 21)};
        if (EntryLength < DmGetInfoLength(Info ? Info : TableInfoIvrs4) || Entry + EntryLength > End) return false;
        // An unknown entry of a type without a length needs its data line,
        // which is what tells the compiler the type is meant.
        if (Info == nullptr && EntryType >= 0x80 && EntryLength == DmGetInfoLength(TableInfoIvrs4)) return false;
        Entry += EntryLength;
    }
    return true;
}

void DumpIvrs(Table T) {
    if (!DumpBody(T, TableInfoIvrs)) return;
    DumpSubtables(T, {48, TableInfoIvrsHeader, 1, 2, 2, "IVRS", false},
                  [](uint32_t Type, uint32_t) { return DmGetIvrsBlockInfo(Type); }, DumpIvrsDevices,
                  IvrsDevicesAreWhole);
}

// One PMTT structure of the expected type: header and body. False stops.
bool DumpPmttEntry(Table T, uint64_t Offset, uint32_t ExpectedType, uint32_t* Length) {
    *Length = U16At(T, Offset + 2);
    ConsolePrint("\n");
    if (!Dump(T, Offset, *Length, TableInfoPmttHeader)) return false;
    const uint32_t Type = ByteAt(T, Offset);
    // The nesting level fixes the type: 0 for a socket, 1 for a controller, 2 for a component. The
    // comparison also bounds the index into PmttSubtables below.
    if (Type != ExpectedType) {
        ConsolePrint("\n**** Unexpected or unknown PMTT subtable type 0x%X\n\n", Type);
        return false;
    }
    return Dump(T, Offset, *Length, PmttSubtables[Type]);
}

constexpr uint32_t PmttDomainLength = 4;
constexpr uint32_t PmttControllerFixed = 32;

// A PMTT structure of the expected type, Fixed bytes at least, that ends
// within End; its length, or 0.
uint32_t PmttEntryLength(Table T, uint64_t Offset, uint64_t End, uint32_t ExpectedType, uint32_t Fixed) {
    if (Offset + Fixed > End || ByteAt(T, Offset) != ExpectedType) return 0;
    const uint32_t Length = U16At(T, Offset + 2);
    return Length >= Fixed && Offset + Length <= End ? Length : 0;
}

// A socket whose controllers and components are all whole, of their types,
// and fill their parents exactly, so that the structures print every byte
// of it.
bool PmttSocketIsWhole(Table T, uint64_t Socket) {
    const uint32_t ComponentLength = DmGetInfoLength(TableInfoPmtt2);
    const uint32_t SocketLength = PmttEntryLength(T, Socket, T.size(), 0, DmGetInfoLength(TableInfoPmtt0));
    if (SocketLength == 0) return false;
    const uint64_t SocketEnd = Socket + SocketLength;
    for (uint64_t Controller = Socket + DmGetInfoLength(TableInfoPmtt0); Controller < SocketEnd;) {
        const uint32_t ControllerLength = PmttEntryLength(T, Controller, SocketEnd, 1, PmttControllerFixed);
        if (ControllerLength == 0) return false;
        const uint64_t Components = Controller + PmttControllerFixed + U16At(T, Controller + 30) * uint64_t{PmttDomainLength};
        const uint64_t ControllerEnd = Controller + ControllerLength;
        if (Components > ControllerEnd) return false;
        for (uint64_t Component = Components; Component < ControllerEnd; Component += ComponentLength) {
            if (PmttEntryLength(T, Component, ControllerEnd, 2, ComponentLength) != ComponentLength) return false;
        }
        Controller = ControllerEnd;
    }
    return true;
}

// The rest of the table from At kept as its bytes, then in a comment what
// Dump decodes of the entry there (marked truncated when it gets through).
void DumpRestInComment(Table T, uint64_t At, bool (*Dump)(Table, uint64_t)) {
    DmDumpTrailingData(T, static_cast<uint32_t>(At));
    ConsolePrint("/*");
    if (Dump(T, At)) DmPrintTruncated();
    ConsolePrint("*/\n");
}

// One socket with its controllers and components; false stops the walk.
bool DumpPmttSocket(Table T, uint64_t Socket) {
    uint32_t SocketLength = 0;
    if (!DumpPmttEntry(T, Socket, 0, &SocketLength)) return false;
    const uint64_t SocketEnd = Socket + SocketLength;
    for (uint64_t Controller = Socket + 12; Controller < SocketEnd;) {
        uint32_t ControllerLength = 0;
        if (!DumpPmttEntry(T, Controller, 1, &ControllerLength)) return false;
        const uint32_t Domains = U16At(T, Controller + 30);
        if (PmttControllerFixed + static_cast<uint64_t>(Domains) * PmttDomainLength > ControllerLength) {
            ConsolePrint("\n**** DomainCount exceeds subtable length\n\n");
            return false;
        }
        for (uint32_t Domain = 0; Domain < Domains; ++Domain) {
            ConsolePrint("\n");
            if (!Dump(T, Controller + PmttControllerFixed + Domain * PmttDomainLength, PmttDomainLength, TableInfoPmtt1a)) {
                return false;
            }
        }
        const uint64_t ControllerEnd = Controller + ControllerLength;
        for (uint64_t Component = Controller + PmttControllerFixed + Domains * PmttDomainLength; Component < ControllerEnd;) {
            uint32_t ComponentLength = 0;
            if (!DumpPmttEntry(T, Component, 2, &ComponentLength)) return false;
            Component += ComponentLength;
        }
        Controller = ControllerEnd;
    }
    return true;
}

// PMTT: sockets holding controllers holding components. A socket the walk
// cannot follow whole (a length, type or domain count that does not fit)
// keeps the rest of the table as its bytes, with what can be decoded of it
// in a comment.
void DumpPmtt(Table T) {
    if (!DumpBody(T, TableInfoPmtt)) return;
    for (uint64_t Socket = DmGetInfoLength(TableInfoPmtt); Socket < T.size(); Socket += U16At(T, Socket + 2)) {
        if (PmttSocketIsWhole(T, Socket)) {
            (void)DumpPmttSocket(T, Socket);
            continue;
        }
        DumpRestInComment(T, Socket, DumpPmttSocket);
        return;
    }
}

// One ASF! subtable; false stops the walk. Bytes of the subtable after its
// fixed part and entries are kept as a Subtable Data line.
bool DumpAsfSubtable(Table T, uint64_t Offset, uint32_t Length, bool Keep) {
    if (!Dump(T, Offset, Length, TableInfoAsfHeader)) return false;
    const uint32_t Type = ByteAt(T, Offset) & 0x7F;
    const DmTableInfo* Info = FromList(AsfSubtables, Type);
    const uint32_t HeaderLength = DmGetInfoLength(TableInfoAsfHeader);
    if (Info == nullptr) {
        ConsolePrint("\n**** Unknown ASF sub-table type 0x%X\n", Type);
        if (Keep) DmDumpRawBytes(T, static_cast<uint32_t>(Offset + HeaderLength), Length - HeaderLength, DmRawSubtableName);
        return Keep;
    }
    if (!Dump(T, Offset, Length, Info)) return false;
    uint64_t End = Offset + DmGetInfoLength(Info);
    if (Type == 1 || Type == 2) {
        // Alert or control entries: their count and size are in the fixed part.
        const uint32_t Count = ByteAt(T, Offset + (Type == 1 ? 6 : 4));
        const uint32_t EntrySize = ByteAt(T, Offset + (Type == 1 ? 7 : 5));
        const DmTableInfo* EntryInfo = Type == 1 ? TableInfoAsf1a : TableInfoAsf2a;
        for (uint32_t I = 0; I < Count; ++I) {
            ConsolePrint("\n");
            if (!Dump(T, Offset + 8 + I * EntrySize, EntrySize, EntryInfo)) return false;
        }
        End = Offset + 8 + static_cast<uint64_t>(Count) * EntrySize;
    } else if (Type == 4) {
        const uint32_t Count = ByteAt(T, Offset + 5);
        const uint64_t First = Offset + 6;
        if (First + Count > T.size()) {
            DmPrintTruncated();
            return false;
        }
        for (uint32_t Row = 0; Row < Count; Row += 16) {
            DmPrintFieldPrefix(static_cast<uint32_t>(First + Row), 1, "Addresses");
            for (uint32_t I = Row; I < Count && I < Row + 16; ++I) ConsolePrint("%2.2X ", T[First + I]);
            ConsolePrint("\n");
        }
        End = First + Count;
    }
    if (Keep && End < Offset + Length) {
        DmDumpRawBytes(T, static_cast<uint32_t>(End), static_cast<uint32_t>(Offset + Length - End), DmRawSubtableName);
    }
    ConsolePrint("\n");
    return true;
}

// Alert and control entries of their rows' size and address bytes that lie
// inside the subtable, so that the walk prints every byte of it.
bool AsfSubtableIsWhole(Table T, uint64_t Offset, uint32_t Length) {
    const uint32_t Type = ByteAt(T, Offset) & 0x7F;
    const DmTableInfo* Info = FromList(AsfSubtables, Type);
    if (Info == nullptr) return Length > DmGetInfoLength(TableInfoAsfHeader);
    if (DmGetInfoLength(Info) > Length) return false;
    if (Type == 1 || Type == 2) {
        const uint32_t Count = ByteAt(T, Offset + (Type == 1 ? 6 : 4));
        const uint32_t EntrySize = ByteAt(T, Offset + (Type == 1 ? 7 : 5));
        const DmTableInfo* EntryInfo = Type == 1 ? TableInfoAsf1a : TableInfoAsf2a;
        return (Count == 0 || EntrySize == DmGetInfoLength(EntryInfo)) && 8 + uint64_t{Count} * EntrySize <= Length;
    }
    if (Type == 4) return 6 + uint64_t{ByteAt(T, Offset + 5)} <= Length;
    return true;
}

// ASF!: subtables by their 16-bit length. One whose length the walk cannot
// follow keeps the rest of the table as its bytes, with what can be decoded
// of it in a comment.
void DumpAsf(Table T) {
    for (uint64_t Offset = 36; Offset < T.size();) {
        const uint32_t Length = U16At(T, Offset + 2);
        const bool Broken = Offset + 4 > T.size() || Length < 4 || Offset + Length > T.size() ||
                            !AsfSubtableIsWhole(T, Offset, Length);
        if (Broken) {
            DmDumpTrailingData(T, static_cast<uint32_t>(Offset));
            ConsolePrint("/*\n");
            if (Offset + 4 <= T.size() && Length == 0) {
                ConsolePrint("%s\n", "Invalid zero subtable header length");
            } else if (DumpAsfSubtable(T, Offset, Length, false)) {
                DmPrintTruncated();
            }
            ConsolePrint("*/\n");
            return;
        }
        if (!DumpAsfSubtable(T, Offset, Length, true)) return;
        Offset += Length;
    }
}

constexpr uint32_t CsrtSharedInfoOffset = 24;
constexpr uint32_t CsrtSharedInfoLength = 28;
constexpr uint32_t CsrtDescriptorHeaderLength = 12;

// A resource group whose shared info is absent or whole and whose
// descriptors fill it exactly, so that the walk prints every byte of it.
bool CsrtGroupIsWhole(Table T, uint64_t Group) {
    const uint32_t GroupLength = U32At(T, Group);
    const uint64_t GroupEnd = Group + GroupLength;
    if (GroupLength < CsrtSharedInfoOffset || GroupEnd > T.size()) return false;
    const uint32_t SharedLength = U32At(T, Group + 20);
    if (SharedLength != 0 && SharedLength != CsrtSharedInfoLength) return false;
    uint64_t Descriptor = Group + CsrtSharedInfoOffset + SharedLength;
    while (Descriptor < GroupEnd) {
        const uint32_t DescriptorLength = U32At(T, Descriptor);
        if (DescriptorLength < CsrtDescriptorHeaderLength || Descriptor + DescriptorLength > GroupEnd) return false;
        Descriptor += DescriptorLength;
    }
    return Descriptor == GroupEnd;
}

// One resource group with its shared info and descriptors; false stops.
bool DumpCsrtGroup(Table T, uint64_t Group) {
    const uint32_t GroupLength = U32At(T, Group);
    ConsolePrint("\n");
    if (!Dump(T, Group, GroupLength, TableInfoCsrt0)) return false;
    const uint32_t SharedLength = U32At(T, Group + 20);
    if (SharedLength != 0) {
        ConsolePrint("\n");
        if (!Dump(T, Group + CsrtSharedInfoOffset, CsrtSharedInfoLength, TableInfoCsrt1)) return false;
    }
    const uint64_t GroupEnd = Group + GroupLength;
    for (uint64_t Descriptor = Group + CsrtSharedInfoOffset + SharedLength; Descriptor < GroupEnd;) {
        const uint32_t DescriptorLength = U32At(T, Descriptor);
        ConsolePrint("\n");
        if (!Dump(T, Descriptor, DescriptorLength, TableInfoCsrt2)) return false;
        if (DescriptorLength > CsrtDescriptorHeaderLength &&
            !DumpByteRows(T, Descriptor + CsrtDescriptorHeaderLength, DescriptorLength - CsrtDescriptorHeaderLength,
                          TableInfoCsrtInfo[0].Name)) {
            return false;
        }
        Descriptor += DescriptorLength;
    }
    return true;
}

// CSRT: resource groups. A group the walk cannot follow whole keeps the
// rest of the table as its bytes, with what can be decoded of it in a
// comment.
void DumpCsrt(Table T) {
    for (uint64_t Group = 36; Group < T.size(); Group += U32At(T, Group)) {
        if (CsrtGroupIsWhole(T, Group)) {
            (void)DumpCsrtGroup(T, Group);
            continue;
        }
        DumpRestInComment(T, Group, DumpCsrtGroup);
        return;
    }
}

constexpr uint32_t Dbg2GasLength = 12;
constexpr uint32_t Dbg2SizeLength = 4;

// A device whose register addresses, sizes, namepath and OEM data follow
// its fixed part in that order with no gap, fill it exactly, and whose
// namepath holds its zero byte: the parts the walk prints are every byte.
bool Dbg2DeviceIsWhole(Table T, uint64_t Device) {
    const uint32_t Length = U16At(T, Device + 1);
    if (Length < DmGetInfoLength(TableInfoDbg2Device) || Device + Length > T.size()) return false;
    const uint32_t Registers = ByteAt(T, Device + 3);
    uint64_t Next = DmGetInfoLength(TableInfoDbg2Device);
    if (U16At(T, Device + 18) != Next) return false;
    Next += uint64_t{Registers} * Dbg2GasLength;
    if (U16At(T, Device + 20) != Next) return false;
    Next += uint64_t{Registers} * Dbg2SizeLength;
    const uint32_t NameLength = U16At(T, Device + 4);
    if (NameLength != 0) {
        if (U16At(T, Device + 6) != Next || Next + NameLength > Length) return false;
        if (std::memchr(T.data() + Device + Next, 0, NameLength) == nullptr) return false;
        Next += NameLength;
    }
    const uint32_t OemLength = U16At(T, Device + 8);
    if (OemLength != 0) {
        if (U16At(T, Device + 10) != Next) return false;
        Next += OemLength;
    }
    return Next == Length;
}

// One device with its parts; false stops the walk.
bool DumpDbg2Device(Table T, uint64_t Device) {
    const uint32_t Length = U16At(T, Device + 1);
    if (!Dump(T, Device, Length, TableInfoDbg2Device)) return false;
    const uint32_t Registers = ByteAt(T, Device + 3);
    const uint64_t Bases = Device + U16At(T, Device + 18);
    const uint64_t Sizes = Device + U16At(T, Device + 20);
    for (uint32_t I = 0; I < Registers; ++I) {
        if (!Dump(T, Bases + I * Dbg2GasLength, Dbg2GasLength, TableInfoDbg2Addr)) return false;
    }
    for (uint32_t I = 0; I < Registers; ++I) {
        if (!Dump(T, Sizes + I * Dbg2SizeLength, Dbg2SizeLength, TableInfoDbg2Size)) return false;
    }
    const uint32_t NameLength = U16At(T, Device + 4);
    if (NameLength != 0) {
        ConsolePrint("\n");
        const uint64_t Name = Device + U16At(T, Device + 6);
        if (!Dump(T, Name, NameLength, TableInfoDbg2Name)) return false;
        // Bytes of the field after the string's zero byte.
        const uint32_t Used = DmGetStructureEnd(T, static_cast<uint32_t>(Name), TableInfoDbg2Name) - static_cast<uint32_t>(Name);
        if (Used < NameLength) {
            DmDumpRawBytes(T, static_cast<uint32_t>(Name) + Used, NameLength - Used, TableInfoNamepathPadding->Name);
        }
    }
    const uint32_t OemLength = U16At(T, Device + 8);
    if (OemLength != 0) {
        ConsolePrint("\n");
        DmDumpRawBytes(T, static_cast<uint32_t>(Device + U16At(T, Device + 10)), OemLength, TableInfoDbg2OemData->Name);
    }
    return true;
}

// DBG2: devices by their 16-bit length. A device the walk cannot print
// whole keeps the rest of the table as its bytes, with what can be decoded
// of it in a comment.
void DumpDbg2(Table T) {
    if (!DumpBody(T, TableInfoDbg2)) return;
    for (uint64_t Device = DmGetInfoLength(TableInfoDbg2); Device < T.size(); Device += U16At(T, Device + 1)) {
        if (Dbg2DeviceIsWhole(T, Device)) {
            ConsolePrint("\n");
            (void)DumpDbg2Device(T, Device);
            continue;
        }
        DmDumpTrailingData(T, static_cast<uint32_t>(Device));
        ConsolePrint("/*\n");
        if (DumpDbg2Device(T, Device)) DmPrintTruncated();
        ConsolePrint("*/\n");
        return;
    }
}

// TPM2: the body, the start method's parameters, and the log area when the
// table is long enough to end in one.
void DumpTpm2(Table T) {
    if (!DumpBody(T, TableInfoTpm2)) return;
    const uint32_t Size = static_cast<uint32_t>(T.size());
    const uint32_t LogLength = DmGetInfoLength(TableInfoTpm2Log);
    const uint32_t Start = DmGetInfoLength(TableInfoTpm2);
    const uint32_t ParametersEnd = Size >= Tpm2LogTableLength ? Size - LogLength : Size;
    if (ParametersEnd > Start) {
        ConsolePrint("\n");
        DmDumpRawBytes(T, Start, ParametersEnd - Start, TableInfoTpm2Parameters->Name);
    }
    if (Size >= Tpm2LogTableLength) (void)Dump(T, ParametersEnd, LogLength, TableInfoTpm2Log);
}

// MPST: the body's count of power nodes, each with its counts of states and
// components, then the characteristics count and as many characteristics.
// A table those counts do not fit keeps everything after the body as its
// bytes, with what can be decoded of it in a comment; bytes after the last
// characteristics are kept too.
void DumpMpst(Table T) {
    if (!DumpBody(T, TableInfoMpst)) return;
    constexpr uint32_t NodeLength = 32;
    constexpr uint32_t StateLength = 2;
    constexpr uint32_t ComponentLength = 2;
    constexpr uint32_t CharacteristicsLength = 28;
    const uint32_t Nodes = U16At(T, 40);
    const uint64_t Start = DmGetInfoLength(TableInfoMpst);
    // The end the counts give, stopping at the first that does not fit.
    uint64_t End = Start;
    uint32_t Fitting = 0;
    for (; Fitting < Nodes && End + NodeLength <= T.size(); ++Fitting) {
        End += NodeLength + U32At(T, End + 24) * uint64_t{StateLength} + U32At(T, End + 28) * uint64_t{ComponentLength};
    }
    const bool Whole = Fitting == Nodes && End + 4 <= T.size() &&
                       End + 4 + U16At(T, End) * uint64_t{CharacteristicsLength} <= T.size();
    if (!Whole && Start < T.size()) {
        DmDumpTrailingData(T, static_cast<uint32_t>(Start));
        ConsolePrint("/*");
    }
    uint64_t Offset = Start;
    const bool Go = [&] {
        for (uint32_t Node = 0; Node < Nodes; ++Node) {
            ConsolePrint("\n");
            if (!Dump(T, Offset, NodeLength, TableInfoMpst0)) return false;
            const uint32_t States = U32At(T, Offset + 24);
            const uint32_t Components = U32At(T, Offset + 28);
            Offset += NodeLength;
            // Counts come from the table; each entry that lies past the end stops the walk.
            for (uint32_t I = 0; I < States; ++I, Offset += StateLength) {
                ConsolePrint("\n");
                if (!Dump(T, Offset, StateLength, TableInfoMpst0A)) return false;
            }
            for (uint32_t I = 0; I < Components; ++I, Offset += ComponentLength) {
                ConsolePrint("\n");
                if (!Dump(T, Offset, ComponentLength, TableInfoMpst0B)) return false;
            }
        }
        ConsolePrint("\n");
        if (!Dump(T, Offset, 4, TableInfoMpst1)) return false;
        const uint32_t Characteristics = U16At(T, Offset);
        Offset += 4;
        for (uint32_t I = 0; I < Characteristics; ++I, Offset += CharacteristicsLength) {
            ConsolePrint("\n");
            if (!Dump(T, Offset, CharacteristicsLength, TableInfoMpst2)) return false;
        }
        return true;
    }();
    if (Whole) {
        DmDumpTrailingData(T, static_cast<uint32_t>(Offset));
    } else if (Start < T.size()) {
        if (Go) DmPrintTruncated();
        ConsolePrint("*/\n");
    }
}

void DumpCpep(Table T) {
    if (!DumpBody(T, TableInfoCpep)) return;
    DumpLengthEntries(T, 44, TableInfoCpep0);
}

void DumpMcfg(Table T) {
    if (!DumpBody(T, TableInfoMcfg)) return;
    constexpr uint32_t EntryLength = 16;
    for (uint32_t Offset = 44; Offset < Size(T); Offset += EntryLength) {
        if (Offset + EntryLength > Size(T)) {
            ConsolePrint("Warning: there are %u invalid trailing bytes\n", Size(T) - Offset);
            return DmDumpTrailingData(T, Offset);
        }
        ConsolePrint("\n");
        if (!Dump(T, Offset, EntryLength, TableInfoMcfg0)) return;
    }
}

void DumpEinj(Table T) {
    if (DumpBody(T, TableInfoEinj)) DumpFixedEntries(T, 48, 32, TableInfoEinj0);
}
void DumpErst(Table T) {
    if (DumpBody(T, TableInfoErst)) DumpFixedEntries(T, 48, 32, TableInfoErst0);
}
void DumpMsct(Table T) {
    if (DumpBody(T, TableInfoMsct)) DumpFixedEntries(T, 56, 22, TableInfoMsct0);
}
void DumpWdat(Table T) {
    if (DumpBody(T, TableInfoWdat)) DumpFixedEntries(T, 68, 24, TableInfoWdat0);
}

// RSDT and XSDT: one line per table address.
void DumpAddressList(Table T, uint32_t EntryWidth) {
    uint32_t Index = 0;
    uint32_t Offset = 36;
    // Only complete addresses are printed. An RSDT of 46 bytes gives two, at 36 and 40, and the 2
    // bytes left at 44 lead to the truncation message after the loop.
    for (; Offset + EntryWidth <= Size(T); Offset += EntryWidth, ++Index) {
        if (DmTemplateMode) {
            ConsolePrint("[%.4d] %30s %3d : ", static_cast<int>(EntryWidth), "ACPI Table Address", static_cast<int>(Index));
        } else {
            ConsolePrint("[%3.3Xh %4.4d %3d] %24s %3d : ", Offset, static_cast<int>(Offset), static_cast<int>(EntryWidth),
                         "ACPI Table Address", static_cast<int>(Index));
        }
        if (EntryWidth == 4) {
            ConsolePrint("%8.8X\n", ReadU32Le(T.data() + Offset));
        } else {
            // Printed as two 32-bit halves, high one first, so that the 16 digits read as a single
            // number.
            const uint64_t Address = ReadU64Le(T.data() + Offset);
            ConsolePrint("%8.8X%8.8X\n", static_cast<uint32_t>(Address >> 32), static_cast<uint32_t>(Address));
        }
    }
    if (Offset < Size(T)) DmPrintTruncated();
}

void DumpRsdt(Table T) { DumpAddressList(T, 4); }
void DumpXsdt(Table T) { DumpAddressList(T, 8); }

void DumpSlit(Table T) {
    if (!DumpBody(T, TableInfoSlit)) return;
    const uint64_t Localities = ReadU64Le(T.data() + 36);
    const uint64_t Start = 44;
    // Localities can claim anything; compare before multiplying. A matrix
    // the table cannot hold keeps the bytes after the count as they are.
    if (Localities > T.size() || Start + Localities * Localities > T.size()) {
        DmDumpTrailingData(T, static_cast<uint32_t>(Start));
        ConsolePrint("/*\n**** Not enough room in table for all localities\n*/\n");
        return;
    }
    for (uint64_t Row = 0; Row < Localities; ++Row) {
        const uint64_t Offset = Start + Row * Localities;
        if (DmTemplateMode) {
            ConsolePrint("[%.4d] %30s %3d : ", static_cast<int>(Localities), "Locality", static_cast<int>(Row));
        } else {
            ConsolePrint("[%3.3Xh %4.4d %3d] %24s %3d : ", static_cast<uint32_t>(Offset), static_cast<int>(Offset),
                         static_cast<int>(Localities), "Locality", static_cast<int>(Row));
        }
        for (uint64_t I = 0; I < Localities; ++I) {
            ConsolePrint("%2.2X", T[Offset + I]);
            if (I + 1 == Localities) break;
            if ((I + 1) % 16 == 0) {
                ConsolePrint(" \\\n");
                DmPrintBlankPrefix();
            } else {
                ConsolePrint(" ");
            }
        }
        ConsolePrint("\n");
    }
    DmDumpTrailingData(T, static_cast<uint32_t>(Start + Localities * Localities));
}

void DumpFadt(Table T) {
    const uint32_t Length = Size(T);
    // Each part the table holds whole; bytes after the last one (the start
    // of a part it ends inside, or bytes past the last part) are kept as
    // Trailing Data, with what can be decoded of a cut part in a comment.
    uint32_t End = TableHeaderSize;
    auto Part = [&](const DmTableInfo* Info) {
        if (DmGetInfoLength(Info) > Length) {
            DmDumpTrailingData(T, End);
            ConsolePrint("/*\n");
            (void)DumpBody(T, Info);
            ConsolePrint("*/\n");
            End = Length;
            return false;
        }
        if (!DumpBody(T, Info)) return false;
        End = DmGetInfoLength(Info);
        return true;
    };
    if (Part(TableInfoFadt1) && Length > 116) {
        if (Length > 132) {
            if (Part(TableInfoFadt3) && Length > 244 && Part(TableInfoFadt5) && Length > 268) (void)Part(TableInfoFadt6);
        } else {
            (void)Part(TableInfoFadt2);
        }
    }
    DmDumpTrailingData(T, End);
    (void)TbPrepareFadt(T, Length);

    const uint32_t Revision = ByteAt(T, 8);
    uint32_t Expected = 0;
    switch (Revision) {
        case 0:
            ConsolePrint("// ACPI Warning: Invalid FADT revision: 0\n");
            return;
        case 1: Expected = 116; break;
        case 2: Expected = 132; break;
        case 3: case 4: Expected = 244; break;
        case 5: Expected = 268; break;
        default: Expected = 276; break;
    }
    if (Revision >= 6 && Length == 268) {
        // Firmware ships such tables: the 5.0 layout under the later revision.
        ConsolePrint("\n// ACPI Remark: FADT revision %X without the Hypervisor Vendor Identity: length %X\n", Revision,
                     Length);
    } else if (Length != Expected) {
        ConsolePrint("\n// ACPI Warning: FADT revision %X does not match length: found %X expected %X\n", Revision,
                     Length, Expected);
    }
}

struct OperationRow {
    DmTableId Id;
    DmDumpOperation Operation;
};

constexpr OperationRow OperationRows[] = {
    {TableAsf, DumpAsf},   {TableCpep, DumpCpep}, {TableCsrt, DumpCsrt}, {TableDbg2, DumpDbg2},
    {TableDmar, DumpDmar}, {TableEinj, DumpEinj}, {TableErst, DumpErst}, {TableFadt, DumpFadt},
    {TableFpdt, DumpFpdt}, {TableHest, DumpHest}, {TableIvrs, DumpIvrs}, {TableMadt, DumpMadt},
    {TableMcfg, DumpMcfg}, {TableMpst, DumpMpst}, {TableMsct, DumpMsct},
    {TablePmtt, DumpPmtt}, {TableRsdt, DumpRsdt}, {TableSlic, DumpSlic}, {TableSlit, DumpSlit},
    {TableSrat, DumpSrat}, {TableTpm2, DumpTpm2}, {TableWdat, DumpWdat}, {TableXsdt, DumpXsdt},
};

constexpr std::array<DmDumpOperation, TableIdCount> BuildOperations() {
    std::array<DmDumpOperation, TableIdCount> Operations{};
    for (const OperationRow& Row : OperationRows) Operations[Row.Id] = Row.Operation;
    for (DmTableId Id : LayoutTableIds) Operations[Id] = DmDumpLayoutTable;
    return Operations;
}

}  // namespace

// constinit forces the array to be built at compile time, so it is ready before any dynamic
// initializer runs, and an id outside the array would fail to compile.
constinit const std::array<DmDumpOperation, TableIdCount> DmDumpOperations = BuildOperations();

void DmDumpS3ptRecords(Table T) { DumpS3ptRecords(T); }

}  // namespace velt
