// Tests of operand objects: creation, reference counting through packages,
// copying, the package walk, the record caches, string-to-integer conversion
// and division.
#include "engine/objects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/cache.h"
#include "engine/debug.h"

namespace velt {
namespace {

// Collects what the engine prints to its current output stream.
class ConsoleCapture {
public:
    // File is declared before Previous and so is initialised first; the redirect in the second
    // initialiser needs the open stream.
    ConsoleCapture() : File(std::tmpfile()), Previous(ConsoleRedirect(File)) {}
    ~ConsoleCapture() {
        // The old stream is put back before the file is closed, so the engine is never left
        // pointing at a closed stream.
        ConsoleRedirect(Previous);
        std::fclose(File);
    }
    // A copy would restore the stream and close the same file a second time.
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string Text() {
        // The stream was last written to, so it has to be flushed or repositioned before it can be
        // read. Reading starts at the beginning, so each call returns all output captured so far.
        std::fflush(File);
        std::rewind(File);
        std::string Result;
        char Chunk[512];
        size_t Read;
        while ((Read = std::fread(Chunk, 1, sizeof(Chunk), File)) > 0) Result.append(Chunk, Read);
        return Result;
    }

private:
    std::FILE* File;
    std::FILE* Previous;
};

// Formats an address with %p so that it can be searched for in the engine's debug output.
std::string Pointer(const void* Address) {
    char Text[32];
    std::snprintf(Text, sizeof(Text), "%p", Address);
    return Text;
}

OperandObject* MakeString(const char* Text) {
    // The terminator is not copied: UtCreateStringObject gives Length + 1 zeroed bytes, so the
    // text already ends in a zero.
    uint32_t Length = static_cast<uint32_t>(std::strlen(Text));
    OperandObject* Object = UtCreateStringObject(Length);
    std::memcpy(Object->String.Text, Text, Length);
    return Object;
}

// The positions of "Deleting Object <p> [" lines in the output, in order of
// the objects given; npos for an object that was not deleted.
std::vector<size_t> DeletionOrder(const std::string& Output, const std::vector<OperandObject*>& Objects) {
    std::vector<size_t> Positions;
    // The objects may already be freed here. Only their addresses are used, as text, and nothing
    // is read through the pointers. The bracket after the address in the search text keeps one
    // address from matching the start of a longer one.
    for (OperandObject* Object : Objects) {
        Positions.push_back(Output.find("Deleting Object " + Pointer(Object) + " ["));
    }
    return Positions;
}

// ---------------------------------------------------------------------------
// Creation

TEST(UtCreateObjects, InitialStateByType) {
    OperandObject* Integer = UtCreateIntegerObject(0x1234);
    EXPECT_EQ(Integer->RecordKind, RecordKindOperand);
    EXPECT_EQ(Integer->Type, TypeInteger);
    EXPECT_EQ(Integer->RefCount, 1u);
    EXPECT_EQ(Integer->Integer.Value, 0x1234u);

    OperandObject* String = UtCreateStringObject(3);
    ASSERT_NE(String->String.Text, nullptr);
    EXPECT_EQ(String->String.Length, 3u);
    // Four bytes are compared for a length of 3, which covers the terminator.
    EXPECT_EQ(std::memcmp(String->String.Text, "\0\0\0\0", 4), 0);

    OperandObject* Empty = UtCreateBufferObject(0);
    EXPECT_EQ(Empty->Buffer.Bytes, nullptr);
    EXPECT_EQ(Empty->Buffer.Length, 0u);
    EXPECT_NE(Empty->Flags & ObjEvaluated, 0);
    OperandObject* Buffer = UtCreateBufferObject(4);
    ASSERT_NE(Buffer->Buffer.Bytes, nullptr);
    EXPECT_EQ(Buffer->Buffer.Bytes[3], 0);

    OperandObject* Package = UtCreatePackageObject(2);
    EXPECT_EQ(Package->Package.Count, 2u);
    // The loop runs to 2 inclusive because a package of 2 has a third slot that always stays
    // empty.
    for (uint32_t I = 0; I <= 2; ++I) EXPECT_EQ(Package->Package.Elements[I], nullptr);

    // Regions and two field kinds carry a secondary object.
    for (uint8_t Type : {TypeRegion, TypeBufferField, TypeBankField}) {
        OperandObject* Object = UtCreateInternalObject(Type);
        OperandObject* Secondary = NsGetSecondaryObject(Object);
        ASSERT_NE(Secondary, nullptr) << UtGetTypeName(Type);
        EXPECT_EQ(Secondary->Type, TypeExtra);
        EXPECT_EQ(Secondary->RefCount, 1u);
        UtRemoveReference(Object);
    }
    // The contrast to the loop above: a region field is created without a secondary object, so its
    // Chain must be null.
    OperandObject* Field = UtCreateInternalObject(TypeRegionField);
    EXPECT_EQ(Field->Chain, nullptr);

    for (OperandObject* Object : {Integer, String, Empty, Buffer, Package, Field}) UtRemoveReference(Object);
}

// Several checks here pass a namespace node where an operand object is expected. They rely on the
// record kind being readable at the same offset in both structures, which is how the engine tells
// them apart.
TEST(UtCreateObjects, ValidityAndNames) {
    OperandObject* Reference = UtCreateInternalObject(TypeReference);
    EXPECT_TRUE(UtValidInternalObject(Reference));
    EXPECT_FALSE(UtValidInternalObject(nullptr));
    NamespaceNode Node = {};
    Node.RecordKind = RecordKindNode;
    EXPECT_FALSE(UtValidInternalObject(&Node));

    const char* Names[] = {"Local", "Argument", "RefOf", "Index", "DdbHandle", "Named Object", "Debug",
                           "Unknown Reference class"};
    // Classes 0 to 6 have names; 7 is the first value past the table and must give the fallback
    // text.
    for (uint8_t Class = 0; Class < 8; ++Class) {
        Reference->Reference.RefClass = Class;
        EXPECT_STREQ(UtGetReferenceName(Reference), Names[Class]);
    }
    EXPECT_STREQ(UtGetReferenceName(nullptr), "NULL Object");
    EXPECT_STREQ(UtGetReferenceName(reinterpret_cast<OperandObject*>(&Node)), "Not an Operand object");
    // The same record changes type in place, so the class left over from the loop must be ignored
    // once it is no longer a reference.
    Reference->Type = TypeInteger;
    EXPECT_STREQ(UtGetReferenceName(Reference), "Not a Reference object");
    EXPECT_STREQ(UtGetObjectTypeName(Reference), "Integer");
    EXPECT_STREQ(UtGetObjectTypeName(nullptr), "[NULL Object Descriptor]");
    UtRemoveReference(Reference);

    struct Region {
        uint8_t Id;
        const char* Name;
    };
    // The ids sit on the edges of the ranges: 10 is the last of the low names, 11 and 0x7D bound
    // the unnamed gap, 0x7E and 0x7F have names of their own, and 0x80 to 0xFF are user defined.
    const Region Regions[] = {{0, "SystemMemory"},      {2, "PCI_Config"}, {10, "PCC"},
                              {11, "InvalidSpaceId"},   {0x7D, "InvalidSpaceId"}, {0x7E, "DataTable"},
                              {0x7F, "FunctionalFixedHW"}, {0x80, "UserDefinedRegion"}, {0xFF, "UserDefinedRegion"}};
    for (const Region& R : Regions) EXPECT_STREQ(UtGetRegionName(R.Id), R.Name);

    testing::internal::CaptureStderr();
    // The node lives on the stack, so the call has to report the wrong kind and return without
    // freeing it.
    UtDeleteObjectDesc(reinterpret_cast<OperandObject*>(&Node));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is not an ACPI Operand object [Node]"),
              std::string::npos);
}

// ---------------------------------------------------------------------------
// Reference counting

TEST(UtReferenceCount, ReleasingNestedPackagesFreesInnerObjectsFirst) {
    // Builds Outer = {String, Integer, Inner} with Inner = {InnerInteger, InnerBuffer}. Storing an
    // object in a slot does not raise its count, so each package takes over the creator's single
    // reference, and releasing Outer alone must free all six objects.
    OperandObject* Outer = UtCreatePackageObject(3);
    OperandObject* String = MakeString("abc");
    OperandObject* Integer = UtCreateIntegerObject(1);
    OperandObject* Inner = UtCreatePackageObject(2);
    OperandObject* InnerInteger = UtCreateIntegerObject(2);
    OperandObject* InnerBuffer = UtCreateBufferObject(2);
    Outer->Package.Elements[0] = String;
    Outer->Package.Elements[1] = Integer;
    Outer->Package.Elements[2] = Inner;
    Inner->Package.Elements[0] = InnerInteger;
    Inner->Package.Elements[1] = InnerBuffer;

    // A second holder of the outer package keeps every element alive.
    UtAddReference(Outer);
    // Adding a reference to the outer package goes down the whole tree: Inner and InnerInteger
    // rise from 1 to 2, and the release below brings them back to 1 without freeing anything.
    EXPECT_EQ(Inner->RefCount, 2u);
    EXPECT_EQ(InnerInteger->RefCount, 2u);
    UtRemoveReference(Outer);
    EXPECT_EQ(InnerInteger->RefCount, 1u);
    EXPECT_EQ(Outer->RecordKind, RecordKindOperand);

    std::string Output;
    {
        // Deletion lines are printed at this debug level. The inner block limits both the level
        // and the redirect to the one release under test, and the text is taken out before the
        // capture closes its file.
        DebugLevelScope Level(DebugLevelAllocations);
        ConsoleCapture Capture;
        UtRemoveReference(Outer);
        Output = Capture.Text();
    }
    // Positions in Order follow this list: 0 String, 1 Integer, 2 Outer, 3 InnerInteger, 4
    // InnerBuffer, 5 Inner. The presence check comes first, because npos is the largest value and
    // would make some of the comparisons below pass for an object that was never deleted.
    std::vector<size_t> Order = DeletionOrder(Output, {String, Integer, Outer, InnerInteger, InnerBuffer, Inner});
    for (size_t Position : Order) ASSERT_NE(Position, std::string::npos) << Output;
    EXPECT_LT(Order[3], Order[5]);  // the nested package's elements before the nested package
    EXPECT_LT(Order[4], Order[5]);
    EXPECT_LT(Order[0], Order[2]);  // the outer package's simple elements before it
    EXPECT_NE(Output.find(" **** Package of count 3\n"), std::string::npos);
    EXPECT_NE(Output.find("[To Be Decremented]\n"), std::string::npos);
}

TEST(UtReferenceCount, DeepPackagesNeedNoRecursion) {
    // A chain of 100000 nested packages is released with an explicit stack.
    OperandObject* Top = UtCreatePackageObject(1);
    OperandObject* Current = Top;
    for (int I = 0; I < 100000; ++I) {
        OperandObject* Next = UtCreatePackageObject(1);
        Current->Package.Elements[0] = Next;
        Current = Next;
    }
    // After the loop Current is the innermost package, so the leaf sits below 100001 packages. Its
    // count of 2 shows that the added reference travelled all the way down.
    Current->Package.Elements[0] = MakeString("leaf");
    UtAddReference(Top);
    EXPECT_EQ(Current->Package.Elements[0]->RefCount, 2u);
    // The first release returns every count to 1; the second frees the whole chain. A release that
    // called itself once per level would risk running out of stack at this depth.
    UtRemoveReference(Top);
    UtRemoveReference(Top);
}

TEST(UtReferenceCount, OverReleaseAndLargeCounts) {
    OperandObject* Object = UtCreateIntegerObject(0);
    // The count is forced to 0 on a live object to imitate one release too many. The decrement
    // must report it, leave the count at 0 and not free the record, which is used again below.
    Object->RefCount = 0;
    std::string Output;
    {
        DebugLevelScope Level(DebugLevelAllocations);
        ConsoleCapture Capture;
        UtUpdateRefCount(Object, RefDecrement);
        Output = Capture.Text();
    }
    EXPECT_NE(Output.find("Obj " + Pointer(Object) + " Refs=0, can't decrement! (Set to 0)\n"), std::string::npos);
    EXPECT_EQ(Object->RefCount, 0u);
    EXPECT_EQ(Object->RecordKind, RecordKindOperand);  // not freed

    // Above MaxReferenceCount (0x800) the engine warns but still counts: the message shows the old
    // value 0x900, and the count becomes 0x901.
    Object->RefCount = 0x900;
    testing::internal::CaptureStderr();
    UtAddReference(Object);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ACPI Warning: Large Reference Count (0x900) in object " +
                                                          Pointer(Object)),
              std::string::npos);
    EXPECT_EQ(Object->RefCount, 0x901u);

    testing::internal::CaptureStderr();
    // Actions 0 to 2 are defined, so 7 must be reported as unknown.
    UtUpdateRefCount(Object, 7);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ACPI Error: Unknown action (0x7)"), std::string::npos);

    {
        DebugLevelScope Level(DebugLevelAllocations);
        ConsoleCapture Capture;
        // Force delete frees the object whatever its count, here 0x901. The object must not be
        // used afterwards; only its address is needed for the search text.
        UtUpdateRefCount(Object, RefForceDelete);
        Output = Capture.Text();
    }
    EXPECT_NE(Output.find("Force delete! (Set to 0)"), std::string::npos);
    EXPECT_NE(Output.find("Deleting Object " + Pointer(Object) + " [Integer]"), std::string::npos);

    // Invalid pointers are ignored.
    UtAddReference(nullptr);
    UtRemoveReference(nullptr);
    NamespaceNode Node = {};
    // A node is not an operand object, so the release has to leave this stack record alone.
    Node.RecordKind = RecordKindNode;
    UtRemoveReference(reinterpret_cast<OperandObject*>(&Node));
}

TEST(UtReferenceCount, FieldsAndReferencesHoldTheirTargets) {
    // Each holder keeps one reference on what it points to.
    OperandObject* Buffer = UtCreateBufferObject(8);
    OperandObject* Field = UtCreateInternalObject(TypeBufferField);
    Field->BufferField.ContainerBuffer = Buffer;
    // Setting the pointer takes no reference, so the field's hold is added by hand: the buffer has
    // 1 from its creator and 1 from the field.
    UtAddReference(Buffer);
    UtAddReference(Field);  // a second holder of the field also holds the buffer
    // Adding a holder to the field also adds one to its container, 2 to 3. Each release of the
    // field takes one back, even the release that does not free it, so the counts stay paired.
    EXPECT_EQ(Field->RefCount, 2u);
    EXPECT_EQ(Buffer->RefCount, 3u);
    UtRemoveReference(Field);
    EXPECT_EQ(Buffer->RefCount, 2u);
    UtRemoveReference(Field);  // frees the field and drops its hold on the buffer
    EXPECT_EQ(Buffer->RefCount, 1u);
    UtRemoveReference(Buffer);

    OperandObject* Package = UtCreatePackageObject(1);
    OperandObject* Index = UtCreateInternalObject(TypeReference);
    Index->Reference.RefClass = RefClassIndex;
    Index->Reference.Target = Package;
    // Same pattern for an Index reference: 1 for the creator and 1 for the stored target, then 3
    // once the reference itself gains a holder. Two releases bring the package back to 1.
    UtAddReference(Package);
    UtAddReference(Index);
    EXPECT_EQ(Package->RefCount, 3u);
    UtRemoveReference(Index);
    UtRemoveReference(Index);
    EXPECT_EQ(Package->RefCount, 1u);
    // A local reference does not hold a target through the walk.
    OperandObject* Local = UtCreateInternalObject(TypeReference);
    Local->Reference.RefClass = RefClassLocal;
    Local->Reference.Target = Package;
    // For the local class neither direction touches the target. If only one of them did, the
    // package's count would drift from 1 and it would leak or be freed early.
    UtAddReference(Local);
    EXPECT_EQ(Package->RefCount, 1u);
    UtRemoveReference(Local);
    UtRemoveReference(Local);
    UtRemoveReference(Package);
}

// ---------------------------------------------------------------------------
// Copying

TEST(UtCopyObjects, BorrowedStringGetsItsOwnCharacters) {
    // Static storage stands for text the object does not own. If the release of the source tried
    // to free it, the heap would be damaged, so the borrowed flag has to be respected.
    static char Aml[] = "FROMAML";
    OperandObject* Source = UtCreateInternalObject(TypeString);
    Source->String.Text = Aml;
    Source->String.Length = 7;
    Source->Flags |= ObjBorrowedData;

    OperandObject* Copy = nullptr;
    ASSERT_EQ(UtCopyIobjectToIobject(Source, &Copy, nullptr), AE_OK);
    // The pointer must differ and the flag must be clear together: a copy with its own characters
    // has to free them, and one sharing the array must not.
    EXPECT_NE(Copy->String.Text, Aml);
    EXPECT_STREQ(Copy->String.Text, "FROMAML");
    EXPECT_EQ(Copy->Flags & ObjBorrowedData, 0);
    // The copy starts with its own count, not one taken from the source.
    EXPECT_EQ(Copy->RefCount, 1u);
    UtRemoveReference(Copy);
    UtRemoveReference(Source);  // borrowed data is not freed
    EXPECT_STREQ(Aml, "FROMAML");
}

TEST(UtCopyObjects, PackagesAreCopiedDeeply) {
    OperandObject* Source = UtCreatePackageObject(4);
    Source->Package.Elements[0] = UtCreateIntegerObject(9);
    Source->Package.Elements[1] = MakeString("text");
    OperandObject* Inner = UtCreatePackageObject(2);
    Inner->Package.Elements[0] = UtCreateBufferObject(3);
    // A marker in the last byte of the innermost buffer shows later that nested data was copied in
    // full.
    Inner->Package.Elements[0]->Buffer.Bytes[2] = 0x5A;
    Source->Package.Elements[2] = Inner;
    // Element 3 stays empty.
    OperandObject* Copy = nullptr;
    ASSERT_EQ(UtCopyIobjectToIobject(Source, &Copy, nullptr), AE_OK);
    // The source goes away before the copy is inspected, so an element shared between the two
    // trees would be read here after being freed.
    UtRemoveReference(Source);

    ASSERT_EQ(Copy->Type, TypePackage);
    ASSERT_EQ(Copy->Package.Count, 4u);
    EXPECT_EQ(Copy->Package.Elements[0]->Integer.Value, 9u);
    EXPECT_STREQ(Copy->Package.Elements[1]->String.Text, "text");
    OperandObject* InnerCopy = Copy->Package.Elements[2];
    ASSERT_EQ(InnerCopy->Type, TypePackage);
    ASSERT_EQ(InnerCopy->Package.Count, 2u);
    EXPECT_EQ(InnerCopy->Package.Elements[0]->Buffer.Bytes[2], 0x5A);
    EXPECT_EQ(InnerCopy->Package.Elements[1], nullptr);
    EXPECT_EQ(Copy->Package.Elements[3], nullptr);
    // Slot 4 of a 4-element package is the extra empty one at the end.
    EXPECT_EQ(Copy->Package.Elements[4], nullptr);
    UtRemoveReference(Copy);
}

TEST(UtCopyObjects, ReferencesAndSynchronisationObjects) {
    // An Index reference holds its package, and so does its copy.
    OperandObject* Target = UtCreatePackageObject(1);
    OperandObject* Reference = UtCreateInternalObject(TypeReference);
    Reference->Reference.RefClass = RefClassIndex;
    Reference->Reference.Target = Target;
    // The target now has 2 references, the creator's and this one. The copy adds the third, and
    // each release gives back exactly one, ending at 1.
    UtAddReference(Target);
    OperandObject* Copy = nullptr;
    ASSERT_EQ(UtCopyIobjectToIobject(Reference, &Copy, nullptr), AE_OK);
    EXPECT_EQ(Copy->Reference.Target, Target);
    EXPECT_EQ(Target->RefCount, 3u);
    UtRemoveReference(Copy);
    EXPECT_EQ(Target->RefCount, 2u);
    UtRemoveReference(Reference);
    EXPECT_EQ(Target->RefCount, 1u);
    // Classes whose target is not released with the reference take no hold.
    Reference = UtCreateInternalObject(TypeReference);
    // With RefOf the copy still points at the target but adds nothing to its count. Releasing both
    // references therefore leaves the target alive for the last release below.
    Reference->Reference.RefClass = RefClassRefOf;
    Reference->Reference.Target = Target;
    ASSERT_EQ(UtCopyIobjectToIobject(Reference, &Copy, nullptr), AE_OK);
    EXPECT_EQ(Target->RefCount, 1u);
    UtRemoveReference(Copy);
    UtRemoveReference(Reference);
    UtRemoveReference(Target);

    OperandObject* Mutex = UtCreateInternalObject(TypeMutex);
    Mutex->Mutex.SyncLevel = 3;
    // Set to 0 so that the 1 expected in the copy can only come from the copy routine, not from
    // the byte copy. SyncLevel, in contrast, has to be carried over.
    Mutex->Mutex.OsMutex = 0;
    ASSERT_EQ(UtCopyIobjectToIobject(Mutex, &Copy, nullptr), AE_OK);
    EXPECT_EQ(Copy->Mutex.SyncLevel, 3u);
    EXPECT_EQ(Copy->Mutex.OsMutex, 1u);
    UtRemoveReference(Copy);
    UtRemoveReference(Mutex);

    // A copied region keeps its own secondary object.
    OperandObject* Region = UtCreateInternalObject(TypeRegion);
    Region->Region.Address = 0x1000;
    ASSERT_EQ(UtCopyIobjectToIobject(Region, &Copy, nullptr), AE_OK);
    EXPECT_EQ(Copy->Region.Address, 0x1000u);
    ASSERT_NE(Copy->Chain, nullptr);
    // The two regions must not share a secondary object, since each release would then let go of
    // the same one.
    EXPECT_NE(Copy->Chain, Region->Chain);
    UtRemoveReference(Copy);
    UtRemoveReference(Region);
}

// ---------------------------------------------------------------------------
// Package walk

struct WalkLog {
    std::vector<std::string> Steps;
    // Counts calls from 1, so 3 makes the third callback fail. The default is far above the number
    // of steps in these tests and means no failure.
    uint32_t FailAt = UINT32_MAX;
};

AslStatus LogElement(uint8_t Kind, OperandObject* Element, PackageWalkState* State, void* Context) {
    // Records one step per callback as kind, index and, for integers, value: S0=1 is a simple
    // element at index 0 holding 1. It never sets ThisTarget, so nested levels are walked with a
    // null target, which this callback does not need.
    auto* Log = static_cast<WalkLog*>(Context);
    std::string Step = (Kind == PackageElementPackage ? "P" : "S") + std::to_string(State->Index);
    if (Element != nullptr && Element->Type == TypeInteger) Step += "=" + std::to_string(Element->Integer.Value);
    Log->Steps.push_back(Step);
    if (Log->Steps.size() == Log->FailAt) return AE_AML_INTERNAL;
    return AE_OK;
}

TEST(UtWalkPackageTree, DepthFirstInIndexOrder) {
    OperandObject* Outer = UtCreatePackageObject(3);
    OperandObject* Inner = UtCreatePackageObject(2);
    Outer->Package.Elements[0] = UtCreateIntegerObject(1);
    Outer->Package.Elements[1] = Inner;
    Outer->Package.Elements[2] = UtCreateIntegerObject(4);
    Inner->Package.Elements[0] = UtCreateIntegerObject(2);
    Inner->Package.Elements[1] = UtCreatePackageObject(0);

    WalkLog Log;
    ASSERT_EQ(UtWalkPackageTree(Outer, nullptr, LogElement, &Log), AE_OK);
    // The second P1 is the empty package inside Inner. It gets its own callback but adds no steps
    // below it, and the walk then returns to index 2 of Outer.
    EXPECT_EQ(Log.Steps, (std::vector<std::string>{"S0=1", "P1", "S0=2", "P1", "S2=4"}));

    // A package that contains itself ends the walk instead of looping.
    OperandObject* Saved = Inner->Package.Elements[1];
    // Outer now contains itself two levels down. No reference is added for this slot, so the
    // original element has to go back before the tree is released; otherwise the release would
    // meet the cycle and the saved package would be lost.
    Inner->Package.Elements[1] = Outer;
    WalkLog Circular;
    EXPECT_EQ(UtWalkPackageTree(Outer, nullptr, LogElement, &Circular), AE_AML_CIRCULAR_REFERENCE);
    Inner->Package.Elements[1] = Saved;

    WalkLog Failing;
    Failing.FailAt = 3;
    // The walk stops at S0=2 and returns the callback's own status; the size check shows that no
    // callback ran after the failing one.
    EXPECT_EQ(UtWalkPackageTree(Outer, nullptr, LogElement, &Failing), AE_AML_INTERNAL);
    EXPECT_EQ(Failing.Steps.size(), 3u);
    UtRemoveReference(Outer);
}

// ---------------------------------------------------------------------------
// Caches

TEST(UtCache, KeepsAtMostNinetySixFreeRecords) {
    MemoryCache* Cache = nullptr;
    ASSERT_EQ(UtCreateCache("Test-Cache", 32, CacheMaxDepth, &Cache), AE_OK);
    std::vector<void*> Records;
    // All 100 records are held at once, so none can be a reused one. Filling them with 0x55 makes
    // leftovers visible if a record is later handed out uncleared.
    for (int I = 0; I < 100; ++I) {
        void* Record = UtAcquireFromCache(Cache);
        ASSERT_NE(Record, nullptr);
        std::memset(Record, 0x55, 32);
        Records.push_back(Record);
    }
    for (void* Record : Records) UtReleaseToCache(Cache, Record);
    // Of the 100 records released, 96 fit into the cache and the last 4 are not kept.
    EXPECT_EQ(Cache->CurrentDepth, 96u);
    // The most recently kept record reads as "Cached".
    EXPECT_STREQ(UtGetDescriptorName(Cache->ListHead), "Cached");
    // The last of the 32 bytes is checked to show that the poison fill reaches the end of a
    // record.
    EXPECT_EQ(static_cast<uint8_t*>(Cache->ListHead)[31], CachePoison);

    uint32_t Hits = Cache->Hits;
    auto* Reused = static_cast<uint8_t*>(UtAcquireFromCache(Cache));
    // The record comes from the list, so hits rise by one and the depth falls from 96 to 95. The
    // loop then proves that neither the poison nor the old 0x55 bytes remain.
    EXPECT_EQ(Cache->Hits, Hits + 1);
    EXPECT_EQ(Cache->CurrentDepth, 95u);
    for (int I = 0; I < 32; ++I) EXPECT_EQ(Reused[I], 0) << I;
    UtReleaseToCache(Cache, Reused);
    // A null record and a null cache must both be tolerated. Reused is already back on the list by
    // now, so the second call must not free it, or deleting the cache would meet it again.
    UtReleaseToCache(Cache, nullptr);
    UtReleaseToCache(nullptr, Reused);
    EXPECT_EQ(UtDeleteCache(Cache), AE_OK);
}

TEST(UtCache, EngineCachesByName) {
    ASSERT_EQ(UtCreateCaches(), AE_OK);
    // Listed in the order of the CacheId values, because the loop uses the same index for both.
    const char* Names[] = {"Acpi-Namespace", "Acpi-State", "Acpi-Parse", "Acpi-ParseExt", "Acpi-Operand"};
    for (size_t I = 0; I < CacheCount; ++I) {
        MemoryCache* Cache = UtGetCache(static_cast<CacheId>(I));
        ASSERT_NE(Cache, nullptr);
        EXPECT_STREQ(Cache->ListName, Names[I]);
        EXPECT_EQ(Cache->MaxDepth, 96u);
    }
    EXPECT_EQ(UtGetCache(CacheId::Operand)->ObjectSize, sizeof(OperandObject));
    EXPECT_EQ(UtGetCache(CacheId::Namespace)->ObjectSize, sizeof(NamespaceNode));

    // Released objects go back to the operand cache.
    MemoryCache* Operands = UtGetCache(CacheId::Operand);
    // Emptying the cache first makes the depth after one create and release exactly 1, whatever
    // was kept there before.
    ASSERT_EQ(UtPurgeCache(Operands), AE_OK);
    UtRemoveReference(UtCreateIntegerObject(1));
    EXPECT_EQ(Operands->CurrentDepth, 1u);
    UtDeleteCaches();
}

TEST(UtAllocate, ZeroSizeWarnsAndAllocatesOneByte) {
    testing::internal::CaptureStderr();
    // The module name and line passed here reappear at the end of the warning as utalloc-12. The
    // block is one byte long, so only that byte may be read.
    void* Block = UtAllocateZeroed(0, "utalloc", 12);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "ACPI Warning: Attempt to allocate zero bytes, allocating 1 byte (20121220/utalloc-12)"),
              std::string::npos);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(*static_cast<uint8_t*>(Block), 0);
    UtFree(Block);
}

// ---------------------------------------------------------------------------
// Conversion

struct StroulCase {
    const char* Text;
    uint32_t Base;
    uint8_t Width;
    AslStatus Status;
    uint64_t Value;
};

// Each row gives text, base, integer width, expected status and expected value. The pairs around a
// limit matter most: at 32-bit width 4294967295 passes and 4294967296 fails in strict mode, while
// in lenient mode 123456789 stops after eight digits and returns 0x12345678.
TEST(UtStroul64, ConvertsByTheRulesOfEachBase) {
    const StroulCase Cases[] = {
        // ToInteger rules (base chosen from the text).
        {"0x1F", 0, 8, AE_OK, 0x1F},
        {"0X1f", 0, 8, AE_OK, 0x1F},
        {"  123", 0, 8, AE_OK, 123},
        {"\t007", 0, 8, AE_OK, 7},
        {"12A", 0, 8, AE_BAD_DECIMAL_CONSTANT, 0},
        {"123 ", 0, 8, AE_BAD_DECIMAL_CONSTANT, 0},
        {"", 0, 8, AE_BAD_DECIMAL_CONSTANT, 0},
        {"0x", 0, 8, AE_BAD_HEX_CONSTANT, 0},
        {"0x 1", 0, 8, AE_BAD_HEX_CONSTANT, 0},
        {"0x12345678123456789", 0, 8, AE_BAD_HEX_CONSTANT, 0},
        {"0x00000000000000001", 0, 8, AE_BAD_HEX_CONSTANT, 0},
        {"0xFFFFFFFFFFFFFFFF", 0, 8, AE_OK, UINT64_MAX},
        {"18446744073709551615", 0, 8, AE_OK, UINT64_MAX},
        {"18446744073709551616", 0, 8, AE_BAD_DECIMAL_CONSTANT, 0},
        {"00000000000000000000001", 0, 8, AE_OK, 1},  // decimal leading zeros do not count
        {"0x123456789", 0, 4, AE_BAD_HEX_CONSTANT, 0},
        {"4294967295", 0, 4, AE_OK, 0xFFFFFFFF},
        {"4294967296", 0, 4, AE_BAD_DECIMAL_CONSTANT, 0},
        // Implicit conversion rules (hex, stops at the first non-digit).
        {"1FZ", 16, 8, AE_OK, 0x1F},
        {"", 16, 8, AE_OK, 0},
        {"  ", 16, 8, AE_OK, 0},
        {"0x1F", 16, 8, AE_OK, 0},
        {"abcdef", 16, 8, AE_OK, 0xABCDEF},
        {"123456789", 16, 4, AE_OK, 0x12345678},
        {"FFFFFFFFFFFFFFFFF", 16, 8, AE_OK, UINT64_MAX},
        {"1", 10, 8, AE_BAD_PARAMETER, 0},
    };
    for (const StroulCase& Case : Cases) {
        // The width is a global read by the conversion, so it is set for each row and put back to
        // 8 after the loop for the tests that follow.
        IntegerByteWidth = Case.Width;
        // A marker no row expects as a result: when the status is a failure, the value must still
        // be 0xDEAD, which shows that an error leaves the output alone.
        uint64_t Value = 0xDEAD;
        AslStatus Status = UtStroul64(Case.Text, Case.Base, &Value);
        EXPECT_EQ(Status, Case.Status) << '"' << Case.Text << "\" base " << Case.Base;
        EXPECT_EQ(Value, AslSuccess(Case.Status) ? Case.Value : 0xDEAD) << '"' << Case.Text << '"';
    }
    IntegerByteWidth = 8;
    uint64_t Value = 0;
    // Null text counts as a decimal error because no prefix was seen, while a null result pointer
    // is refused before the text is looked at.
    EXPECT_EQ(UtStroul64(nullptr, 0, &Value), AE_BAD_DECIMAL_CONSTANT);
    EXPECT_EQ(UtStroul64("1", 0, nullptr), AE_BAD_PARAMETER);
}

// ---------------------------------------------------------------------------
// Division

TEST(UtDivide, ExactUnsignedDivision) {
    uint64_t Quotient = 0;
    uint32_t ShortRemainder = 0;
    // The largest value ends in the decimal digit 5, so dividing it by 10 leaves 5.
    ASSERT_EQ(UtShortDivide(UINT64_MAX, 10, &Quotient, &ShortRemainder), AE_OK);
    EXPECT_EQ(Quotient, 0x1999999999999999u);
    EXPECT_EQ(ShortRemainder, 5u);

    struct Case {
        uint64_t Dividend;
        uint64_t Divisor;
        uint64_t Quotient;
        uint64_t Remainder;
    };
    // The first divisor does not fit in 32 bits and splits the value into its two halves. Then
    // come a divisor larger than the dividend, equal operands, and a divisor of 0x1000, which
    // moves the last three hex digits EF0 into the remainder.
    const Case Cases[] = {{UINT64_MAX, 0x100000000ull, 0xFFFFFFFF, 0xFFFFFFFF},
                          {7, UINT64_MAX, 0, 7},
                          {UINT64_MAX, UINT64_MAX, 1, 0},
                          {0x123456789ABCDEF0ull, 0x1000, 0x123456789ABCDull, 0xEF0}};
    for (const Case& C : Cases) {
        uint64_t Remainder = 0;
        ASSERT_EQ(UtDivide(C.Dividend, C.Divisor, &Quotient, &Remainder), AE_OK);
        EXPECT_EQ(Quotient, C.Quotient);
        EXPECT_EQ(Remainder, C.Remainder);
    }
    // Either result may be omitted.
    EXPECT_EQ(UtDivide(10, 3, nullptr, nullptr), AE_OK);
    EXPECT_EQ(UtShortDivide(10, 3, nullptr, &ShortRemainder), AE_OK);
    // 10 is 3 times 3 plus 1, so the remainder is still delivered when the quotient is left out.
    EXPECT_EQ(ShortRemainder, 1u);

    testing::internal::CaptureStderr();
    // Both functions must test the divisor before dividing, even when no result is wanted, since
    // an integer division by zero is undefined in C++. The search below needs only one of the two
    // messages to be found.
    EXPECT_EQ(UtShortDivide(1, 0, &Quotient, &ShortRemainder), AE_AML_DIVIDE_BY_ZERO);
    EXPECT_EQ(UtDivide(1, 0, nullptr, nullptr), AE_AML_DIVIDE_BY_ZERO);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ACPI Error: Divide by zero (20121220/utmath-"),
              std::string::npos);
}

}  // namespace
}  // namespace velt
