// datatables/templates_acpi6.cpp: the template images of the tables described
// by a layout, built from the layout's rows on first use: the standard
// template header, the body, one subtable of each type (with its extension
// rows and one item), then the template tail; every value zero but the
// types, lengths, the subtable count and the item counts.
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "datatables/catalog_acpi6.h"
#include "datatables/templates.h"
#include "driver/settings.h"
#include "engine/tables.h"

namespace velt {

namespace {

void Put(std::vector<uint8_t>& Bytes, size_t Offset, uint64_t Value, uint32_t Width) {
    for (uint32_t I = 0; I < Width && Offset + I < Bytes.size(); ++I) {
        Bytes[Offset + I] = static_cast<uint8_t>(Value >> (8 * I));
    }
}

// Zero bytes for a structure of Length at the end of Bytes, with the rows of
// Info that hold a length set to Length.
void AddStructure(std::vector<uint8_t>& Bytes, size_t Start, uint32_t Length, const DmTableInfo* Info) {
    if (Bytes.size() < Start + Length) Bytes.resize(Start + Length);
    for (; Info != nullptr && Info->Name != nullptr; ++Info) {
        if (Info->Flags & DT_LENGTH_FIELD) Put(Bytes, Start + Info->Offset, Length, DmFieldTypeWidth(Info->FieldType));
    }
}

std::vector<uint8_t> BuildImage(const DmTableLayout& Layout, const char* Signature) {
    std::vector<uint8_t> Bytes(TableHeaderSize);
    std::memcpy(Bytes.data(), Signature, 4);
    Bytes[8] = Layout.Revision;
    std::memcpy(&Bytes[10], "ORVAN ", 6);
    std::memcpy(&Bytes[16], "TEMPLATE", 8);
    Put(Bytes, 24, 1, 4);
    std::memcpy(&Bytes[28], "ORVN", 4);
    Put(Bytes, 32, VeltVersion, 4);
    if (Layout.Body != nullptr) Bytes.resize(DmGetInfoLength(Layout.Body));

    if (const DmSubtableList* List = Layout.Subtables) {
        uint32_t Count = 0;
        for (const DmSubtableType& Type : List->Types) {
            if (DmFindSubtableType(*List, Type.Type) != &Type) continue;
            uint32_t Length = DmGetInfoLength(List->Header);
            for (const DmTableInfo* Info : {Type.Info, Type.Extension}) {
                if (Info != nullptr && DmGetInfoLength(Info) > Length) Length = DmGetInfoLength(Info);
            }
            // One item, after the rows that count it (the sized parts are empty).
            const uint32_t CountLength = Type.Count != nullptr ? DmGetInfoLength(Type.Count) : 0;
            const uint32_t ItemLength = Type.Item != nullptr ? DmGetInfoLength(Type.Item) : 0;
            const size_t Start = Bytes.size();
            AddStructure(Bytes, Start, Length + CountLength + ItemLength, List->Header);
            Put(Bytes, Start, Type.Type, List->TypeWidth);
            if (Type.Count != nullptr) {
                const DmTableInfo* Last = DmLastRow(Type.Count);
                Put(Bytes, Start + Length + Last->Offset, 1, DmFieldTypeWidth(Last->FieldType));
            }
            if (Type.Item != nullptr) AddStructure(Bytes, Start + Length + CountLength, ItemLength, Type.Item);
            ++Count;
        }
        if (Layout.CountWidth != 0) Put(Bytes, Layout.CountOffset, Count, Layout.CountWidth);
    }
    Bytes.resize(Bytes.size() + Layout.TemplateTailLength);

    Put(Bytes, 4, Bytes.size(), 4);
    Bytes[TableChecksumOffset] = static_cast<uint8_t>(-TbSumBytes(Bytes));
    return Bytes;
}

}  // namespace

std::span<const uint8_t> DtGetLayoutTemplate(DmTableId Id) {
    const DmTableLayout* Layout = DmGetTableLayout(Id);
    if (Layout == nullptr) return {};
    // A cache: each image is built once from the constant layout.
    static std::array<std::vector<uint8_t>, TableIdCount> Images;
    std::vector<uint8_t>& Image = Images[Id];
    if (Image.empty()) {
        for (const DmTableDescriptor* D = SupportedTables; D->Signature != nullptr; ++D) {
            if (D->Template == Id) Image = BuildImage(*Layout, D->Signature);
        }
    }
    return {Image.data(), Image.size()};
}

}  // namespace velt
