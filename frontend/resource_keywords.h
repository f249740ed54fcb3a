// frontend/resource_keywords.h: the flag keywords of the resource macros,
// one group per kind of argument. Row I of a group is the keyword for value
// I, with its spelling as the disassembler prints it (code 0: a value that
// is printed but has no keyword). The compiler's keyword list holds the
// same codes with their lower-case spellings and values; the checks below
// hold the two together. The printers read spellings from here, the
// compiler reads group sizes (the values an argument may take) and the
// ClockInput scale names.
#pragma once
#include <cstdint>
#include <iterator>

#include "frontend/keywords.h"

namespace velt {

// One keyword of a group. Its value is not stored but follows from its position, so inserting,
// removing or swapping rows changes what the printers show for existing values. Text points to a
// string literal and is not owned.
struct RsKeyword {
    uint16_t Code;
    const char* Text;
};

// A named view of a static row array. It copies no rows, and Count can be smaller than the array
// so that two groups can share one.
struct RsKeywordGroup {
    // Also serves as the group's identity in the compile-time check, so no other group may be
    // called DmaWidth.
    const char* Name;
    const RsKeyword* Rows;
    // Held in 8 bits, so a row array must stay below 256 entries; 256 would wrap to 0.
    uint8_t Count;
    // Taking the array by reference lets the compiler deduce N, so the count follows the rows
    // without being written down. Take limits the group to its first rows.
    template <size_t N>
    constexpr RsKeywordGroup(const char* GroupName, const RsKeyword (&List)[N], uint8_t Take = N)
        : Name(GroupName), Rows(List), Count(Take) {}
    // Spelling of Value, or Invalid past the last row.
    constexpr const char* Text(uint32_t Value, const char* Invalid = "Invalid") const {
        // Value is unsigned, so a negative number converted on the way in becomes large and gives
        // Invalid as well. For example Edge.Text(1) is "Edge" and Edge.Text(2) is "Invalid". A
        // caller can pass another text for that case.
        return Value < Count ? Rows[Value].Text : Invalid;
    }
};

namespace RsKeywords {

// The group is named after its set state: value 1 is ResourceConsumer and 0 is ResourceProducer.
inline constexpr RsKeyword ConsumerRows[] = {{PARSEOP_RESOURCETYPE_PRODUCER, "ResourceProducer"},
                                             {PARSEOP_RESOURCETYPE_CONSUMER, "ResourceConsumer"}};
inline constexpr RsKeywordGroup Consumer{"Consumer", ConsumerRows};
// Value 0 is positive decoding, so PosDecode has to stay in front.
inline constexpr RsKeyword DecodeRows[] = {{PARSEOP_DECODETYPE_POS, "PosDecode"},
                                           {PARSEOP_DECODETYPE_SUB, "SubDecode"}};
inline constexpr RsKeywordGroup Decode{"Decode", DecodeRows};
inline constexpr RsKeyword MinFixedRows[] = {{PARSEOP_MINTYPE_NOTFIXED, "MinNotFixed"},
                                             {PARSEOP_MINTYPE_FIXED, "MinFixed"}};
inline constexpr RsKeywordGroup MinFixed{"MinFixed", MinFixedRows};
inline constexpr RsKeyword MaxFixedRows[] = {{PARSEOP_MAXTYPE_NOTFIXED, "MaxNotFixed"},
                                             {PARSEOP_MAXTYPE_FIXED, "MaxFixed"}};
inline constexpr RsKeywordGroup MaxFixed{"MaxFixed", MaxFixedRows};
// Level comes first here, so value 0 prints Level and 1 prints Edge.
inline constexpr RsKeyword EdgeRows[] = {{PARSEOP_INTTYPE_LEVEL, "Level"}, {PARSEOP_INTTYPE_EDGE, "Edge"}};
inline constexpr RsKeywordGroup Edge{"Edge", EdgeRows};
inline constexpr RsKeyword ActiveRows[] = {{PARSEOP_INTLEVEL_ACTIVEHIGH, "ActiveHigh"},
                                           {PARSEOP_INTLEVEL_ACTIVELOW, "ActiveLow"}};
inline constexpr RsKeywordGroup Active{"Active", ActiveRows};
// The two wake rows repeat the first two with 2 added: Shared is 1 and SharedAndWake is 3. The
// rows without wake must stay in front because ShareNoWake takes just the first two, so that its
// Text(2) gives Invalid while Share.Text(2) gives ExclusiveAndWake.
inline constexpr RsKeyword ShareRows[] = {{PARSEOP_SHARETYPE_EXCLUSIVE, "Exclusive"},
                                          {PARSEOP_SHARETYPE_SHARED, "Shared"},
                                          {PARSEOP_SHARETYPE_EXCLUSIVEWAKE, "ExclusiveAndWake"},
                                          {PARSEOP_SHARETYPE_SHAREDWAKE, "SharedAndWake"}};
inline constexpr RsKeywordGroup Share{"Share", ShareRows};
inline constexpr RsKeyword ReadWriteRows[] = {{PARSEOP_READWRITETYPE_READONLY, "ReadOnly"},
                                              {PARSEOP_READWRITETYPE_BOTH, "ReadWrite"}};
inline constexpr RsKeywordGroup ReadWrite{"ReadWrite", ReadWriteRows};
// Four rows cover the values 0 to 3, so a two-bit value never reaches the Invalid text.
inline constexpr RsKeyword CacheRows[] = {{PARSEOP_MEMTYPE_NONCACHEABLE, "NonCacheable"},
                                          {PARSEOP_MEMTYPE_CACHEABLE, "Cacheable"},
                                          {PARSEOP_MEMTYPE_WRITECOMBINING, "WriteCombining"},
                                          {PARSEOP_MEMTYPE_PREFETCHABLE, "Prefetchable"}};
inline constexpr RsKeywordGroup Cache{"Cache", CacheRows};
// Value 0 can be printed but not written in source, hence code 0. The row has to stay as a
// placeholder: without it NonISAOnlyRanges would move from 1 to 0 and the other two would shift
// with it.
inline constexpr RsKeyword RangeRows[] = {{0, "InvalidRanges"},
                                          {PARSEOP_RANGETYPE_NONISAONLY, "NonISAOnlyRanges"},
                                          {PARSEOP_RANGETYPE_ISAONLY, "ISAOnlyRanges"},
                                          {PARSEOP_RANGETYPE_ENTIRE, "EntireRange"}};
inline constexpr RsKeywordGroup Range{"Range", RangeRows};
// The printed ACPI and NVS keep their capitals; the compile-time check lowers them before
// comparing with the keyword list.
inline constexpr RsKeyword MemoryTypeRows[] = {{PARSEOP_ADDRESSTYPE_MEMORY, "AddressRangeMemory"},
                                               {PARSEOP_ADDRESSTYPE_RESERVED, "AddressRangeReserved"},
                                               {PARSEOP_ADDRESSTYPE_ACPI, "AddressRangeACPI"},
                                               {PARSEOP_ADDRESSTYPE_NVS, "AddressRangeNVS"}};
inline constexpr RsKeywordGroup MemoryType{"MemoryType", MemoryTypeRows};
inline constexpr RsKeyword TranslationRows[] = {{PARSEOP_TYPE_STATIC, "TypeStatic"},
                                                {PARSEOP_TYPE_TRANSLATION, "TypeTranslation"}};
inline constexpr RsKeywordGroup Translation{"Translation", TranslationRows};
inline constexpr RsKeyword DensityRows[] = {{PARSEOP_TRANSLATIONTYPE_DENSE, "DenseTranslation"},
                                            {PARSEOP_TRANSLATIONTYPE_SPARSE, "SparseTranslation"}};
inline constexpr RsKeywordGroup Density{"Density", DensityRows};
// Starts with the same two codes as ActiveRows and adds ActiveBoth as value 2. A keyword has one
// value in the list, so the shared ones must sit at the same row in both arrays.
inline constexpr RsKeyword PolarityRows[] = {{PARSEOP_INTLEVEL_ACTIVEHIGH, "ActiveHigh"},
                                             {PARSEOP_INTLEVEL_ACTIVELOW, "ActiveLow"},
                                             {PARSEOP_INTLEVEL_ACTIVEBOTH, "ActiveBoth"}};
inline constexpr RsKeywordGroup Polarity{"Polarity", PolarityRows};
// The last code says NOPULL but the keyword is spelled PullNone. The check compares the text, not
// the name of the code.
inline constexpr RsKeyword PullRows[] = {{PARSEOP_PIN_PULLDEFAULT, "PullDefault"},
                                         {PARSEOP_PIN_PULLUP, "PullUp"},
                                         {PARSEOP_PIN_PULLDOWN, "PullDown"},
                                         {PARSEOP_PIN_NOPULL, "PullNone"}};
inline constexpr RsKeywordGroup Pull{"Pull", PullRows};
// The values are not independent input and output bits: 3 prints IoRestrictionNoneAndPreserve, not
// a mix of 1 and 2.
inline constexpr RsKeyword IoRestrictionRows[] = {{PARSEOP_IORESTRICT_NONE, "IoRestrictionNone"},
                                                  {PARSEOP_IORESTRICT_IN, "IoRestrictionInputOnly"},
                                                  {PARSEOP_IORESTRICT_OUT, "IoRestrictionOutputOnly"},
                                                  {PARSEOP_IORESTRICT_PRESERVE, "IoRestrictionNoneAndPreserve"}};
inline constexpr RsKeywordGroup IoRestriction{"IoRestriction", IoRestrictionRows};
inline constexpr RsKeyword SlaveModeRows[] = {{PARSEOP_SLAVEMODE_CONTROLLERINIT, "ControllerInitiated"},
                                              {PARSEOP_SLAVEMODE_DEVICEINIT, "DeviceInitiated"}};
inline constexpr RsKeywordGroup SlaveMode{"SlaveMode", SlaveModeRows};
inline constexpr RsKeyword AddressingRows[] = {{PARSEOP_ADDRESSINGMODE_7BIT, "AddressingMode7Bit"},
                                               {PARSEOP_ADDRESSINGMODE_10BIT, "AddressingMode10Bit"}};
inline constexpr RsKeywordGroup Addressing{"Addressing", AddressingRows};
inline constexpr RsKeyword DevicePolarityRows[] = {{PARSEOP_DEVICEPOLARITY_LOW, "PolarityLow"},
                                                   {PARSEOP_DEVICEPOLARITY_HIGH, "PolarityHigh"}};
inline constexpr RsKeywordGroup DevicePolarity{"DevicePolarity", DevicePolarityRows};
// The order is not by number of wires: value 0 is four wires and value 1 is three.
inline constexpr RsKeyword WireModeRows[] = {{PARSEOP_WIREMODE_FOUR, "FourWireMode"},
                                             {PARSEOP_WIREMODE_THREE, "ThreeWireMode"}};
inline constexpr RsKeywordGroup WireMode{"WireMode", WireModeRows};
inline constexpr RsKeyword ClockPolarityRows[] = {{PARSEOP_CLOCKPOLARITY_LOW, "ClockPolarityLow"},
                                                  {PARSEOP_CLOCKPOLARITY_HIGH, "ClockPolarityHigh"}};
inline constexpr RsKeywordGroup ClockPolarity{"ClockPolarity", ClockPolarityRows};
inline constexpr RsKeyword ClockPhaseRows[] = {{PARSEOP_CLOCKPHASE_FIRST, "ClockPhaseFirst"},
                                               {PARSEOP_CLOCKPHASE_SECOND, "ClockPhaseSecond"}};
inline constexpr RsKeywordGroup ClockPhase{"ClockPhase", ClockPhaseRows};
// The value is a row number and not the number of bits. Five bits are 0 and nine are 4, so the bit
// count is the value plus 5.
inline constexpr RsKeyword DataBitsRows[] = {{PARSEOP_BITSPERBYTE_FIVE, "DataBitsFive"},
                                             {PARSEOP_BITSPERBYTE_SIX, "DataBitsSix"},
                                             {PARSEOP_BITSPERBYTE_SEVEN, "DataBitsSeven"},
                                             {PARSEOP_BITSPERBYTE_EIGHT, "DataBitsEight"},
                                             {PARSEOP_BITSPERBYTE_NINE, "DataBitsNine"}};
inline constexpr RsKeywordGroup DataBits{"DataBits", DataBitsRows};
// Above 1 the value no longer equals the number of stop bits: 2 stands for one and a half and 3
// for two.
inline constexpr RsKeyword StopBitsRows[] = {{PARSEOP_STOPBITS_ZERO, "StopBitsZero"},
                                             {PARSEOP_STOPBITS_ONE, "StopBitsOne"},
                                             {PARSEOP_STOPBITS_ONEPLUSHALF, "StopBitsOnePlusHalf"},
                                             {PARSEOP_STOPBITS_TWO, "StopBitsTwo"}};
inline constexpr RsKeywordGroup StopBits{"StopBits", StopBitsRows};
inline constexpr RsKeyword EndianRows[] = {{PARSEOP_ENDIAN_LITTLE, "LittleEndian"}, {PARSEOP_ENDIAN_BIG, "BigEndian"}};
inline constexpr RsKeywordGroup Endian{"Endian", EndianRows};
// Five rows do not fill a three-bit range, so the values 5 to 7 give the Invalid text.
inline constexpr RsKeyword ParityRows[] = {{PARSEOP_PARITYTYPE_NONE, "ParityTypeNone"},
                                           {PARSEOP_PARITYTYPE_EVEN, "ParityTypeEven"},
                                           {PARSEOP_PARITYTYPE_ODD, "ParityTypeOdd"},
                                           {PARSEOP_PARITYTYPE_MARK, "ParityTypeMark"},
                                           {PARSEOP_PARITYTYPE_SPACE, "ParityTypeSpace"}};
inline constexpr RsKeywordGroup Parity{"Parity", ParityRows};
// The software variant has SW in its code but is printed as FlowControlXon.
inline constexpr RsKeyword FlowControlRows[] = {{PARSEOP_FLOWCONTROL_NONE, "FlowControlNone"},
                                                {PARSEOP_FLOWCONTROL_HW, "FlowControlHardware"},
                                                {PARSEOP_FLOWCONTROL_SW, "FlowControlXon"}};
inline constexpr RsKeywordGroup FlowControl{"FlowControl", FlowControlRows};
// These rows have no spelling in the keyword list, so the check below compares just their values.
// A typing error in Hz, kHz or MHz would not stop the build.
inline constexpr RsKeyword ClockScaleRows[] = {
    {PARSEOP_CLOCKSCALE_HZ, "Hz"}, {PARSEOP_CLOCKSCALE_KHZ, "kHz"}, {PARSEOP_CLOCKSCALE_MHZ, "MHz"}};
inline constexpr RsKeywordGroup ClockScale{"ClockScale", ClockScaleRows};
inline constexpr RsKeyword ClockModeRows[] = {{PARSEOP_CLOCKMODE_FIXED, "Fixed"},
                                              {PARSEOP_CLOCKMODE_VARIABLE, "Variable"}};
inline constexpr RsKeywordGroup ClockMode{"ClockMode", ClockModeRows};
inline constexpr RsKeyword IoDecodeRows[] = {{PARSEOP_IODECODETYPE_10, "Decode10"},
                                             {PARSEOP_IODECODETYPE_16, "Decode16"}};
inline constexpr RsKeywordGroup IoDecode{"IoDecode", IoDecodeRows};
inline constexpr RsKeyword DmaTypeRows[] = {{PARSEOP_DMATYPE_COMPATIBILITY, "Compatibility"},
                                            {PARSEOP_DMATYPE_A, "TypeA"},
                                            {PARSEOP_DMATYPE_B, "TypeB"},
                                            {PARSEOP_DMATYPE_F, "TypeF"}};
inline constexpr RsKeywordGroup DmaType{"DmaType", DmaTypeRows};
inline constexpr RsKeyword BusMasterRows[] = {{PARSEOP_BUSMASTERTYPE_NOTMASTER, "NotBusMaster"},
                                              {PARSEOP_BUSMASTERTYPE_MASTER, "BusMaster"}};
inline constexpr RsKeywordGroup BusMaster{"BusMaster", BusMasterRows};
// The combined 8 and 16 bit transfer sits between the two plain ones, so 16 bit alone is value 2.
// Value 3 has no row and gives Invalid.
inline constexpr RsKeyword TransferRows[] = {
    {PARSEOP_XFERTYPE_8, "Transfer8"}, {PARSEOP_XFERTYPE_8_16, "Transfer8_16"}, {PARSEOP_XFERTYPE_16, "Transfer16"}};
inline constexpr RsKeywordGroup Transfer{"Transfer", TransferRows};
inline constexpr RsKeyword DmaWidthRows[] = {
    {PARSEOP_XFERSIZE_8, "Width8bit"},   {PARSEOP_XFERSIZE_16, "Width16bit"},   {PARSEOP_XFERSIZE_32, "Width32bit"},
    {PARSEOP_XFERSIZE_64, "Width64bit"}, {PARSEOP_XFERSIZE_128, "Width128bit"}, {PARSEOP_XFERSIZE_256, "Width256bit"}};
inline constexpr RsKeywordGroup DmaWidth{"DmaWidth", DmaWidthRows};
// The sharing argument of descriptors without a wake bit.
inline constexpr RsKeywordGroup ShareNoWake{"ShareNoWake", ShareRows, 2};

// The groups that GroupsAgree walks. A new group has to be entered here too, or its rows are
// compiled without being compared with the keyword list.
inline constexpr const RsKeywordGroup* Groups[] = {
    &Consumer,   &Decode,        &MinFixed,  &MaxFixed,   &Edge,           &Active,      &Share,
    &ReadWrite,  &Cache,         &Range,     &MemoryType, &Translation,    &Density,     &Polarity,
    &Pull,       &IoRestriction, &SlaveMode, &Addressing, &DevicePolarity, &WireMode,    &ClockPolarity,
    &ClockPhase, &DataBits,      &StopBits,  &Endian,     &Parity,         &FlowControl, &ClockScale,
    &ClockMode,  &IoDecode,      &DmaType,   &BusMaster,  &Transfer,       &DmaWidth,    &ShareNoWake,
};

namespace check {

// The two columns of the keyword list that the check needs; the macro below drops the others.
struct KeywordRow {
    const char* Spelling;
    uint64_t Value;
};
// Builds the table by including the keyword list with VELT_KEYWORD expanding to one row.
// VELT_KEYWORD_SPELLING expands to nothing, so those entries add no row and do not disturb the
// index. Both macros are undefined afterwards, so another inclusion can give them a new meaning.
inline constexpr KeywordRow KeywordRows[] = {
#define VELT_KEYWORD_SPELLING(Name, Spelling)
#define VELT_KEYWORD(Name, Spelling, Class, AmlCode, TypeMask, DefaultValue, MapFlags) {Spelling, DefaultValue},
#include "frontend/keywords.def"
#undef VELT_KEYWORD
#undef VELT_KEYWORD_SPELLING
};
// Rows are found by Code - ParseOpFirst below. A row more or less than there are codes would shift
// that index or let it run off the table.
static_assert(std::size(KeywordRows) == ParseOpCount);

// Written out because std::tolower is not constexpr and depends on the locale. Digits and
// underscores pass unchanged, so Transfer8_16 becomes transfer8_16.
constexpr char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Groups are told apart by name: comparing the addresses of two different
// objects is not a constant expression under the sanitizer build.
constexpr bool SameText(const char* A, const char* B) {
    // Stops at the first difference or at the end of A. If B is shorter, its terminating zero
    // differs from the character in A, so neither string is read past its end.
    for (; *A != 0 && *A == *B; ++A, ++B) {
    }
    // Equal here means that both strings ended together. For "Edge" and "EdgeX" it compares 0 with
    // X and gives false.
    return *A == *B;
}

// Each keyword's list spelling is its printed one in lower case (none for
// the ClockInput scales, which are names to the scanner), and its value is
// its row (the FixedDMA widths get theirs from the grammar).
consteval bool GroupsAgree() {
    for (const RsKeywordGroup* G : Groups) {
        // Runs to Count and not to the array size, so ShareNoWake has its two rows checked and no
        // more. A Count larger than its array would make this an invalid constant expression and
        // stop the build.
        for (uint8_t I = 0; I < G->Count; ++I) {
            const RsKeyword& K = G->Rows[I];
            // Code 0 belongs to no keyword, so it has to be skipped before the index is formed.
            if (K.Code == 0) continue;
            // During constant evaluation an index outside the table is a compile error, so a wrong
            // code cannot read stray memory.
            const KeywordRow& Row = KeywordRows[K.Code - ParseOpFirst];
            // An empty list spelling skips the text comparison, but the value is still checked
            // below.
            if (Row.Spelling[0] != 0) {
                // Declared outside the loop because the position where the printed text ended is
                // needed after it.
                uint32_t J = 0;
                for (; K.Text[J] != 0; ++J) {
                    // If the list spelling is shorter, its terminating zero fails to match here,
                    // before J can pass its end.
                    if (Lower(K.Text[J]) != Row.Spelling[J]) return false;
                }
                // Catches the opposite case, a list spelling that goes on after the printed one
                // has ended.
                if (Row.Spelling[J] != 0) return false;
            }
            // For example SharedAndWake is row 3 of Share, so its value in the keyword list has to
            // be 3.
            if (!SameText(G->Name, DmaWidth.Name) && Row.Value != I) return false;
        }
    }
    return true;
}
// Makes a disagreement between the two tables a build error in each source file that includes this
// header.
static_assert(GroupsAgree());

}  // namespace check
}  // namespace RsKeywords
}  // namespace velt
