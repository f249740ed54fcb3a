// datatables/dump_acpi6.cpp: the disassembly of the tables described by a
// layout. Lengths read from the table are never trusted: a subtable whose
// length is shorter than its header or runs past the table ends the walk,
// and the bytes from there on are printed raw, so that the text still
// compiles back to the whole table.
#include <cstdint>
#include <string>

#include "datatables/catalog_acpi6.h"
#include "datatables/dump.h"
#include "engine/debug.h"
#include "engine/status.h"
#include "engine/tables.h"

namespace velt {

namespace {

using Table = std::span<const uint8_t>;

uint32_t ReadWidth(Table T, uint64_t Offset, uint8_t Width) {
    if (Width == 0 || Offset + Width > T.size()) return 0;
    uint32_t Value = 0;
    for (uint8_t I = 0; I < Width; ++I) Value |= static_cast<uint32_t>(T[Offset + I]) << (8 * I);
    return Value;
}

// The row of an array that holds the length of its structure, or null.
const DmTableInfo* LengthRowOf(const DmTableInfo* Info) {
    for (; Info->Name != nullptr; ++Info) {
        if (Info->Flags & DT_LENGTH_FIELD) return Info;
    }
    return nullptr;
}

bool Dump(Table T, uint64_t Offset, uint32_t Length, const DmTableInfo* Info) {
    return AslSuccess(DmDumpFields(T, static_cast<uint32_t>(Offset), Length, Info));
}

// The value of the last row of Info for the structure at Offset.
uint32_t LastRowValue(Table T, uint64_t Offset, const DmTableInfo* Info) {
    const DmTableInfo* Last = DmLastRow(Info);
    return ReadWidth(T, Offset + Last->Offset, static_cast<uint8_t>(DmFieldTypeWidth(Last->FieldType)));
}

// The parts of a subtable of a known type after its rows, from Done up to
// End; Done ends where the decoded parts end. False when the dump failed.
bool DumpParts(Table T, uint64_t Offset, uint64_t End, const DmSubtableType& Type, uint64_t* Done) {
    if (Type.Text16 != nullptr) {
        // Printable ASCII up to a 16-bit NUL inside the subtable; quotes and
        // backslashes, which the compiler would read as escapes, are not.
        std::string Text;
        uint64_t At = *Done;
        for (; At + 2 <= End; At += 2) {
            const uint32_t C = ReadWidth(T, At, 2);
            if (C == 0 || C < 0x20 || C > 0x7E || C == '"' || C == '\\') break;
            Text.push_back(static_cast<char>(C));
        }
        if (At + 2 > End || ReadWidth(T, At, 2) != 0) return true;
        DmPrintFieldPrefix(static_cast<uint32_t>(*Done), static_cast<uint32_t>(At + 2 - *Done), Type.Text16);
        ConsolePrint("\"%s\"\n", Text.c_str());
        *Done = At + 2;
    }
    if (Type.Sized != nullptr) {
        const uint32_t Size = LastRowValue(T, Offset, Type.Info);
        if (*Done + Size > End) return true;
        DmDumpRawBytes(T, static_cast<uint32_t>(*Done), Size, Type.Sized);
        *Done += Size;
    }
    if (Type.Item == nullptr) return true;
    uint64_t Count = UINT64_MAX;
    if (Type.Count != nullptr) {
        const uint32_t CountLength = DmGetInfoLength(Type.Count);
        if (*Done + CountLength > End) return true;
        ConsolePrint("\n");
        if (!Dump(T, *Done, CountLength, Type.Count)) return false;
        Count = LastRowValue(T, *Done, Type.Count);
        *Done += CountLength;
    }
    const uint32_t ItemLength = DmGetInfoLength(Type.Item);
    const DmTableInfo* LengthRow = LengthRowOf(Type.Item);
    for (; Count > 0 && *Done + ItemLength <= End; --Count) {
        // An item whose own length is not its size is left to the raw rest:
        // the compiler would set that length.
        if (LengthRow != nullptr &&
            ReadWidth(T, *Done + LengthRow->Offset, static_cast<uint8_t>(DmFieldTypeWidth(LengthRow->FieldType))) !=
                ItemLength) {
            return true;
        }
        ConsolePrint("\n");
        if (!Dump(T, *Done, ItemLength, Type.Item)) return false;
        const uint64_t Item = *Done;
        *Done += ItemLength;
        if (Type.ItemSized != nullptr) {
            const uint32_t Size = LastRowValue(T, Item, Type.Item);
            if (*Done + Size > End) return true;
            DmDumpRawBytes(T, static_cast<uint32_t>(*Done), Size, Type.ItemSized);
            *Done += Size;
        }
    }
    return true;
}

// One subtable of Length bytes at Offset, which lies inside the table and
// holds at least its header.
void DumpSubtable(Table T, uint64_t Offset, uint32_t Length, const DmSubtableList& List) {
    ConsolePrint("\n");
    const uint32_t TypeValue = ReadWidth(T, Offset, List.TypeWidth);
    const DmSubtableType* Type = DmFindSubtableType(List, TypeValue);
    // The type is the header's first row, printed with the name of its value.
    const DmTableInfo* Header = List.Header;
    if (List.TypeWidth != 0) {
        DmPrintFieldPrefix(static_cast<uint32_t>(Offset), List.TypeWidth, Header->Name);
        ConsolePrint("%.*X [%s]\n", 2 * List.TypeWidth, TypeValue,
                     Type != nullptr ? Type->Name : DmUnknownSubtableName);
        ++Header;
    }
    if (!Dump(T, Offset, Length, Header)) return;
    const uint64_t End = Offset + Length;
    uint64_t Done = Offset + DmGetInfoLength(List.Header);
    // A subtable too short for the rows of its type is printed raw.
    if (Type != nullptr && DmGetInfoLength(Type->Info) <= Length) {
        if (!Dump(T, Offset, Length, Type->Info)) return;
        Done = Offset + DmGetInfoLength(Type->Info);
        if (Type->Extension != nullptr && DmGetInfoLength(Type->Extension) <= Length) {
            if (!Dump(T, Offset, Length, Type->Extension)) return;
            Done = Offset + DmGetInfoLength(Type->Extension);
        }
        if (!DumpParts(T, Offset, End, *Type, &Done)) return;
    }
    if (Done < End) {
        const char* Rest = Type != nullptr && Type->Rest != nullptr ? Type->Rest : DmSubtableDataName;
        DmDumpRawBytes(T, static_cast<uint32_t>(Done), static_cast<uint32_t>(End - Done), Rest);
    }
}

}  // namespace

void DmDumpLayoutTable(Table T) {
    const DmTableLayout* Layout = DmGetTableLayoutBySignature(reinterpret_cast<const char*>(T.data()));
    if (Layout == nullptr) return;
    uint64_t Offset = TableHeaderSize;
    if (Layout->Body != nullptr) {
        if (!AslSuccess(DmDumpFields(T, 0, 0, Layout->Body))) return;
        Offset = DmGetInfoLength(Layout->Body);
    }
    if (const DmSubtableList* List = Layout->Subtables) {
        const uint32_t HeaderLength = DmGetInfoLength(List->Header);
        uint64_t Count = Layout->CountWidth != 0 ? ReadWidth(T, Layout->CountOffset, Layout->CountWidth) : UINT64_MAX;
        for (; Count > 0 && Offset + HeaderLength <= T.size(); --Count) {
            const uint32_t Length = ReadWidth(T, Offset + List->LengthOffset, List->LengthWidth);
            if (Length < HeaderLength || Offset + Length > T.size()) break;
            DumpSubtable(T, Offset, Length, *List);
            Offset += Length;
        }
    }
    if (Offset < T.size()) {
        ConsolePrint("\n");
        const char* Tail = Layout->Tail != nullptr ? Layout->Tail : DmTrailingDataName;
        DmDumpRawBytes(T, static_cast<uint32_t>(Offset), static_cast<uint32_t>(T.size() - Offset), Tail);
    }
}

}  // namespace velt
