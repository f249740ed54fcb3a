// disassembler/emit_names.cpp: printing of AML names, the descriptions of
// the predefined names and EISA id decoding.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "disassembler/emit.h"
#include "disassembler/emit_internal.h"
#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "frontend/lexer.h"

namespace velt {

namespace {

// Turns four-byte AML name segments into ASL text and finds the description of a predefined name.
// Two tables are built at compile time from one list: the entries sorted by name and, at the same
// positions, their names packed into integers, so a lookup is a binary search over numbers whose
// position then selects the entry. Printing trims a segment with SegmentLength, and a segment that
// stands alone also passes through SegmentSpelling, which asks LookupKeyword whether the shortened
// text would read as a keyword. Segments have a fixed width, so the code finds its way through a
// path by prefix bytes and counts, not by a terminator. No state is kept between calls.
struct PredefinedName {
    const char* Name;
    const char* Description;
};

// Each name must be exactly four characters, padded with underscores ("_BM_"), because the
// comparison and the key both read four bytes. A lower-case x stands for the varying characters of
// a numbered family. The rows need not be in byte order: "_S0_" stands before "_S0W" here,
// although 'W' (0x57) sorts below '_' (0x5F).
constexpr PredefinedName PredefinedNames[] = {
    {"_ACx", "Active Cooling"},
    {"_ADR", "Address"},
    {"_AEI", "ACPI Event Interrupts"},
    {"_ALC", "Ambient Light Chromaticity"},
    {"_ALI", "Ambient Light Illuminance"},
    {"_ALN", "Alignment"},
    {"_ALP", "Ambient Light Polling"},
    {"_ALR", "Ambient Light Response"},
    {"_ALT", "Ambient Light Temperature"},
    {"_ALx", "Active List"},
    {"_ART", "Active Cooling Relationship Table"},
    {"_ASI", "Address Space Id"},
    {"_ASZ", "Access Size"},
    {"_ATT", "Type-Specific Attribute"},
    {"_BAS", "Base Address"},
    {"_BBN", "BIOS Bus Number"},
    {"_BCL", "Brightness Control Levels"},
    {"_BCM", "Brightness Control Method"},
    {"_BCT", "Battery Charge Time"},
    {"_BDN", "BIOS Dock Name"},
    {"_BFS", "Back From Sleep"},
    {"_BIF", "Battery Information"},
    {"_BIX", "Battery Information Extended"},
    {"_BLT", "Battery Level Threshold"},
    {"_BM_", "Bus Master"},
    {"_BMA", "Battery Measurement Averaging Interval"},
    {"_BMC", "Battery Maintenance Control"},
    {"_BMD", "Battery Maintenance Data"},
    {"_BMS", "Battery Measurement Sampling Time"},
    {"_BQC", "Brightness Query Current"},
    {"_BST", "Battery Status"},
    {"_BTM", "Battery Time"},
    {"_BTP", "Battery Trip Point"},
    {"_CBA", "Configuration Base Address"},
    {"_CDM", "Clock Domain"},
    {"_CID", "Compatible ID"},
    {"_CLS", "Class Code"},
    {"_CPC", "Continuous Performance Control"},
    {"_CRS", "Current Resource Settings"},
    {"_CRT", "Critical Temperature"},
    {"_CSD", "C-State Dependencies"},
    {"_CST", "C-States"},
    {"_CWS", "Clear Wake Alarm Status"},
    {"_DBT", "Debounce Timeout"},
    {"_DCK", "Dock Present"},
    {"_DCS", "Display Current Status"},
    {"_DDC", "Display Data Current"},
    {"_DDN", "DOS Device Name"},
    {"_DEC", "Decode"},
    {"_DEP", "Dependencies"},
    {"_DGS", "Display Graphics State"},
    {"_DIS", "Disable Device"},
    {"_DLM", "Device Lock Mutex"},
    {"_DMA", "Direct Memory Access"},
    {"_DOD", "Display Output Devices"},
    {"_DOS", "Disable Output Switching"},
    {"_DPL", "Device Selection Polarity"},
    {"_DRS", "Drive Strength"},
    {"_DSM", "Device-Specific Method"},
    {"_DSS", "Device Set State"},
    {"_DSW", "Device Sleep Wake"},
    {"_DTI", "Device Temperature Indication"},
    {"_EC_", "Embedded Controller"},
    {"_EDL", "Eject Device List"},
    {"_EJD", "Ejection Dependent Device"},
    {"_EJx", "Eject Device"},
    {"_END", "Endianness"},
    {"_EVT", "Event"},
    {"_Exx", "Edge-Triggered GPE"},
    {"_FDE", "Floppy Disk Enumerate"},
    {"_FDI", "Floppy Drive Information"},
    {"_FDM", "Floppy Drive Mode"},
    {"_FIF", "Fan Information"},
    {"_FIX", "Fixed Register Resource Provider"},
    {"_FLC", "Flow Control"},
    {"_FPS", "Fan Performance States"},
    {"_FSL", "Fan Set Level"},
    {"_FST", "Fan Status"},
    {"_GAI", "Get Averaging Interval"},
    {"_GCP", "Get Capabilities"},
    {"_GHL", "Get Hardware Limit"},
    {"_GL_", "Global Lock"},
    {"_GLK", "Get Global Lock Requirement"},
    {"_GPD", "Get Post Data"},
    {"_GPE", "General Purpose Events"},
    {"_GRA", "Granularity"},
    {"_GRT", "Get Real Time"},
    {"_GSB", "Global System Interrupt Base"},
    {"_GTF", "Get Task File"},
    {"_GTM", "Get Timing Mode"},
    {"_GTS", "Going To Sleep"},
    {"_GWS", "Get Wake Status"},
    {"_HE_", "High-Edge"},
    {"_HID", "Hardware ID"},
    {"_HOT", "Hot Temperature"},
    {"_HPP", "Hot Plug Parameters"},
    {"_HPX", "Hot Plug Parameter Extensions"},
    {"_HRV", "Hardware Revision"},
    {"_IFT", "IPMI Interface Type"},
    {"_INI", "Initialize"},
    {"_INT", "Interrupts"},
    {"_IOR", "IO Restriction"},
    {"_IRC", "Inrush Current"},
    {"_LCK", "Lock Device"},
    {"_LEN", "Length"},
    {"_LID", "Lid Status"},
    {"_LIN", "Lines In Use"},
    {"_LL_", "Low Level"},
    {"_Lxx", "Level-Triggered GPE"},
    {"_MAF", "Maximum Address Fixed"},
    {"_MAT", "Multiple APIC Table Entry"},
    {"_MAX", "Maximum Base Address"},
    {"_MBM", "Memory Bandwidth Monitoring Data"},
    {"_MEM", "Memory Attributes"},
    {"_MIF", "Minimum Address Fixed"},
    {"_MIN", "Minimum Base Address"},
    {"_MLS", "Multiple Language String"},
    {"_MOD", "Mode"},
    {"_MSG", "Message"},
    {"_MSM", "Memory Set Monitoring"},
    {"_MTP", "Memory Type"},
    {"_NTT", "Notification Temperature Threshold"},
    {"_OFF", "Power Off"},
    {"_ON_", "Power On"},
    {"_OS_", "Operating System"},
    {"_OSC", "Operating System Capabilities"},
    {"_OSI", "Operating System Interfaces"},
    {"_OST", "OSPM Status Indication"},
    {"_PAI", "Power Averaging Interval"},
    {"_PAR", "Parity"},
    {"_PCL", "Power Consumer List"},
    {"_PCT", "Performance Control"},
    {"_PDC", "Processor Driver Capabilities"},
    {"_PDL", "P-state Depth Limit"},
    {"_PHA", "Clock Phase"},
    {"_PIC", "Interrupt Model"},
    {"_PIF", "Power Source Information"},
    {"_PIN", "Pin List"},
    {"_PLD", "Physical Location of Device"},
    {"_PMC", "Power Meter Capabilities"},
    {"_PMD", "Power Metered Devices"},
    {"_PMM", "Power Meter Measurement"},
    {"_POL", "Polarity"},
    {"_PPC", "Performance Present Capabilites"},
    {"_PPE", "Polling for Platform Error"},
    {"_PPI", "Pin Configuration"},
    {"_PR0", "Power Resources for D0"},
    {"_PR1", "Power Resources for D1"},
    {"_PR2", "Power Resources for D2"},
    {"_PR3", "Power Resources for D3hot"},
    {"_PRE", "Power Resources for Enumeration"},
    {"_PRL", "Power Source Redundancy List"},
    {"_PRS", "Possible Resource Settings"},
    {"_PRT", "PCI Routing Table"},
    {"_PRW", "Power Resources for Wake"},
    {"_PS0", "Power State 0"},
    {"_PS1", "Power State 1"},
    {"_PS2", "Power State 2"},
    {"_PS3", "Power State 3"},
    {"_PSC", "Power State Current"},
    {"_PSD", "Power State Dependencies"},
    {"_PSE", "Power State for Enumeration"},
    {"_PSL", "Passive List"},
    {"_PSR", "Power Source"},
    {"_PSS", "Performance Supported States"},
    {"_PSV", "Passive Temperature"},
    {"_PSW", "Power State Wake"},
    {"_PTC", "Processor Throttling Control"},
    {"_PTP", "Power Trip Points"},
    {"_PTS", "Prepare To Sleep"},
    {"_PUR", "Processor Utilization Request"},
    {"_PXM", "Device Proximity"},
    {"_Qxx", "EC Query"},
    {"_RBO", "Register Bit Offset"},
    {"_RBW", "Register Bit Width"},
    {"_REG", "Region Availability"},
    {"_REV", "Supported ACPI Revision"},
    {"_RMV", "Removal Status"},
    {"_RNG", "Range"},
    {"_ROM", "Read-Only Memory"},
    {"_RT_", "Resource Type"},
    {"_RTV", "Relative Temperature Values"},
    {"_RW_", "Read-Write Status"},
    {"_RXL", "Receive Buffer Size"},
    {"_S0_", "S0 System State"},
    {"_S0W", "S0 Device Wake State"},
    {"_S1_", "S1 System State"},
    {"_S1D", "S1 Device State"},
    {"_S1W", "S1 Device Wake State"},
    {"_S2_", "S2 System State"},
    {"_S2D", "S2 Device State"},
    {"_S2W", "S2 Device Wake State"},
    {"_S3_", "S3 System State"},
    {"_S3D", "S3 Device State"},
    {"_S3W", "S3 Device Wake State"},
    {"_S4_", "S4 System State"},
    {"_S4D", "S4 Device State"},
    {"_S4W", "S4 Device Wake State"},
    {"_S5_", "S5 System State"},
    {"_SB_", "System Bus"},
    {"_SBS", "Smart Battery Subsystem"},
    {"_SCP", "Set Cooling Policy"},
    {"_SDD", "Set Device Data"},
    {"_SEG", "PCI Segment"},
    {"_SHL", "Set Hardware Limit"},
    {"_SHR", "Sharable"},
    {"_SI_", "System Indicators"},
    {"_SIZ", "Size"},
    {"_SLI", "System Locality Information"},
    {"_SLV", "Slave Mode"},
    {"_SPD", "Set Post Device"},
    {"_SPE", "Speed"},
    {"_SRS", "Set Resource Settings"},
    {"_SRT", "Set Real Time"},
    {"_SRV", "IPMI Spec Revision"},
    {"_SST", "System Status"},
    {"_STA", "Status"},
    {"_STB", "Stop Bits"},
    {"_STM", "Set Timing Mode"},
    {"_STP", "Set Expired Timer Wake Policy"},
    {"_STR", "Description String"},
    {"_STV", "Set Timer Value"},
    {"_SUB", "Subsystem ID"},
    {"_SUN", "Slot User Number"},
    {"_SWS", "System Wake Source"},
    {"_T_x", "Emitted by ASL Compiler"},
    {"_TC1", "Thermal Constant 1"},
    {"_TC2", "Thermal Constant 2"},
    {"_TDL", "T-State Depth Limit"},
    {"_TIP", "Expired Timer Wake Policy"},
    {"_TIV", "Timer Values"},
    {"_TMP", "Temperature"},
    {"_TPC", "Throttling Present Capabilities"},
    {"_TPT", "Trip Point Temperature"},
    {"_TRA", "Translation"},
    {"_TRS", "Translation Sparse"},
    {"_TRT", "Thermal Relationship Table"},
    {"_TSD", "Throttling State Dependencies"},
    {"_TSF", "Type-Specific Flags"},
    {"_TSP", "Thermal Sampling Period"},
    {"_TSS", "Throttling Supported States"},
    {"_TST", "Temperature Sensor Threshold"},
    {"_TTP", "Translation Type"},
    {"_TTS", "Transition To State"},
    {"_TXL", "Transmit Buffer Size"},
    {"_TYP", "Type"},
    {"_TZ_", "Thermal Zone"},
    {"_TZD", "Thermal Zone Devices"},
    {"_TZM", "Thermal Zone Member"},
    {"_TZP", "Thermal Zone Polling"},
    {"_UID", "Unique ID"},
    {"_UPC", "USB Port Capabilities"},
    {"_UPD", "User Presence Detect"},
    {"_UPP", "User Presence Polling"},
    {"_VEN", "Vendor Data"},
    {"_VPO", "Video Post Options"},
    {"_WAK", "Wake"},
    {"_Wxx", "Wake Event"},
};
// Adding or removing a row means changing this count too, so a row lost by accident in the long
// list stops the build.
static_assert(std::size(PredefinedNames) == 258);

// Compares as unsigned bytes, so the order does not depend on whether char is signed on the
// platform. Equal names give false both ways, which std::sort requires of its comparison and
// NamesAreDistinct uses to spot duplicates.
constexpr bool NameBefore(const PredefinedName& A, const PredefinedName& B) {
    for (int K = 0; K < 4; ++K) {
        if (A.Name[K] != B.Name[K]) return static_cast<unsigned char>(A.Name[K]) < static_cast<unsigned char>(B.Name[K]);
    }
    return false;
}

// The table in byte order of the names, for the binary search.
constexpr auto SortedNames = [] {
    std::array<PredefinedName, std::size(PredefinedNames)> Sorted{};
    for (size_t I = 0; I < Sorted.size(); ++I) Sorted[I] = PredefinedNames[I];
    // The sort runs during compilation, so a new row can be put anywhere in the list above without
    // upsetting the search.
    std::sort(Sorted.begin(), Sorted.end(), NameBefore);
    return Sorted;
}();

// In a sorted table equal names would be neighbours, so comparing neighbours is enough. A strict
// rise from each entry to the next shows that no name occurs twice; with a duplicate, the search
// would return one description and leave the other unreachable.
constexpr bool NamesAreDistinct() {
    for (size_t I = 1; I < SortedNames.size(); ++I) {
        if (!NameBefore(SortedNames[I - 1], SortedNames[I])) return false;
    }
    return true;
}
static_assert(NamesAreDistinct());

// A name's four bytes as one number whose order is the byte order of the
// names, for the search.
constexpr uint32_t NameKey(const char* Name) {
    uint32_t Key = 0;
    // The first character ends up in the highest byte, so "_HID" (5F 48 49 44) becomes 0x5F484944.
    // The unsigned cast keeps a byte above 0x7F from being sign-extended over the characters
    // already shifted in.
    for (int K = 0; K < 4; ++K) Key = (Key << 8) | static_cast<unsigned char>(Name[K]);
    return Key;
}

constexpr auto SortedKeys = [] {
    std::array<uint32_t, SortedNames.size()> Keys{};
    for (size_t I = 0; I < Keys.size(); ++I) Keys[I] = NameKey(SortedNames[I].Name);
    return Keys;
}();
// Guards the agreement between NameKey and NameBefore: if one of them changed its order without
// the other, the binary search would miss names that are present.
static_assert(std::is_sorted(SortedKeys.begin(), SortedKeys.end()));

// Takes upper-case digits only. A name already spelled with the family's lower-case x is therefore
// left as it is and matches its table row directly.
bool IsHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F'); }
bool IsDecimalDigit(char C) { return C >= '0' && C <= '9'; }

// Characters of a segment after dropping trailing underscores, at least one.
uint32_t SegmentLength(const char* Seg) {
    // Works from the end, so only trailing underscores go: "_SB_" gives 3, "A_B_" gives 3 and
    // "____" gives 1. A NUL is not an underscore and stops the trimming, which is why callers test
    // for NUL separately when they copy the characters. All four bytes must be readable.
    uint32_t Length = 4;
    while (Length > 1 && Seg[Length - 1] == '_') --Length;
    return Length;
}

// The characters a single segment standing alone prints as: without its
// trailing underscores unless that spells a keyword ("ONE_", "IF__" keep
// them), and a segment that is a four-letter keyword gets an underscore
// more ("ONES_"), which the compiler reads as that name.
uint32_t SegmentSpelling(const char* Seg, char Out[5]) {
    // Out receives no terminator; the returned count is the only end mark. Its fifth byte is for
    // the underscore that may be appended to a full four-letter segment.
    uint32_t Length = SegmentLength(Seg);
    uint32_t Shown = 0;
    for (; Shown < Length && Seg[Shown] != 0; ++Shown) Out[Shown] = Seg[Shown];
    // Two cases end here with the trimmed text: a NUL cut the segment short, or the trimmed text
    // is no keyword, as with "FOO_" printed as "FOO".
    if (Shown != Length || LookupKeyword(std::string_view(Seg, Shown)) == 0) return Shown;
    // From here on the trimmed text is a keyword, so the original spelling is restored. "IF__" was
    // cut to "IF" and gets its four characters back.
    uint32_t Full = 0;
    while (Full < 4 && Seg[Full] != 0) ++Full;
    std::memcpy(Out, Seg, Full);
    // The second lookup tests the full spelling. "ONES" has nothing to restore and is still a
    // keyword, so it grows to "ONES_" and the count becomes 5.
    if (Full == 4 && LookupKeyword(std::string_view(Seg, 4)) != 0) Out[Full++] = '_';
    return Full;
}

}  // namespace

// The result and the family name point into the static table, so the caller must not free them and
// may keep them. FamilyName may be null and is written only when a description is found. A name
// starting with an underscore must have four readable bytes.
const char* DmPredefinedDescription(const char* Name, const char** FamilyName) {
    if (Name == nullptr || Name[0] != '_') return nullptr;
    // Works on a copy, because the family mapping below overwrites characters and the caller's
    // name must stay as it was.
    char Key[5] = {Name[0], Name[1], Name[2], Name[3], 0};
    // The digit test separates the numbered families from ordinary names with the same start:
    // "_AL3" is looked up as "_ALx", while "_ALT" keeps its own entry. The same holds for "_EJ0"
    // against "_EJD".
    if (Key[1] == 'A' && Key[2] == 'C' && IsDecimalDigit(Key[3])) {
        std::memcpy(Key, "_ACx", 4);
    } else if (Key[1] == 'A' && Key[2] == 'L' && IsDecimalDigit(Key[3])) {
        std::memcpy(Key, "_ALx", 4);
    } else if (Key[1] == 'E' && Key[2] == 'J' && IsDecimalDigit(Key[3])) {
        std::memcpy(Key, "_EJx", 4);
    } else if ((Key[1] == 'E' || Key[1] == 'L' || Key[1] == 'Q' || Key[1] == 'W') && IsHexDigit(Key[2]) &&
               IsHexDigit(Key[3])) {
        // Both characters had to be hex digits to get here, so "_L1A" becomes "_Lxx" while "_LID"
        // and "_EC_" are looked up unchanged.
        Key[2] = 'x';
        Key[3] = 'x';
    } else if (Key[1] == 'T' && Key[2] == '_') {
        // The fourth character is replaced whatever it is, so "_T_0" and "_T_Z" both find "_T_x".
        Key[3] = 'x';
    }
    // A NUL in the name orders it before every table name, as it would in a
    // comparison of the texts, and matches none.
    uint32_t Wanted = NameKey(Key);
    // lower_bound gives the first key not below the wanted one, which is not necessarily equal.
    // The end test must come before the dereference, since a name above the last key yields the
    // end position.
    auto At = std::lower_bound(SortedKeys.begin(), SortedKeys.end(), Wanted);
    if (At == SortedKeys.end() || *At != Wanted) return nullptr;
    const PredefinedName& Found = SortedNames[static_cast<size_t>(At - SortedKeys.begin())];
    if (FamilyName) *FamilyName = Found.Name;
    return Found.Description;
}

uint32_t DmPrintNameSeg(const char* Seg) {
    // Stops at a NUL as "%.*s" does.
    char Text[5];
    uint32_t Shown = SegmentSpelling(Seg, Text);
    ConsoleWrite(Text, Shown);
    // The two lengths can differ both ways. A restored keyword is longer than its trimmed form
    // ("IF__" is 4 against 2), and a NUL inside the segment makes the written text shorter. The
    // larger one is returned, and PrintNamedField uses it to align its columns.
    return std::max(Shown, SegmentLength(Seg));
}

void DmPrintNamePath(const char* NameString) {
    if (NameString == nullptr) return;
    // The piece flushes in its destructor, so the early returns below still write what has been
    // collected, such as the prefixes.
    TextPiece Out;
    const char* Cursor = NameString;
    while (*Cursor == static_cast<char>(AML_ROOT_PREFIX) || *Cursor == static_cast<char>(AML_PARENT_PREFIX)) {
        Out.Reserve(1);
        Out.Put(*Cursor);
        ++Cursor;
    }
    uint32_t Count;
    if (*Cursor == static_cast<char>(AML_DUAL_NAME_PREFIX)) {
        Count = 2;
        ++Cursor;
    } else if (*Cursor == static_cast<char>(AML_MULTI_NAME_PREFIX)) {
        // The byte after the prefix is the segment count. It is read as unsigned, because a count
        // above 127 would otherwise turn negative where char is signed. Both bytes are skipped to
        // reach the first segment.
        Count = static_cast<uint8_t>(Cursor[1]);
        Cursor += 2;
    } else if (*Cursor == 0) {
        // A path made of prefixes alone, such as the root by itself, is complete at this point.
        return;
    } else {
        Count = 1;
        // True only when no prefix was consumed. A single segment after a prefix goes through the
        // loop below and is merely trimmed.
        if (Cursor == NameString) {
            // A segment alone must not read as a keyword.
            char Text[5];
            uint32_t Shown = SegmentSpelling(Cursor, Text);
            Out.Reserve(Shown);
            for (uint32_t J = 0; J < Shown; ++J) Out.Put(Text[J]);
            return;
        }
    }
    for (uint32_t I = 0; I < Count; ++I) {
        // Room for one separator and four characters, the most a single turn can put.
        Out.Reserve(5);
        if (I != 0) Out.Put('.');
        uint32_t Length = SegmentLength(Cursor);
        // Stops at a NUL as "%.*s" does.
        for (uint32_t J = 0; J < Length && Cursor[J] != 0; ++J) Out.Put(Cursor[J]);
        // Moves by the full stored width, not by the trimmed length. The segments "_SB_" and
        // "PCI0" come out as "_SB.PCI0", but they lie four bytes apart in the AML.
        Cursor += 4;
    }
}

// The id packs three 5-bit letters and four hex digits with its bytes swapped. For 0x0A0CD041 the
// low two bytes give Word 0x41D0, whose 5-bit groups 16, 14 and 16 plus 0x40 spell "PNP"; the high
// two bytes give Number 0x0C0A. The text is then "PNP0C0A".
bool DmDecodeEisaId(uint32_t Value, char* Text) {
    uint32_t First = Value & 0xFF;
    uint32_t Second = (Value >> 8) & 0xFF;
    uint32_t Word = (First << 8) | Second;
    char Letters[3] = {
        static_cast<char>(((Word >> 10) & 0x1F) + 0x40),
        static_cast<char>(((Word >> 5) & 0x1F) + 0x40),
        static_cast<char>((Word & 0x1F) + 0x40),
    };
    for (char Letter : Letters) {
        // Five bits reach from 0 to 31, but only 1 to 26 are letters. Text is not touched on
        // failure, so the caller can fall back to printing the plain number.
        if (Letter < 'A' || Letter > 'Z') return false;
    }
    uint32_t Number = (((Value >> 16) & 0xFF) << 8) | ((Value >> 24) & 0xFF);
    // Three letters and four upper-case hex digits.
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    std::memcpy(Text, Letters, 3);
    // Starts with the highest four bits, so leading zeros are kept and the id has seven characters
    // whatever the number is.
    for (int I = 0; I < 4; ++I) Text[3 + I] = HexDigits[(Number >> (4 * (3 - I))) & 0xF];
    Text[7] = 0;
    return true;
}

}  // namespace velt
