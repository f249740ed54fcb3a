// datatables/compiler_acpi6.cpp: the compile operation of the tables
// described by a layout. It reads what the disassembler of the same layout
// prints: the body, then per subtable its header, the rows of its type, the
// optional extension rows, its items and its raw rest, then the raw tail.
#include "datatables/catalog_acpi6.h"
#include "datatables/compiler.h"

#include <string>

#include "driver/globals.h"
#include "driver/messages.h"

namespace velt {

namespace {

// Rows that are there only when the current line starts them.
AslStatus CompileOptional(DtField** List, const DmTableInfo* Info, DtSubtable* Parent) {
    if (!*List) return AE_OK;
    DtSubtable* Subtable = nullptr;
    AslStatus Status = DtCompileFieldArray(List, Info, &Subtable, false);
    if (Status == AE_NOT_FOUND) return AE_OK;
    if (AslFailure(Status)) return Status;
    DtInsertSubtable(Parent, Subtable);
    return AE_OK;
}

// A line of raw bytes under Name, when the current line has that name.
AslStatus CompileRaw(DtField** List, const char* Name, DtSubtable* Parent) {
    const DmTableInfo Raw[] = {{FIELD_BUFFER, 0, Name, 0}, {FIELD_END, 0, nullptr, 0}};
    return CompileOptional(List, Raw, Parent);
}

bool StartsWith(const DtField* Field, const char* Name) { return Field != nullptr && Field->Name == Name; }

AslStatus CompileSubtable(DtField** List, const DmSubtableList& Layout, DtSubtable* Root, const char* Tail) {
    // Every subtable starts with its header; a line that does not is no
    // part of the table the layout can place.
    if (!StartsWith(*List, Layout.Header[0].Name)) {
        const std::string Text = "Expected \"" + std::string(Layout.Header[0].Name) + "\" or \"" + Tail + "\"";
        DtError(LevelError, Msg::InvalidFieldName, *List, Text.c_str());
        return AE_BAD_DATA;
    }
    const DtField* TypeField = *List;
    DtSubtable* Header = nullptr;
    AslStatus Status = DtCompileInto(List, Layout.Header, Root, &Header);
    if (AslFailure(Status)) return Status;
    DtPushSubtable(Header);
    const DmSubtableType* Type = DmFindSubtableType(Layout, static_cast<uint32_t>(DtReadValue(Header, 0, Layout.TypeWidth)));
    const char* Rest = Type != nullptr && Type->Rest != nullptr ? Type->Rest : DmSubtableDataName;
    // A subtable of a type without rows holds its header and raw bytes only.
    if (Type == nullptr && *List && !StartsWith(*List, Rest) && !StartsWith(*List, Layout.Header[0].Name) &&
        !StartsWith(*List, Tail)) {
        DtError(LevelError, Msg::UnknownSubtable, TypeField, DtState.TableSignature.c_str());
        return AE_BAD_DATA;
    }
    // The rows of the type are there only when their first line is: a
    // subtable too short for them is printed as its header and raw bytes.
    if (Type != nullptr) {
        Status = CompileOptional(List, Type->Info, Header);
        if (AslSuccess(Status) && Type->Extension) Status = CompileOptional(List, Type->Extension, Header);
        if (AslSuccess(Status) && Type->Text16) {
            const DmTableInfo Text[] = {{FIELD_UNICODE, 0, Type->Text16, 0}, {FIELD_END, 0, nullptr, 0}};
            Status = CompileOptional(List, Text, Header);
        }
        if (AslSuccess(Status) && Type->Sized) Status = CompileRaw(List, Type->Sized, Header);
        if (AslSuccess(Status) && Type->Count) Status = CompileOptional(List, Type->Count, Header);
        while (AslSuccess(Status) && Type->Item && StartsWith(*List, Type->Item[0].Name)) {
            Status = DtCompileInto(List, Type->Item, Header);
            if (AslSuccess(Status) && Type->ItemSized) Status = CompileRaw(List, Type->ItemSized, Header);
        }
        if (AslFailure(Status)) return Status;
    }
    Status = CompileRaw(List, Rest, Header);
    if (AslFailure(Status)) return Status;
    DtPopSubtable();
    return AE_OK;
}

}  // namespace

AslStatus DtCompileLayoutTable(DtField** List) {
    const DmTableLayout* Layout = DmGetTableLayoutBySignature(DtState.TableSignature.c_str());
    if (Layout == nullptr) return AE_ERROR;
    DtSubtable* Root = DtPeekSubtable();
    if (Layout->Body != nullptr) {
        AslStatus Status = DtCompileInto(List, Layout->Body, Root);
        if (AslFailure(Status)) return Status;
    }
    const char* Tail = Layout->Tail != nullptr ? Layout->Tail : DmTrailingDataName;
    if (Layout->Subtables != nullptr) {
        while (*List && !StartsWith(*List, Tail)) {
            AslStatus Status = CompileSubtable(List, *Layout->Subtables, Root, Tail);
            if (AslFailure(Status)) return Status;
        }
    }
    AslStatus Status = CompileRaw(List, Tail, Root);
    if (AslFailure(Status)) return Status;
    // Nothing the layout can place follows the tail (or the body of a
    // table without subtables); such lines are not dropped silently.
    if (*List) {
        const std::string Text =
            "\"" + (*List)->Name + "\" after the last field of the " + DtState.TableSignature + " table";
        DtError(LevelError, Msg::InvalidFieldName, *List, Text.c_str());
        return AE_BAD_DATA;
    }
    return AE_OK;
}

}  // namespace velt
