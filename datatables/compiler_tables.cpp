// datatables/compiler_tables.cpp: the compile operations of tables with
// subtables (module dttable). Each builds its part of the subtable tree under
// the table header, which is on top of the parent stack when it is called.
#include <cstdio>
#include <iterator>

#include "datatables/catalog_acpi6.h"
#include "datatables/compiler.h"
#include "datatables/dump.h"
#include "driver/globals.h"
#include "driver/messages.h"
#include "engine/tables.h"

namespace velt {

AslStatus DtCompileInto(DtField** List, const DmTableInfo* Info, DtSubtable* Parent, DtSubtable** Out) {
    DtSubtable* Subtable = nullptr;
    AslStatus Status = DtCompileFieldArray(List, DtFormOf(*List, Info), &Subtable, true);
    if (AslFailure(Status)) return Status;
    DtInsertSubtable(Parent, Subtable);
    if (Out) *Out = Subtable;
    return AE_OK;
}

uint64_t DtReadValue(const DtSubtable* Subtable, uint32_t Offset, uint32_t Width) {
    if (!Subtable || Offset + Width > Subtable->Buffer.size()) return 0;
    uint64_t Value = 0;
    for (uint32_t I = 0; I < Width; ++I) Value |= static_cast<uint64_t>(Subtable->Buffer[Offset + I]) << (8 * I);
    return Value;
}

namespace {

// Widest SLIT row accepted: a row has one byte per locality, and no table
// with more localities than this fits into a 32-bit length anyway. The
// matrix has as many rows as localities, so a SLIT is at most 0xFFFF
// squared bytes and its length never wraps.
constexpr uint32_t MaxSlitLocalities = 0xFFFF;

AslStatus UnknownSubtable(const DtField* Field, const char* Name) {
    DtError(LevelError, Msg::UnknownSubtable, Field, Name);
    return AE_ERROR;
}

// Of two forms of one structure, the one whose row at Row has the name of
// the source line that row would consume (sources written before a reserved
// field was split keep compiling to the same bytes). Rows before Row take
// one line each, a Generic Address Structure five.
const DmTableInfo* ChooseForm(const DtField* Field, const DmTableInfo* Form, const DmTableInfo* OtherForm, uint32_t Row) {
    for (uint32_t I = 0; I < Row && Field; ++I) {
        const uint32_t Lines = Form[I].FieldType == FIELD_GAS ? 5 : Form[I].FieldType == FIELD_EXTRA_TEXT ? 0 : 1;
        for (uint32_t L = 0; L < Lines && Field; ++L) Field = Field->Next;
    }
    if (Field && Field->Name == Form[Row].Name) return Form;
    if (!OtherForm[Row].Name || (Field && Field->Name == OtherForm[Row].Name)) return OtherForm;
    return Form;
}

// Structures that gained rows where sources written before had one
// reserved field, or none: the form the source's lines follow is compiled.
struct FormerForm {
    const DmTableInfo* Form;
    const DmTableInfo* Former;
    uint32_t Row;  // first row where the two differ
};
constexpr FormerForm FormerForms[] = {
    {TableInfoFadt3, TableInfoFadt3Reserved, 2},  {TableInfoHest6, TableInfoHest6Former, 5},
    {TableInfoHest7, TableInfoHest7Former, 5},    {TableInfoHest8, TableInfoHest8Former, 5},
    {TableInfoMadt0, TableInfoMadt0Former, 4},    {TableInfoMadt9, TableInfoMadt9Former, 4},
    {TableInfoMadt11, TableInfoMadt11Former, 5},  {TableInfoMadt12, TableInfoMadt12Former, 4},
    {TableInfoSrat1, TableInfoSrat1Former, 9},     {TableInfoBgrt, TableInfoBgrtFormer, 1},
    {TableInfoTpm2, TableInfoTpm2Former, 0},      {TableInfoHest0, TableInfoHest0Former, 5},
    {TableInfoHest1, TableInfoHest1Former, 5},
};

// Whether the current line is the first row of Info (for optional lines).
bool NextLineIs(const DtField* Field, const DmTableInfo* Info) { return Field && Info && Field->Name == Info->Name; }

// Compiles Info's rows into Parent when the source lists them next; a part
// the source leaves out is no error.
AslStatus CompileIfListed(DtField** List, const DmTableInfo* Info, DtSubtable* Parent) {
    return NextLineIs(*List, Info) ? DtCompileInto(List, Info, Parent) : AE_OK;
}

// A list of subtables, each a header whose first field gives the type of the
// body that follows.
struct TypedList {
    const DmTableInfo* Body;  // fixed body after the common header, or null
    const DmTableInfo* Header;
    // Bytes of the type value at offset 0 of the header: 1 for MADT and SRAT, 2 for S3PT, 4 for
    // SLIC.
    uint32_t TypeWidth;
    // Indexed directly by type. A null element is a type without a layout and is refused like one
    // past the end.
    const DmTableInfo* const* Subtables;
    uint32_t SubtableCount;
    const char* Name;  // extra text of "Unknown subtable type"
};

AslStatus CompileTypedList(DtField** List, const TypedList& Table) {
    if (Table.Body) {
        AslStatus Status = DtCompileInto(List, Table.Body, DtPeekSubtable());
        if (AslFailure(Status)) return Status;
    }
    while (*List) {
        const DtField* TypeField = *List;
        DtSubtable* Header = nullptr;
        AslStatus Status = DtCompileInto(List, Table.Header, DtPeekSubtable(), &Header);
        if (AslFailure(Status)) return Status;
        DtPushSubtable(Header);
        uint64_t Type = DtReadValue(Header, 0, Table.TypeWidth);
        const DmTableInfo* Info = Type < Table.SubtableCount ? Table.Subtables[Type] : nullptr;
        // A structure with a shorter form follows the length its source gives.
        for (const DmTableInfo* Row = Table.Header; Info && Row->Name; ++Row) {
            if (Row->Flags & DT_LENGTH_FIELD) {
                Info = DmGetShortForm(Info, DtReadValue(Header, Row->Offset, DmFieldTypeWidth(Row->FieldType)));
            }
        }
        if (!Info && !NextLineIs(*List, TableInfoRawSubtable)) return UnknownSubtable(TypeField, Table.Name);
        Status = DtCompileInto(List, Info ? Info : TableInfoRawSubtable, Header);
        // Rows of the later forms the source lists, then bytes past the rows.
        for (const DmTableInfo* More = Info ? DmGetInfoExtension(Info) : nullptr; AslSuccess(Status) && NextLineIs(*List, More);
             More = DmGetInfoExtension(More)) {
            Status = DtCompileInto(List, More, Header);
        }
        if (AslSuccess(Status) && Info) Status = CompileIfListed(List, TableInfoRawSubtable, Header);
        if (AslFailure(Status)) return Status;
        DtPopSubtable();
    }
    return AE_OK;
}

// A body followed by entries of one array, all under the table header.
AslStatus CompileEntries(DtField** List, const DmTableInfo* Body, const DmTableInfo* Entry) {
    DtSubtable* Parent = DtPeekSubtable();
    if (Body) {
        AslStatus Status = DtCompileInto(List, Body, Parent);
        if (AslFailure(Status)) return Status;
    }
    while (*List) {
        DtSubtable* Compiled = nullptr;
        AslStatus Status = DtCompileInto(List, Entry, Parent, &Compiled);
        // Bytes of an entry past its rows belong to it (its length covers them).
        if (AslSuccess(Status)) Status = CompileIfListed(List, TableInfoRawSubtable, Compiled);
        if (AslFailure(Status)) return Status;
    }
    return AE_OK;
}

// Count entries of one array under Parent; running out of lines fails.
AslStatus CompileCounted(DtField** List, const DmTableInfo* Entry, DtSubtable* Parent, uint64_t Count) {
    for (uint64_t I = 0; I < Count; ++I) {
        AslStatus Status = DtCompileInto(List, Entry, Parent);
        if (AslFailure(Status)) return Status;
    }
    return AE_OK;
}

// As above, but the list simply ends when the lines run out.
AslStatus CompileCountedWhileLines(DtField** List, const DmTableInfo* Entry, DtSubtable* Parent, uint64_t Count) {
    for (uint64_t I = 0; I < Count && *List; ++I) {
        AslStatus Status = DtCompileInto(List, Entry, Parent);
        if (AslFailure(Status)) return Status;
    }
    return AE_OK;
}

AslStatus CompileAsf(DtField** List) {
    while (*List) {
        const DtField* TypeField = *List;
        DtSubtable* Header = nullptr;
        AslStatus Status = DtCompileInto(List, TableInfoAsfHeader, DtPeekSubtable(), &Header);
        if (AslFailure(Status)) return Status;
        DtPushSubtable(Header);
        uint32_t Type = static_cast<uint32_t>(DtReadValue(Header, 0, 1)) & 0x7F;
        const DmTableInfo* Info = Type < std::size(AsfSubtables) ? AsfSubtables[Type] : nullptr;
        if (!Info && !NextLineIs(*List, TableInfoRawSubtable)) return UnknownSubtable(TypeField, "ASF!");
        if (!Info) Type = std::size(AsfSubtables);  // no entries follow
        DtSubtable* Body = nullptr;
        Status = DtCompileInto(List, Info ? Info : TableInfoRawSubtable, Header, &Body);
        if (AslFailure(Status)) return Status;
        switch (Type) {
            case 1: Status = CompileCounted(List, TableInfoAsf1a, Header, DtReadValue(Body, 2, 1)); break;
            case 2: Status = CompileCounted(List, TableInfoAsf2a, Header, DtReadValue(Body, 0, 1)); break;
            case 4: {
                uint64_t DeviceCount = DtReadValue(Body, 1, 1);
                uint64_t Compiled = 0;
                while (Compiled < DeviceCount) {
                    if (!*List) return AE_BAD_PARAMETER;
                    DtSubtable* Addresses = nullptr;
                    Status = DtCompileInto(List, TableInfoAsfAddress, Header, &Addresses);
                    if (AslFailure(Status)) return Status;
                    Compiled += Addresses->Length;
                }
                break;
            }
            default: break;
        }
        if (AslSuccess(Status) && Info) Status = CompileIfListed(List, TableInfoRawSubtable, Header);
        if (AslFailure(Status)) return Status;
        DtPopSubtable();
    }
    return AE_OK;
}

// CSRT: the groups as the disassembler walks them. The shared info is
// there when its length says so or its rows are given; the descriptors fill
// what the group length leaves after 24 bytes and the shared info length,
// each 12 bytes and its resource info rows, and stop early when the lines
// run out.
AslStatus CompileCsrt(DtField** List) {
    constexpr uint64_t DescriptorLength = 12;
    DtSubtable* Parent = DtPeekSubtable();
    while (*List) {
        DtSubtable* Group = nullptr;
        AslStatus Status = DtCompileInto(List, TableInfoCsrt0, Parent, &Group);
        if (AslFailure(Status)) return Status;
        DtPushSubtable(Group);
        const uint64_t SharedLength = DtReadValue(Group, 20, 4);
        if (SharedLength != 0 || NextLineIs(*List, TableInfoCsrt1)) {
            Status = DtCompileInto(List, TableInfoCsrt1, Group);
            if (AslFailure(Status)) return Status;
        }
        const int64_t Rest = static_cast<int64_t>(DtReadValue(Group, 0, 4)) - static_cast<int64_t>(SharedLength) - 24;
        for (int64_t Used = 0; Used + static_cast<int64_t>(DescriptorLength) <= Rest && *List;) {
            DtSubtable* Descriptor = nullptr;
            Status = DtCompileInto(List, TableInfoCsrt2, Group, &Descriptor);
            if (AslFailure(Status)) return Status;
            Used += static_cast<int64_t>(Descriptor->Buffer.size());
            for (const DmTableInfo* Row = TableInfoCsrtInfo; AslSuccess(Status) && NextLineIs(*List, Row);
                 Row = TableInfoCsrtInfoMore) {
                DtSubtable* Info = nullptr;
                Status = DtCompileInto(List, Row, Group, &Info);
                if (Info) Used += static_cast<int64_t>(Info->Buffer.size());
            }
            if (AslFailure(Status)) return Status;
        }
        DtPopSubtable();
    }
    return AE_OK;
}

AslStatus CompileDmar(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    AslStatus Status = DtCompileInto(List, TableInfoDmar, Root);
    if (AslFailure(Status)) return Status;
    // The reserved bytes after the body, unless the table ends before them
    // (its raw dump says so; its trailing bytes, if any, hold what there is).
    const bool Short = !*List && DtState.RawDataComplete &&
                       DtState.RawData.size() < DmGetInfoLength(TableInfoDmar) + DmarReservedLength;
    if (!Short) DtInsertSubtable(Root, DtCreateSubtable(nullptr, DmarReservedLength));
    while (*List) {
        const DtField* TypeField = *List;
        DtSubtable* Header = nullptr;
        Status = DtCompileInto(List, TableInfoDmarHeader, Root, &Header);
        if (AslFailure(Status)) return Status;
        DtPushSubtable(Header);
        uint64_t Type = DtReadValue(Header, 0, 2);
        const DmTableInfo* Info = Type < std::size(DmarSubtables) ? DmarSubtables[Type] : nullptr;
        if (!Info && !NextLineIs(*List, TableInfoRawSubtable)) return UnknownSubtable(TypeField, "DMAR");
        Status = DtCompileInto(List, Info ? Info : TableInfoRawSubtable, Header);
        if (AslFailure(Status)) return Status;
        if (NextLineIs(*List, TableInfoNamepathPadding)) {
            Status = DtCompileInto(List, TableInfoNamepathPadding, Header);
            if (AslFailure(Status)) return Status;
        }
        // Device scopes, each with its PCI path entries; both lists end at
        // the first line that does not start another entry.
        for (;;) {
            DtSubtable* Scope = nullptr;
            Status = DtCompileFieldArray(List, ChooseForm(*List, TableInfoDmarScope, TableInfoDmarScopeReserved, 2), &Scope,
                                         false);
            if (Status == AE_NOT_FOUND || Status == AE_BAD_PARAMETER) break;
            if (AslFailure(Status)) return Status;
            DtInsertSubtable(Header, Scope);
            DtPushSubtable(Scope);
            for (;;) {
                DtSubtable* Path = nullptr;
                Status = DtCompileFieldArray(List, TableInfoDmarPciPath, &Path, false);
                if (Status == AE_NOT_FOUND || Status == AE_BAD_PARAMETER) break;
                if (AslFailure(Status)) return Status;
                DtInsertSubtable(Scope, Path);
            }
            DtPopSubtable();
        }
        DtPopSubtable();
    }
    return AE_OK;
}

// The line Count lines after Field, or null.
const DtField* LineAfter(const DtField* Field, uint32_t Count) {
    for (uint32_t I = 0; I < Count && Field; ++I) Field = Field->Next;
    return Field;
}

// The name of the line Count lines after Field, or an empty text.
const std::string& LineNameAfter(const DtField* Field, uint32_t Count) {
    static const std::string None;
    const DtField* Line = LineAfter(Field, Count);
    return Line ? Line->Name : None;
}

// FADT: part 1, then the parts the source lists. The revision picks part 2
// or part 3 when the lines fit either; a source that lists part 3 (its 8th
// line is the 64-bit "FACS Address", or its 7th the ARM flags) gets it
// whatever the revision, and one that ends after part 2's rows gets part 2,
// since firmware ships FADTs whose length and revision disagree; parts 5
// and 6 follow when the source lists them.
AslStatus CompileFadt(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    AslStatus Status = DtCompileInto(List, TableInfoFadt1, Root);
    if (AslFailure(Status) || !*List) return Status;
    const uint64_t Revision = DtReadValue(Root, 8, 1);
    // Lines that end with part 2's rows are part 2, whatever the revision:
    // the disassembly prints a table of part 2's length so.
    const bool Part2Lines = LineNameAfter(*List, 6) == TableInfoFadt2[2].Name && !LineAfter(*List, 7);
    const bool Part3 = (Revision >= 3 && !Part2Lines) || LineNameAfter(*List, 6) == TableInfoFadt3[2].Name ||
                       LineNameAfter(*List, 7) == TableInfoFadt3Reserved[3].Name;
    if (!Part3) return DtCompileInto(List, TableInfoFadt2, Root);
    Status = DtCompileInto(List, TableInfoFadt3, Root);
    if (AslSuccess(Status) && *List) Status = DtCompileInto(List, TableInfoFadt5, Root);
    if (AslSuccess(Status) && *List) Status = DtCompileInto(List, TableInfoFadt6, Root);
    return Status;
}

AslStatus CompileHest(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    AslStatus Status = DtCompileInto(List, TableInfoHest, Root);
    if (AslFailure(Status)) return Status;
    while (*List) {
        const DtField* TypeField = *List;
        uint64_t Type = DtPeekIntegerValue(*List, 2);
        const DmTableInfo* Info = Type < std::size(HestSubtables) ? HestSubtables[Type] : nullptr;
        if (!Info) return UnknownSubtable(TypeField, "HEST");
        DtSubtable* Subtable = nullptr;
        Status = DtCompileInto(List, Info, Root, &Subtable);
        if (AslFailure(Status)) return Status;
        const uint32_t BankCount = DmHestBankCountOffset(static_cast<uint32_t>(Type));
        const uint64_t Banks = BankCount != 0 ? DtReadValue(Subtable, BankCount, 1) : 0;
        for (uint64_t I = 0; I < Banks; ++I) {
            if (!*List) return AE_BAD_PARAMETER;
            Status = DtCompileInto(List, TableInfoHestBank, Root);
            if (AslFailure(Status)) return Status;
        }
    }
    return AE_OK;
}

AslStatus CompileIvrs(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    AslStatus Status = DtCompileInto(List, TableInfoIvrs, Root);
    if (AslFailure(Status)) return Status;
    while (*List) {
        const DtField* TypeField = *List;
        DtSubtable* Header = nullptr;
        Status = DtCompileInto(List, TableInfoIvrsHeader, Root, &Header);
        if (AslFailure(Status)) return Status;
        DtPushSubtable(Header);
        uint64_t Type = DtReadValue(Header, 0, 1);
        const DmTableInfo* Info = DmGetIvrsBlockInfo(static_cast<uint32_t>(Type));
        if (!Info && !NextLineIs(*List, TableInfoRawSubtable)) return UnknownSubtable(TypeField, "IVRS");
        Status = DtCompileInto(List, Info ? Info : TableInfoRawSubtable, Header);
        if (AslFailure(Status)) return Status;
        if (Info == TableInfoIvrs0 || Info == TableInfoIvrs2) {
            // Device entries; an entry of a type without rows is its first
            // three rows and its other bytes.
            while (*List && (*List)->Name == "Entry Type") {
                const DtField* EntryField = *List;
                const uint64_t EntryType = DtPeekIntegerValue(*List, 1);
                const DmTableInfo* Entry = DmGetIvrsEntryInfo(static_cast<uint32_t>(EntryType));
                // Types below 0x40 are 4-byte entries: one of an unknown
                // such type is its three rows alone.
                if (!Entry && EntryType >= 0x40 && LineNameAfter(EntryField, 3) != DmRawSubtableName) {
                    return UnknownSubtable(EntryField, "IVRS Device Entry");
                }
                Status = DtCompileInto(List, Entry ? Entry : TableInfoIvrs4, Header);
                if (AslSuccess(Status) && (NextLineIs(*List, TableInfoIvrsUid) || NextLineIs(*List, TableInfoRawSubtable))) {
                    Status = DtCompileInto(List, NextLineIs(*List, TableInfoIvrsUid) ? TableInfoIvrsUid : TableInfoRawSubtable, Header);
                }
                if (AslFailure(Status)) return Status;
            }
        }
        DtPopSubtable();
    }
    return AE_OK;
}

AslStatus CompileMadt(DtField** List) {
    return CompileTypedList(List, {TableInfoMadt, TableInfoMadtHeader, 1, MadtSubtables, std::size(MadtSubtables), "MADT"});
}

AslStatus CompileMpst(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    DtSubtable* Body = nullptr;
    AslStatus Status = DtCompileInto(List, TableInfoMpst, Root, &Body);
    if (AslFailure(Status)) return Status;
    // A table whose counts its bytes do not fit ends in those bytes alone.
    if (!*List && DtState.TrailingData) return AE_OK;
    DtPushSubtable(Body);
    uint64_t Nodes = DtReadValue(Body, 4, 2);
    for (uint64_t I = 0; I < Nodes && *List; ++I) {
        DtSubtable* Node = nullptr;
        Status = DtCompileInto(List, TableInfoMpst0, Body, &Node);
        if (AslFailure(Status)) return Status;
        DtPushSubtable(Node);
        Status = CompileCountedWhileLines(List, TableInfoMpst0A, Node, DtReadValue(Node, 24, 4));
        if (AslFailure(Status)) return Status;
        Status = CompileCountedWhileLines(List, TableInfoMpst0B, Node, DtReadValue(Node, 28, 4));
        if (AslFailure(Status)) return Status;
        DtPopSubtable();
    }
    DtPopSubtable();
    DtSubtable* Characteristics = nullptr;
    Status = DtCompileInto(List, TableInfoMpst1, Root, &Characteristics);
    if (AslFailure(Status)) return Status;
    DtPushSubtable(Characteristics);
    Status = CompileCountedWhileLines(List, TableInfoMpst2, Characteristics, DtReadValue(Characteristics, 0, 2));
    if (AslFailure(Status)) return Status;
    DtPopSubtable();
    return AE_OK;
}

AslStatus CompilePmtt(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    DtSubtable* Body = nullptr;
    AslStatus Status = DtCompileInto(List, TableInfoPmtt, Root, &Body);
    if (AslFailure(Status)) return Status;
    DtPushSubtable(Body);
    uint64_t Previous = 0;
    while (*List) {
        const DtField* TypeField = *List;
        DtSubtable* Header = nullptr;
        Status = DtCompileFieldArray(List, TableInfoPmttHeader, &Header, true);
        if (AslFailure(Status)) return Status;
        uint64_t Type = DtReadValue(Header, 0, 1);
        if (Type <= Previous) {
            // Back up to the level the new subtable belongs to; the table
            // header itself is never popped.
            for (uint64_t I = 0; I < Previous - Type + 1 && DtPeekSubtable() != Root; ++I) DtPopSubtable();
        }
        DtInsertSubtable(DtPeekSubtable(), Header);
        DtPushSubtable(Header);
        const DmTableInfo* Info = Type < std::size(PmttSubtables) ? PmttSubtables[Type] : nullptr;
        if (!Info) return UnknownSubtable(TypeField, "PMTT");
        DtSubtable* SubtableBody = nullptr;
        Status = DtCompileInto(List, Info, Header, &SubtableBody);
        if (AslFailure(Status)) return Status;
        if (Type == 1) {
            uint64_t Domains = DtReadValue(SubtableBody, 22, 2);
            for (uint64_t I = 0; I < Domains; ++I) {
                if (!*List) return AE_BAD_PARAMETER;
                Status = DtCompileInto(List, TableInfoPmtt1a, Header);
                if (AslFailure(Status)) return Status;
            }
        }
        Previous = Type;
    }
    return AE_OK;
}

AslStatus CompileRsdt(DtField** List) { return CompileEntries(List, nullptr, TableInfoRsdtEntry); }
AslStatus CompileXsdt(DtField** List) { return CompileEntries(List, nullptr, TableInfoXsdtEntry); }

AslStatus CompileSlic(DtField** List) {
    return CompileTypedList(List, {nullptr, TableInfoSlicHeader, 4, SlicSubtables, std::size(SlicSubtables), "SLIC"});
}

AslStatus CompileSlit(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    DtSubtable* Body = nullptr;
    AslStatus Status = DtCompileInto(List, TableInfoSlit, Root, &Body);
    if (AslFailure(Status)) return Status;
    uint32_t Localities = static_cast<uint32_t>(DtReadValue(Body, 0, 4));
    if (Localities > MaxSlitLocalities && *List) {
        char Text[24];
        std::snprintf(Text, sizeof(Text), "%8.8X%8.8X", 0u, Localities);
        DtError(LevelError, Msg::IntegerSize, *List, Text);
        return AE_BAD_DATA;
    }
    for (uint32_t Rows = 0; *List; ++Rows) {
        DtField* Field = *List;
        if (Rows == Localities) {
            char Text[48];
            std::snprintf(Text, sizeof(Text), "more rows than the %u Localities", Localities);
            DtError(LevelError, Msg::ListLongerThanLength, Field, Text);
            return AE_BAD_DATA;
        }
        DtSubtable* Row = DtCreateSubtable(nullptr, Localities);
        Field->TableOffset = DtState.CurrentTableOffset;
        DtState.CurrentTableOffset += Localities;
        DtState.CurrentField = Field;
        DtStoreByteList(Field, Row->Buffer.data(), Localities);
        DtState.InputFieldCount++;
        DtWriteFieldToListing(Row->Buffer.data(), Field, Localities);
        DtInsertSubtable(Root, Row);
        *List = Field->Next;
    }
    return AE_OK;
}

AslStatus CompileSrat(DtField** List) {
    return CompileTypedList(List, {TableInfoSrat, TableInfoSratHeader, 1, SratSubtables, std::size(SratSubtables), "SRAT"});
}

// FPDT records: a type 0 record whose source length is 16 is the pointer to
// the boot performance table that firmware lays out, not the full record.
AslStatus CompileFpdt(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    while (*List) {
        const DtField* TypeField = *List;
        DtSubtable* Header = nullptr;
        AslStatus Status = DtCompileInto(List, TableInfoFpdtHeader, Root, &Header);
        if (AslFailure(Status)) return Status;
        DtPushSubtable(Header);
        uint64_t Type = DtReadValue(Header, 0, 2);
        const DmTableInfo* Info = Type < std::size(FpdtSubtables) ? FpdtSubtables[Type] : nullptr;
        if (Type == 0 && DtReadValue(Header, 2, 1) == FpdtPointerRecordLength) Info = TableInfoFpdtBootPointer;
        if (!Info && !NextLineIs(*List, TableInfoRawSubtable)) return UnknownSubtable(TypeField, "FPDT");
        Status = DtCompileInto(List, Info ? Info : TableInfoRawSubtable, Header);
        // Rows of the later forms the source lists, then bytes past the rows.
        for (const DmTableInfo* More = Info ? DmGetInfoExtension(Info) : nullptr; AslSuccess(Status) && NextLineIs(*List, More);
             More = DmGetInfoExtension(More)) {
            Status = DtCompileInto(List, More, Header);
        }
        if (AslSuccess(Status) && Info) Status = CompileIfListed(List, TableInfoRawSubtable, Header);
        if (AslFailure(Status)) return Status;
        DtPopSubtable();
    }
    return AE_OK;
}

// DBG2: the body, then devices while lines remain. Each device is its
// header (whose length covers the whole device), its base address registers
// and address sizes (as many as "Register Count"), its namepath when
// "Namepath Length" is not zero, with the field's padding, and its OEM data.
// The offsets in the header are written as given.
AslStatus CompileDbg2(DtField** List) {
    AslStatus Status = DtCompileInto(List, TableInfoDbg2, DtPeekSubtable());
    if (AslFailure(Status)) return Status;
    while (*List) {
        DtSubtable* Device = nullptr;
        Status = DtCompileInto(List, TableInfoDbg2Device, DtPeekSubtable(), &Device);
        if (AslFailure(Status)) return Status;
        const uint64_t Registers = DtReadValue(Device, 3, 1);
        Status = CompileCounted(List, TableInfoDbg2Addr, Device, Registers);
        if (AslSuccess(Status)) Status = CompileCounted(List, TableInfoDbg2Size, Device, Registers);
        if (AslSuccess(Status) && DtReadValue(Device, 4, 2) != 0) Status = DtCompileInto(List, TableInfoDbg2Name, Device);
        if (AslSuccess(Status)) Status = CompileIfListed(List, TableInfoNamepathPadding, Device);
        if (AslSuccess(Status)) Status = CompileIfListed(List, TableInfoDbg2OemData, Device);
        if (AslFailure(Status)) return Status;
    }
    return AE_OK;
}

// TPM2: the body, then the start method's parameters and the log area when
// the source lists them.
AslStatus CompileTpm2(DtField** List) {
    DtSubtable* Root = DtPeekSubtable();
    AslStatus Status = DtCompileInto(List, TableInfoTpm2, Root);
    if (AslSuccess(Status)) Status = CompileIfListed(List, TableInfoTpm2Parameters, Root);
    if (AslSuccess(Status) && *List) Status = DtCompileInto(List, TableInfoTpm2Log, Root);
    return Status;
}

AslStatus CompileUefi(DtField** List) {
    DtSubtable* Body = nullptr;
    AslStatus Status = DtCompileInto(List, TableInfoUefi, DtPeekSubtable(), &Body);
    if (AslFailure(Status)) return Status;
    // "Data Offset" is written as given: firmware puts the data at 54 or,
    // after two bytes of padding, at 56.
    return DtCompileGeneric(List);
}

// None of these six operations compares the number of entries with a count in the body; the lines
// alone decide.
AslStatus CompileCpep(DtField** List) { return CompileEntries(List, TableInfoCpep, TableInfoCpep0); }
AslStatus CompileEinj(DtField** List) { return CompileEntries(List, TableInfoEinj, TableInfoEinj0); }
AslStatus CompileErst(DtField** List) { return CompileEntries(List, TableInfoErst, TableInfoErst0); }
AslStatus CompileMcfg(DtField** List) { return CompileEntries(List, TableInfoMcfg, TableInfoMcfg0); }
AslStatus CompileMsct(DtField** List) { return CompileEntries(List, TableInfoMsct, TableInfoMsct0); }
AslStatus CompileWdat(DtField** List) { return CompileEntries(List, TableInfoWdat, TableInfoWdat0); }

struct OperationEntry {
    DmTableId Id;
    DtCompileOperation Operation;
};

constexpr OperationEntry OperationList[] = {
    {TableAsf, CompileAsf},   {TableCpep, CompileCpep}, {TableCsrt, CompileCsrt}, {TableDmar, CompileDmar},
    {TableDbg2, CompileDbg2}, {TableEinj, CompileEinj}, {TableErst, CompileErst}, {TableFadt, CompileFadt}, {TableFpdt, CompileFpdt},
    {TableHest, CompileHest}, {TableIvrs, CompileIvrs}, {TableMadt, CompileMadt}, {TableMcfg, CompileMcfg},
    {TableMpst, CompileMpst}, {TableMsct, CompileMsct}, {TablePmtt, CompilePmtt}, {TableRsdt, CompileRsdt},
    {TableSlic, CompileSlic}, {TableSlit, CompileSlit}, {TableSrat, CompileSrat}, {TableTpm2, CompileTpm2}, {TableUefi, CompileUefi},
    {TableWdat, CompileWdat}, {TableXsdt, CompileXsdt},
};

// The operations indexed by table id; null where a table has none.
struct OperationTable {
    DtCompileOperation ById[TableIdCount] = {};
    constexpr OperationTable() {
        for (const OperationEntry& Entry : OperationList) ById[Entry.Id] = Entry.Operation;
        for (DmTableId Id : LayoutTableIds) ById[Id] = DtCompileLayoutTable;
    }
};
constexpr OperationTable Operations;

// Every table the catalog gives a compile operation has one here, and no
// other table does.
constexpr bool OperationsMatchCatalogIds() {
    for (size_t I = 0; I < std::size(OperationList); ++I) {
        for (size_t J = I + 1; J < std::size(OperationList); ++J) {
            if (OperationList[I].Id == OperationList[J].Id) return false;
        }
    }
    return std::size(OperationList) == 24;
}
static_assert(OperationsMatchCatalogIds());

}  // namespace

const DmTableInfo* DtFormOf(const DtField* Field, const DmTableInfo* Info) {
    for (const FormerForm& F : FormerForms) {
        if (F.Form == Info) return ChooseForm(Field, F.Form, F.Former, F.Row);
    }
    return Info;
}

DtCompileOperation DtGetCompileOperation(DmTableId Id) {
    // Ids past the table get the same null as tables without an operation, so a caller has one
    // case to test.
    return Id < TableIdCount ? Operations.ById[Id] : nullptr;
}

// This table lacks the common header, so the root is compiled here from its own array. The root
// must be recorded and pushed before the list is compiled, which looks for its parent on top of
// the stack.
AslStatus DtCompileS3pt(DtField** List) {
    DtSubtable* Root = nullptr;
    AslStatus Status = DtCompileFieldArray(List, TableInfoS3pt, &Root, true);
    if (AslFailure(Status)) return Status;
    DtState.RootTable = Root;
    DtPushSubtable(Root);
    return CompileTypedList(List, {nullptr, TableInfoS3ptHeader, 2, S3ptSubtables, std::size(S3ptSubtables), "S3PT"});
}

}  // namespace velt
