// Tests for the resource template walk and field preparation.
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/declarations.h"
#include "engine/namespace.h"
#include "engine/objects.h"

namespace velt {
namespace {

// Status is the result expected from a walk without a callback; What labels the row in a failure
// message.
struct TemplateCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    AslStatus Status;
};

TEST(UtWalkAmlResources, ValidatesDescriptorsAndFindsTheEndTag) {
    const TemplateCase Cases[] = {
        {"IRQ of length 2", {0x22, 0x01, 0x00, 0x79, 0x00}, AE_OK},
        {"IRQ of length 3", {0x23, 0x01, 0x00, 0x00, 0x79, 0x00}, AE_OK},
        {"IRQ of length 4", {0x24, 0x01, 0x00, 0x00, 0x00, 0x79, 0x00}, AE_AML_BAD_RESOURCE_LENGTH},
        {"small type 1", {0x08, 0x79, 0x00}, AE_AML_INVALID_RESOURCE_TYPE},
        {"large type above 0x93", {0x94, 0x00, 0x00, 0x79, 0x00}, AE_AML_INVALID_RESOURCE_TYPE},
        {"PinConfig shorter than its fixed part",
         {0x8F, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x79, 0x00},
         AE_AML_BAD_RESOURCE_LENGTH},
        {"PinGroup of its fixed part alone", {0x90, 0x0B, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x79, 0x00}, AE_OK},
        {"end tag cut after its first byte", {0x47, 0x01, 0, 0, 0, 0, 0, 0, 0x79}, AE_AML_NO_RESOURCE_END_TAG},
        {"descriptor running past the buffer", {0x86, 0x09, 0x00, 0x01}, AE_AML_NO_RESOURCE_END_TAG},
        {"serial bus of unknown type", {0x8E, 0x09, 0x00, 0, 0, 0x07, 0, 0, 0, 0, 0, 0, 0x79, 0x00},
         AE_AML_INVALID_RESOURCE_TYPE},
        {"CSI-2 serial bus", {0x8E, 0x09, 0x00, 1, 0, 0x04, 0, 0, 0, 1, 0, 0, 0x79, 0x00}, AE_OK},
        {"one byte", {0x79}, AE_AML_NO_RESOURCE_END_TAG},
    };
    for (const auto& C : Cases) {
        const uint8_t* EndTag = nullptr;
        EXPECT_EQ(UtWalkAmlResources(C.Bytes.data(), static_cast<uint32_t>(C.Bytes.size()), nullptr, &EndTag), C.Status)
            << C.What;
        if (C.Status == AE_OK) {
            EXPECT_EQ(EndTag, C.Bytes.data() + C.Bytes.size() - 2) << C.What;
        }
    }
}

TEST(UtWalkAmlResources, CallbackSeesEveryDescriptorAndASyntheticEndTag) {
    struct Seen {
        std::vector<uint32_t> Offsets;
        std::vector<uint8_t> Indexes;
    } Log;
    // The walk takes a plain function pointer, so the lambda captures nothing and reaches Log
    // through Context.
    auto Callback = [](const uint8_t*, uint32_t, uint32_t Offset, uint8_t Index, void* Context) -> AslStatus {
        auto* L = static_cast<Seen*>(Context);
        L->Offsets.push_back(Offset);
        L->Indexes.push_back(Index);
        return AE_OK;
    };
    const std::vector<uint8_t> NoEnd = {0x22, 0x01, 0x00, 0x2A, 0x02, 0x00};  // IRQ, DMA, no end tag
    EXPECT_EQ(UtWalkAmlResources(NoEnd.data(), 6, Callback, &Log), AE_AML_NO_RESOURCE_END_TAG);
    // Both descriptors take 1 + 2 = 3 bytes, so they start at 0 and 3; offset 6 is the end of the
    // buffer, where the synthetic end tag is reported.
    EXPECT_EQ(Log.Offsets, (std::vector<uint32_t>{0, 3, 6}));
    EXPECT_EQ(Log.Indexes, (std::vector<uint8_t>{4, 5, 15}));
}

TEST(UtGetResourceEndTag, EmptyBufferEndsAtItsStart) {
    OperandObject* Buffer = UtCreateBufferObject(0);
    ASSERT_NE(Buffer, nullptr);
    // A start value that is neither null nor a real buffer address shows that the call really
    // wrote EndTag.
    const uint8_t* EndTag = reinterpret_cast<const uint8_t*>(1);
    EXPECT_EQ(UtGetResourceEndTag(Buffer, &EndTag), AE_OK);
    EXPECT_EQ(EndTag, Buffer->Buffer.Bytes);
    UtRemoveReference(Buffer);
}

struct FieldCase {
    uint8_t Flags;
    uint32_t BitPosition;
    uint32_t FirstByte;
    uint8_t FirstBit;
};

TEST(ExPrepCommonFieldObject, AlignsTheFirstByteToTheAccessWidth) {
    // In each row FirstByte * 8 + FirstBit gives back BitPosition, for example 8 * 8 + 6 = 70 and
    // 2 * 8 + 7 = 23.
    const FieldCase Cases[] = {{0x03, 37, 4, 5}, {0x01, 37, 4, 5}, {0x03, 70, 8, 6}, {0x04, 70, 8, 6}, {0x02, 23, 2, 7}};
    for (const auto& C : Cases) {
        OperandObject* Field = UtCreateInternalObject(TypeRegionField);
        ASSERT_EQ(ExPrepCommonFieldObject(Field, C.Flags, 0, C.BitPosition, 8), AE_OK);
        EXPECT_EQ(Field->CommonField.FirstByte, C.FirstByte) << int(C.Flags) << " @" << C.BitPosition;
        EXPECT_EQ(Field->CommonField.FirstBitInByte, C.FirstBit) << int(C.Flags) << " @" << C.BitPosition;
        UtRemoveReference(Field);
    }
    // A buffer field keeps byte alignment whatever its access width.
    OperandObject* BufferField = UtCreateInternalObject(TypeBufferField);
    // Bit 24 lies in byte 3, which is not a multiple of the access width of 2, so an unchanged 3
    // proves that nothing was rounded down.
    ASSERT_EQ(ExPrepCommonFieldObject(BufferField, 0x02, 0, 24, 16), AE_OK);
    EXPECT_EQ(BufferField->CommonField.FirstByte, 3u);
    EXPECT_EQ(BufferField->CommonField.AccessWidth, 2);
    UtRemoveReference(BufferField);

    OperandObject* Bad = UtCreateInternalObject(TypeRegionField);
    // Capture has to start before the call, since the error text is written during it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExPrepCommonFieldObject(Bad, 0x06, 0, 0, 8), AE_AML_OPERAND_VALUE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown field access type 0x6"), std::string::npos);
    UtRemoveReference(Bad);
}

TEST(ExGetNameString, RebuildsInternalNamesWithinBounds) {
    // The final 0xFF is not part of the name. The length of 10 is made up of the root character,
    // the 0x2E prefix and two segments of four characters.
    const std::vector<uint8_t> Dual = {0x5C, 0x2E, '_', 'S', 'B', '_', 'P', 'C', 'I', '0', 0xFF};
    std::string Name;
    uint32_t Length = 0;
    ASSERT_EQ(ExGetNameString(TypeAny, Dual.data(), Dual.data() + Dual.size(), &Name, &Length), AE_OK);
    EXPECT_EQ(Length, 10u);
    // The prefix byte stays in the result and no separator is put between the segments. The hex
    // escape ends at the underscore, which is not a hex digit.
    EXPECT_EQ(Name, std::string("\\\x2E_SB_PCI0"));
    // After the parent prefix the segment starts with a digit, which a name segment may not do.
    const std::vector<uint8_t> Malformed = {'^', '1', 'A', 'B', 'C'};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExGetNameString(TypeAny, Malformed.data(), Malformed.data() + Malformed.size(), &Name, &Length),
              AE_AML_BAD_NAME);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Malformed Name at"), std::string::npos);
    // The count byte asks for two segments, or 8 characters, but only 5 follow before the end.
    const std::vector<uint8_t> Cut = {0x2F, 0x02, 'A', 'B', 'C', 'D', 'E'};
    EXPECT_EQ(ExGetNameString(TypeAny, Cut.data(), Cut.data() + Cut.size(), &Name, &Length), AE_AML_BAD_NAME);
}

}  // namespace
}  // namespace velt
