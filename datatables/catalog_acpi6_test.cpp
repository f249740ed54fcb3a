// Tables described by a layout: their rows against the sizes of the
// published layouts, and every image, broken or not, disassembling to text
// that compiles back to the same bytes.
#include "datatables/catalog_acpi6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datatables/compiler.h"
#include "datatables/dump.h"
#include "datatables/templates.h"
#include "datatables/test_support.h"
#include "engine/debug.h"
#include "engine/tables.h"

namespace velt {
namespace {

using Bytes = std::vector<uint8_t>;

std::string Disassemble(const Bytes& Table) { return test::DisassembleTable(Table); }

using Compiled = test::CompiledTable;

// Compiles the text in-process with the compiler ID of the source kept.
Compiled Compile(const std::string& Source) { return test::CompileTableSource(Source, true); }

using test::Sealed;

void PutWidth(Bytes& Table, size_t Offset, uint32_t Value, uint8_t Width) {
    for (uint8_t I = 0; I < Width; ++I) Table[Offset + I] = static_cast<uint8_t>(Value >> (8 * I));
}

// A subtable of the list: Length bytes of Fill with the type and length set.
Bytes Subtable(const DmSubtableList& List, uint32_t Type, uint32_t Length, uint8_t Fill) {
    Bytes S(Length, Fill);
    const uint32_t HeaderLength = DmGetInfoLength(List.Header);
    // Header rows other than the type and length stay zero (reserved).
    std::fill(S.begin(), S.begin() + std::min(HeaderLength, Length), 0);
    if (List.TypeWidth != 0) PutWidth(S, 0, Type, List.TypeWidth);
    if (List.LengthOffset + List.LengthWidth <= Length) PutWidth(S, List.LengthOffset, Length, List.LengthWidth);
    return S;
}

std::string SignatureOf(DmTableId Id) {
    for (const DmTableDescriptor* D = SupportedTables; D->Signature; ++D) {
        if (D->Template == Id) return D->Signature;
    }
    return "";
}

// The rows end where the published layouts end: body, subtable header and
// each type (its extension and item).
TEST(DmTableLayout, RowsEndWhereTheLayoutsEnd) {
    struct Case {
        DmTableId Id;
        uint32_t Body;                  // end of the body, 36 without one
        uint32_t Header;                // subtable header, 0 without subtables
        std::vector<uint32_t> Types;    // fixed part of each type, in list order
        std::vector<uint32_t> Items;    // item of each type, 0 without
    };
    const Case Cases[] = {
        {TableBdat, 48, 0, {}, {}},
        {TableCcel, 56, 0, {}, {}},
        {TableCdit, 40, 0, {}, {}},
        {TableCedt, 36, 4, {32, 36, 8, 17, 8}, {0, 4, 8, 0, 0}},
        {TableCrat, 48, 4, {40, 40, 64, 64, 64, 64}, {0, 0, 0, 0, 0, 0}},
        {TableHmat, 40, 8, {40, 32, 32}, {0, 0, 2}},
        {TableIort, 48, 16, {20, 29, 36, 76, 68, 32, 28}, {4, 0, 0, 0, 20, 0, 0}},
        {TableLpit, 36, 8, {56}, {0}},
        {TableMsdm, 56, 0, {}, {}},
        {TableNfit, 40, 4, {56, 48, 16, 8, 32, 40, 16, 16}, {0, 0, 4, 0, 0, 0, 8, 0}},
        {TableNhlt, 37, 4, {23}, {44}},
        // The type-0 subspace is the catalog's own array (checked there).
        {TablePcct, 48, 2, {DmGetInfoLength(TableInfoPcct0), 62, 90, 164, 164, 96}, {0, 0, 0, 0, 0, 0}},
        {TablePhat, 36, 5, {12, 28}, {28, 0}},
        {TablePptt, 36, 4, {20, 24, 30}, {4, 0, 0}},
        {TablePrmt, 60, 4, {38}, {44}},
        {TableRas2, 40, 0, {}, {}},
        {TableRasf, 36, 0, {}, {}},
        {TableSdev, 36, 4, {12, 16}, {0, 0}},
        {TableViot, 48, 4, {24, 24, 16, 16}, {0, 0, 0, 0}},
        {TableWpbt, 52, 0, {}, {}},
        {TableWsmt, 40, 0, {}, {}},
    };
    ASSERT_EQ(std::size(Cases), std::size(LayoutTableIds));
    for (const Case& C : Cases) {
        const DmTableLayout* Layout = DmGetTableLayout(C.Id);
        ASSERT_NE(Layout, nullptr) << SignatureOf(C.Id);
        EXPECT_EQ(Layout->Body ? DmGetInfoLength(Layout->Body) : TableHeaderSize, C.Body) << SignatureOf(C.Id);
        if (Layout->Subtables == nullptr) {
            EXPECT_EQ(C.Header, 0u) << SignatureOf(C.Id);
            continue;
        }
        const DmSubtableList& List = *Layout->Subtables;
        EXPECT_EQ(DmGetInfoLength(List.Header), C.Header) << SignatureOf(C.Id);
        ASSERT_EQ(List.Types.size(), C.Types.size()) << SignatureOf(C.Id);
        for (size_t I = 0; I < C.Types.size(); ++I) {
            EXPECT_EQ(DmGetInfoLength(List.Types[I].Info), C.Types[I]) << SignatureOf(C.Id) << " type " << I;
            const DmTableInfo* Item = List.Types[I].Item;
            EXPECT_EQ(Item ? DmGetInfoLength(Item) : 0, C.Items[I]) << SignatureOf(C.Id) << " type " << I;
        }
    }
    // The PCCT subspace header holds the first rows of the catalog's type-0
    // array, and what follows them can start an optional part.
    EXPECT_EQ(TableInfoPcct0[0].Offset, 0u);
    EXPECT_EQ(TableInfoPcct0[1].Offset, 1u);
    EXPECT_NE(TableInfoPcct0[PcctSubspaceHeaderRows].FieldType, FIELD_GAS);
    EXPECT_STRNE(TableInfoPcct0[PcctSubspaceHeaderRows].Name, "Subtable Type");
    // The optional rows of the longer forms.
    EXPECT_EQ(DmGetInfoLength(DmGetTableLayout(TablePptt)->Subtables->Types[1].Extension), 28u);
    EXPECT_EQ(DmGetInfoLength(DmGetTableLayout(TableNfit)->Subtables->Types[0].Extension), 64u);
    EXPECT_EQ(DmGetInfoLength(DmGetTableLayout(TableNfit)->Subtables->Types[4].Extension), 80u);
}

// Images of every layout table, well-formed and broken, come back byte for
// byte from their disassembly: the template, the template with every bit
// of its decoded flags words set, with bytes past the last
// subtable, with a subtable of an unknown type, with a subtable too short
// for its type or holding its header alone, with items and bytes after the
// rows of each type, with a zero length and with a length past the end of
// the table.
TEST(DmTableLayout, EveryImageComesBackFromItsText) {
    for (DmTableId Id : LayoutTableIds) {
        const std::string Signature = SignatureOf(Id);
        const DmTableLayout& Layout = *DmGetTableLayout(Id);
        const std::span<const uint8_t> Template = DtGetTemplateImage(Id);
        const Bytes Base(Template.begin(), Template.end());
        std::vector<std::pair<std::string, Bytes>> Images;
        std::vector<std::pair<size_t, std::string>> ItemNames;  // image index, name of its item's first row
        Images.emplace_back("template", Base);
        Bytes Tail = Base;
        Tail.insert(Tail.end(), {0x11, 0x22, 0x33, 0x44, 0x55});
        Images.emplace_back("tail", Tail);
        {
            // Every decoded flags word with all its bits set, those no flag
            // row describes too.
            test::ResetDriverState();
            const std::string BaseText = Disassemble(Sealed(Base));
            Bytes Flags = Base;
            for (size_t At = BaseText.find("(decoded below) : "); At != std::string::npos;
                 At = BaseText.find("(decoded below) : ", At + 1)) {
                unsigned Offset = 0, Width = 0;
                ASSERT_EQ(std::sscanf(&BaseText[BaseText.rfind('[', At)], "[%xh %*d %u]", &Offset, &Width), 2);
                for (unsigned I = 0; I < Width && Offset + I < Flags.size(); ++I) Flags[Offset + I] = 0xFF;
            }
            Images.emplace_back("all flag bits", Flags);
        }
        if (const DmSubtableList* List = Layout.Subtables) {
            // Subtables go right after the body, before any template tail,
            // so that a counted list reaches them.
            const size_t At = Layout.Body ? DmGetInfoLength(Layout.Body) : TableHeaderSize;
            const uint32_t HeaderLength = DmGetInfoLength(List->Header);
            auto With = [&](const char* Name, std::vector<Bytes> Subtables) {
                Bytes Image(Base.begin(), Base.begin() + static_cast<std::ptrdiff_t>(At));
                for (const Bytes& S : Subtables) Image.insert(Image.end(), S.begin(), S.end());
                if (Layout.CountWidth != 0) {
                    PutWidth(Image, Layout.CountOffset, static_cast<uint32_t>(Subtables.size()), Layout.CountWidth);
                }
                Images.emplace_back(Name, Image);
            };
            if (List->TypeWidth != 0) With("unknown type", {Subtable(*List, 0x7E, HeaderLength + 3, 0xA5)});
            for (const DmSubtableType& Type : List->Types) {
                const uint32_t Fixed = std::max(HeaderLength, DmGetInfoLength(Type.Info));
                const uint32_t Item = Type.Item ? DmGetInfoLength(Type.Item) : 0;
                if (Fixed > HeaderLength) With("too short", {Subtable(*List, Type.Type, Fixed - 1, 0x5A)});
                // Two items after the rows that count them, if any.
                const uint32_t CountLength = Type.Count ? DmGetInfoLength(Type.Count) : 0;
                Bytes Full = Subtable(*List, Type.Type, Fixed + CountLength + 2 * Item + 3, 0x00);
                if (Type.Count) {
                    const DmTableInfo* Last = DmLastRow(Type.Count);
                    PutWidth(Full, Fixed + Last->Offset, 2, static_cast<uint8_t>(DmFieldTypeWidth(Last->FieldType)));
                }
                for (uint32_t K = 0; Type.Item && K < 2; ++K) {
                    for (const DmTableInfo* Row = Type.Item; Row->Name; ++Row) {
                        if (Row->Flags & DT_LENGTH_FIELD) {
                            PutWidth(Full, Fixed + CountLength + K * Item + Row->Offset, Item,
                                     static_cast<uint8_t>(DmFieldTypeWidth(Row->FieldType)));
                        }
                    }
                }
                With("items and rest", {Full});
                if (Type.Text16) {
                    // Text that cannot be printed as a string stays raw:
                    // without its NUL, and with a quote in it.
                    for (const Bytes& After : {Bytes{0x41, 0, 0x42, 0}, Bytes{0x41, 0, 0x22, 0, 0, 0}}) {
                        Bytes Odd = Subtable(*List, Type.Type, Fixed, 0);
                        Odd.insert(Odd.end(), After.begin(), After.end());
                        PutWidth(Odd, List->LengthOffset, static_cast<uint32_t>(Odd.size()), List->LengthWidth);
                        With("text kept raw", {Odd});
                    }
                }
                if (Type.Item) ItemNames.emplace_back(Images.size() - 1, Type.Item[0].Name);
            }
            const uint32_t KnownLength = std::max(HeaderLength, DmGetInfoLength(List->Types[0].Info));
            const Bytes Known = Subtable(*List, List->Types[0].Type, KnownLength, 0);
            Bytes Zero = Subtable(*List, List->Types[0].Type, HeaderLength + 4, 0x3C);
            PutWidth(Zero, List->LengthOffset, 0, List->LengthWidth);
            With("zero length", {Known, Zero});
            // Only the header of a known type, then another subtable.
            With("header only", {Subtable(*List, List->Types[0].Type, HeaderLength, 0), Known});
            Bytes Past = Subtable(*List, List->Types[0].Type, HeaderLength + 4, 0x3C);
            PutWidth(Past, List->LengthOffset, 0xF0, List->LengthWidth);
            With("length past the end", {Known, Past});
        }
        for (size_t Index = 0; Index < Images.size(); ++Index) {
            const auto& [Case, Image] = Images[Index];
            const Bytes Table = Sealed(Image);
            test::ResetDriverState();
            const std::string Text = Disassemble(Table);
            for (const auto& [ItemImage, Name] : ItemNames) {
                // Both items are decoded, not left raw.
                if (ItemImage != Index) continue;
                const size_t First = Text.find(" " + Name + " : ");
                ASSERT_NE(First, std::string::npos) << Signature << "\n" << Text;
                EXPECT_NE(Text.find(" " + Name + " : ", First + 1), std::string::npos) << Signature << "\n" << Text;
            }
            EXPECT_EQ(Text.find("****"), std::string::npos) << Signature << " " << Case << "\n" << Text;
            const Compiled Back = Compile(Text);
            EXPECT_EQ(Back.Status, AE_OK) << Signature << " " << Case;
            EXPECT_EQ(Back.Errors, 0u) << Signature << " " << Case;
            EXPECT_EQ(Back.Warnings, 0u) << Signature << " " << Case;
            EXPECT_EQ(Back.Bytes, Table) << Signature << " " << Case << "\n" << Text;
        }
    }
}

// A table shorter than its body prints as truncated and does not crash,
// and every shorter cut of a table with subtables prints without a crash.
TEST(DmTableLayout, CutTablesPrintWithoutReadingPastTheirEnd) {
    for (DmTableId Id : LayoutTableIds) {
        const std::span<const uint8_t> Template = DtGetTemplateImage(Id);
        for (size_t Size = TableHeaderSize; Size < Template.size(); ++Size) {
            Bytes Cut(Template.begin(), Template.begin() + static_cast<std::ptrdiff_t>(Size));
            PutU32Le(&Cut[4], static_cast<uint32_t>(Size));
            const std::string Text = Disassemble(Cut);
            EXPECT_NE(Text.find("Raw Table Data"), std::string::npos) << SignatureOf(Id) << " " << Size;
        }
    }
}

// The corpus tables of the layout signatures come back byte for byte (the
// header names through the raw dump where they have no text form); the
// counts per signature are printed.
TEST(DmTableLayoutCorpus, EveryTableComesBack) {
    const std::filesystem::path Corpus = std::filesystem::path(VELT_CORPUS_DIR) / "tables";
    if (!std::filesystem::exists(Corpus)) GTEST_SKIP() << "no corpus";
    const std::vector<std::filesystem::path> Files = test::TableFilesBelow(Corpus);
    std::map<std::string, std::pair<int, int>> Counts;  // signature -> (tables, byte-identical)
    for (const auto& Path : Files) {
        std::FILE* In = std::fopen(Path.c_str(), "rb");
        ASSERT_NE(In, nullptr);
        Bytes Table(static_cast<size_t>(std::filesystem::file_size(Path)));
        Table.resize(std::fread(Table.data(), 1, Table.size(), In));
        std::fclose(In);
        if (Table.size() < TableHeaderSize) continue;
        const char* Signature = reinterpret_cast<const char*>(Table.data());
        if (DmGetTableLayoutBySignature(Signature) == nullptr) continue;
        Table.resize(std::min<size_t>(Table.size(), ReadU32Le(&Table[4])));
        test::ResetDriverState();
        const Compiled Result = Compile(Disassemble(Table));
        EXPECT_EQ(Result.Errors, 0u) << Path;
        EXPECT_EQ(Result.Bytes, Sealed(Table)) << Path;
        auto& [All, Back] = Counts[std::string(Signature, 4)];
        ++All;
        if (Result.Bytes == Sealed(Table)) ++Back;
    }
    for (const auto& [Signature, Count] : Counts) {
        std::printf("%s: %d of %d byte-identical\n", Signature.c_str(), Count.second, Count.first);
    }
}

}  // namespace
}  // namespace velt
