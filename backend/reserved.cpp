// backend/reserved.cpp: the reserved-name tables and their look-up.
#include "backend/reserved.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "driver/messages.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "engine/parseop.h"
#include "frontend/tree.h"

namespace velt {

namespace {


// The predefined names up to ACPI 6.5, sorted by name.
constexpr ReservedName ReservedNames[] = {
    {"_AC0", 0x00, 0x02},
    {"_AC1", 0x00, 0x02},
    {"_AC2", 0x00, 0x02},
    {"_AC3", 0x00, 0x02},
    {"_AC4", 0x00, 0x02},
    {"_AC5", 0x00, 0x02},
    {"_AC6", 0x00, 0x02},
    {"_AC7", 0x00, 0x02},
    {"_AC8", 0x00, 0x02},
    {"_AC9", 0x00, 0x02},
    {"_ADR", 0x00, 0x02},
    {"_AEI", 0x00, 0x08},
    {"_AL0", 0x00, 0x10},
    {"_AL1", 0x00, 0x10},
    {"_AL2", 0x00, 0x10},
    {"_AL3", 0x00, 0x10},
    {"_AL4", 0x00, 0x10},
    {"_AL5", 0x00, 0x10},
    {"_AL6", 0x00, 0x10},
    {"_AL7", 0x00, 0x10},
    {"_AL8", 0x00, 0x10},
    {"_AL9", 0x00, 0x10},
    {"_ALC", 0x00, 0x02},
    {"_ALI", 0x00, 0x02},
    {"_ALP", 0x00, 0x02},
    {"_ALR", 0x00, 0x10},
    {"_ALT", 0x00, 0x02},
    {"_ART", 0x00, 0x10},
    {"_BBN", 0x00, 0x02},
    {"_BCL", 0x00, 0x10},
    {"_BCM", 0x01, 0x00},
    {"_BCT", 0x01, 0x02},
    {"_BDN", 0x00, 0x02},
    {"_BFS", 0x01, 0x00},
    {"_BIF", 0x00, 0x10},
    {"_BIX", 0x00, 0x10},
    {"_BLT", 0x03, 0x00},
    {"_BMA", 0x01, 0x02},
    {"_BMC", 0x01, 0x00},
    {"_BMD", 0x00, 0x10},
    {"_BMS", 0x01, 0x02},
    {"_BPC", 0x00, 0x10},
    {"_BPS", 0x00, 0x10},
    {"_BPT", 0x03, 0x02},
    {"_BQC", 0x00, 0x02},
    {"_BST", 0x00, 0x10},
    {"_BTH", 0x01, 0x00},
    {"_BTM", 0x01, 0x02},
    {"_BTP", 0x01, 0x00},
    {"_CBA", 0x00, 0x02},
    {"_CBR", 0x00, 0x10},
    {"_CCA", 0x00, 0x02},
    {"_CDM", 0x00, 0x02},
    {"_CID", 0x00, 0x16},
    {"_CLS", 0x00, 0x10},
    {"_CPC", 0x00, 0x10},
    {"_CR3", 0x00, 0x02},
    {"_CRS", 0x00, 0x08},
    {"_CRT", 0x00, 0x02},
    {"_CSD", 0x00, 0x10},
    {"_CST", 0x00, 0x10},
    {"_CWS", 0x01, 0x02},
    {"_DCK", 0x01, 0x02},
    {"_DCS", 0x00, 0x02},
    {"_DDC", 0x01, 0x0A},
    {"_DDN", 0x00, 0x04},
    {"_DEP", 0x00, 0x10},
    {"_DGS", 0x00, 0x02},
    {"_DIS", 0x00, 0x00},
    {"_DLM", 0x00, 0x10},
    {"_DMA", 0x00, 0x08},
    {"_DOD", 0x00, 0x10},
    {"_DOS", 0x01, 0x00},
    {"_DSC", 0x00, 0x02},
    {"_DSD", 0x00, 0x10},
    {"_DSM", 0x04, 0x3F},
    {"_DSS", 0x01, 0x00},
    {"_DSW", 0x03, 0x00},
    {"_DTI", 0x01, 0x00},
    {"_EC_", 0x00, 0x02},
    {"_EDL", 0x00, 0x10},
    {"_EJ0", 0x01, 0x00},
    {"_EJ1", 0x01, 0x00},
    {"_EJ2", 0x01, 0x00},
    {"_EJ3", 0x01, 0x00},
    {"_EJ4", 0x01, 0x00},
    {"_EJD", 0x00, 0x04},
    {"_ERR", 0x03, 0x02},
    {"_EVT", 0x01, 0x00},
    {"_FDE", 0x00, 0x08},
    {"_FDI", 0x00, 0x10},
    {"_FDM", 0x01, 0x00},
    {"_FIF", 0x00, 0x10},
    {"_FIT", 0x00, 0x08},
    {"_FIX", 0x00, 0x10},
    {"_FPS", 0x00, 0x10},
    {"_FSL", 0x01, 0x00},
    {"_FST", 0x00, 0x10},
    {"_GAI", 0x00, 0x02},
    {"_GCP", 0x00, 0x02},
    {"_GHL", 0x00, 0x02},
    {"_GLK", 0x00, 0x02},
    {"_GPD", 0x00, 0x02},
    {"_GPE", 0x00, 0x02},
    {"_GRT", 0x00, 0x08},
    {"_GSB", 0x00, 0x02},
    {"_GTF", 0x00, 0x08},
    {"_GTM", 0x00, 0x08},
    {"_GTS", 0x01, 0x00},
    {"_GWS", 0x01, 0x02},
    {"_HID", 0x00, 0x06},
    {"_HMA", 0x00, 0x08},
    {"_HOT", 0x00, 0x02},
    {"_HPP", 0x00, 0x10},
    {"_HPX", 0x00, 0x10},
    {"_HRV", 0x00, 0x02},
    {"_IFT", 0x00, 0x02},
    {"_INI", 0x00, 0x00},
    {"_IRC", 0x00, 0x00},
    {"_LCK", 0x01, 0x00},
    {"_LID", 0x00, 0x02},
    {"_LPI", 0x00, 0x10},
    {"_LSI", 0x00, 0x10},
    {"_LSR", 0x02, 0x10},
    {"_LSW", 0x03, 0x02},
    {"_MAT", 0x00, 0x08},
    {"_MBM", 0x00, 0x10},
    {"_MLS", 0x00, 0x10},
    {"_MSG", 0x01, 0x00},
    {"_MSM", 0x04, 0x02},
    {"_MTL", 0x00, 0x02},
    {"_NBS", 0x00, 0x08},
    {"_NCH", 0x00, 0x08},
    {"_NIC", 0x00, 0x08},
    {"_NIG", 0x00, 0x08},
    {"_NIH", 0x01, 0x08},
    {"_NTT", 0x00, 0x02},
    {"_OFF", 0x00, 0x00},
    {"_ON_", 0x00, 0x00},
    {"_OSC", 0x04, 0x08},
    {"_OST", 0x03, 0x00},
    {"_OS_", 0x00, 0x04},
    {"_PAI", 0x01, 0x02},
    {"_PCL", 0x00, 0x10},
    {"_PCT", 0x00, 0x10},
    {"_PDC", 0x01, 0x00},
    {"_PDL", 0x00, 0x02},
    {"_PDO", 0x00, 0x10},
    {"_PIC", 0x01, 0x00},
    {"_PIF", 0x00, 0x10},
    {"_PLD", 0x00, 0x10},
    {"_PMC", 0x00, 0x10},
    {"_PMD", 0x00, 0x10},
    {"_PMM", 0x00, 0x02},
    {"_PPC", 0x00, 0x02},
    {"_PPE", 0x00, 0x02},
    {"_PR0", 0x00, 0x10},
    {"_PR1", 0x00, 0x10},
    {"_PR2", 0x00, 0x10},
    {"_PR3", 0x00, 0x10},
    {"_PRE", 0x00, 0x10},
    {"_PRL", 0x00, 0x10},
    {"_PRR", 0x00, 0x10},
    {"_PRS", 0x00, 0x08},
    {"_PRT", 0x00, 0x10},
    {"_PRW", 0x00, 0x10},
    {"_PS0", 0x00, 0x00},
    {"_PS1", 0x00, 0x00},
    {"_PS2", 0x00, 0x00},
    {"_PS3", 0x00, 0x00},
    {"_PSC", 0x00, 0x02},
    {"_PSD", 0x00, 0x10},
    {"_PSE", 0x01, 0x00},
    {"_PSL", 0x00, 0x10},
    {"_PSR", 0x00, 0x02},
    {"_PSS", 0x00, 0x10},
    {"_PSV", 0x00, 0x02},
    {"_PSW", 0x01, 0x00},
    {"_PTC", 0x00, 0x10},
    {"_PTP", 0x02, 0x02},
    {"_PTS", 0x01, 0x00},
    {"_PUR", 0x00, 0x10},
    {"_PXM", 0x00, 0x02},
    {"_RDI", 0x00, 0x10},
    {"_REG", 0x02, 0x00},
    {"_REV", 0x00, 0x02},
    {"_RMV", 0x00, 0x02},
    {"_ROM", 0x02, 0x08},
    {"_RST", 0x00, 0x00},
    {"_RTV", 0x00, 0x02},
    {"_S0W", 0x00, 0x02},
    {"_S0_", 0x00, 0x10},
    {"_S1D", 0x00, 0x02},
    {"_S1W", 0x00, 0x02},
    {"_S1_", 0x00, 0x10},
    {"_S2D", 0x00, 0x02},
    {"_S2W", 0x00, 0x02},
    {"_S2_", 0x00, 0x10},
    {"_S3D", 0x00, 0x02},
    {"_S3W", 0x00, 0x02},
    {"_S3_", 0x00, 0x10},
    {"_S4D", 0x00, 0x02},
    {"_S4W", 0x00, 0x02},
    {"_S4_", 0x00, 0x10},
    {"_S5_", 0x00, 0x10},
    {"_SBS", 0x00, 0x02},
    {"_SCP", 0x13, 0x00},
    {"_SDD", 0x01, 0x00},
    {"_SEG", 0x00, 0x02},
    {"_SHL", 0x01, 0x02},
    {"_SLI", 0x00, 0x08},
    {"_SPD", 0x01, 0x02},
    {"_SRS", 0x01, 0x00},
    {"_SRT", 0x01, 0x02},
    {"_SRV", 0x00, 0x02},
    {"_SST", 0x01, 0x00},
    {"_STA", 0x00, 0x02},
    {"_STM", 0x03, 0x00},
    {"_STP", 0x02, 0x02},
    {"_STR", 0x00, 0x08},
    {"_STV", 0x02, 0x02},
    {"_SUB", 0x00, 0x04},
    {"_SUN", 0x00, 0x02},
    {"_SWS", 0x00, 0x02},
    {"_TC1", 0x00, 0x02},
    {"_TC2", 0x00, 0x02},
    {"_TDL", 0x00, 0x02},
    {"_TFP", 0x00, 0x02},
    {"_TIP", 0x01, 0x02},
    {"_TIV", 0x01, 0x02},
    {"_TMP", 0x00, 0x02},
    {"_TPC", 0x00, 0x02},
    {"_TPT", 0x01, 0x00},
    {"_TRT", 0x00, 0x10},
    {"_TSD", 0x00, 0x10},
    {"_TSN", 0x00, 0x20},
    {"_TSP", 0x00, 0x02},
    {"_TSS", 0x00, 0x10},
    {"_TST", 0x00, 0x02},
    {"_TTS", 0x01, 0x00},
    {"_TZD", 0x00, 0x10},
    {"_TZM", 0x00, 0x20},
    {"_TZP", 0x00, 0x02},
    {"_UID", 0x00, 0x06},
    {"_UPC", 0x00, 0x10},
    {"_UPD", 0x00, 0x02},
    {"_UPP", 0x00, 0x02},
    {"_VPO", 0x00, 0x02},
    {"_WAK", 0x01, 0x13},
    {"_WDG", 0x00, 0x08},
    {"_WED", 0x01, 0x0E},
    {"_WPC", 0x00, 0x02},
    {"_WPP", 0x00, 0x02},
};
// Pins the number of rows, so a row lost or added by accident stops the build. Change the number
// together with the table.
static_assert(std::size(ReservedNames) == 253);

// Each name is padded with underscores to four characters, as in "_BM_", because Same4 compares
// exactly four bytes. The list is scanned from front to back, so its order does not matter to the
// look-up.
constexpr const char* ResourceNames[] = {
    "_ALN", "_ASI", "_ASZ", "_ATT", "_BAS", "_BM_", "_DBT", "_DEC", "_DPL", "_DRS", "_END", "_FLC", "_FUN",
    "_GRA", "_HE_", "_INT", "_IOR", "_LEN", "_LIN", "_LL_", "_MAF", "_MAX", "_MEM", "_MIF", "_MIN", "_MOD", "_MTP",
    "_PAR", "_PHA", "_PIN", "_PPI", "_POL", "_RBO", "_RBW", "_RNG", "_RT_", "_RW_", "_RXL", "_SHR", "_SIZ",
    "_SLV", "_SPE", "_STB", "_TRA", "_TRS", "_TSF", "_TTP", "_TXL", "_TYP", "_VAL", "_VEN"};
// Like the count of the main table, this must be changed along with the list.
static_assert(std::size(ResourceNames) == 51);

// Scope names that are not in the main table. "_GPE" is absent here because it has a row there,
// and ResvLookup searches that table first.
constexpr const char* ScopeNames[] = {"_SB_", "_SI_", "_TZ_"};

// Checks at compile time that the names strictly ascend; an equal neighbour gives Order 0 and
// fails as well, so duplicates are rejected. The bytes are compared by hand because std::memcmp is
// not usable in a constant expression. The underscore sorts after capital letters and digits,
// which is why "_OS_" must follow "_OST" and "_S0_" must follow "_S0W".
constexpr bool TableIsSorted() {
    for (size_t I = 1; I < std::size(ReservedNames); ++I) {
        const char* A = ReservedNames[I - 1].Name;
        const char* B = ReservedNames[I].Name;
        int Order = 0;
        for (int K = 0; K < 4 && Order == 0; ++K) Order = A[K] - B[K];
        if (Order >= 0) return false;
    }
    return true;
}
// FindReserved is a binary search and would miss entries in an unsorted table, so the build stops
// instead.
static_assert(TableIsSorted());

// Reads four bytes from both sides without looking for a terminator, so both arguments must have
// at least four.
bool Same4(const char* A, const char* B) { return std::memcmp(A, B, 4) == 0; }

// Binary search over the half-open range from Low up to but excluding High. With 253 rows the
// first probe is row 126, and at most eight probes are needed. Name must hold four readable bytes,
// already padded with underscores.
int FindReserved(const char* Name) {
    size_t Low = 0, High = std::size(ReservedNames);
    while (Low < High) {
        size_t Mid = (Low + High) / 2;
        int Order = std::memcmp(ReservedNames[Mid].Name, Name, 4);
        if (Order == 0) return static_cast<int>(Mid);
        if (Order < 0) {
            Low = Mid + 1;
        } else {
            // Mid has already been compared, and High is exclusive, so Mid itself drops out of the
            // range.
            High = Mid;
        }
    }
    return -1;
}

}  // namespace

// There is no range check. ResvLookup also returns negative classifications, so a caller must test
// for an index of 0 or more before coming here.
const ReservedName& ResvEntry(int Index) { return ReservedNames[Index]; }

// Joins the names of the set bits in the fixed order of the list below. 0x06 gives
// "Integer/String". The may-return-nothing bit has no text, so 0x13 gives "Integer/Package", and 0
// gives an empty string.
std::string ResvTypeNames(uint8_t ReturnTypes) {
    static constexpr struct {
        uint8_t Bit;
        const char* Name;
    } Names[] = {{ResvInteger, "Integer"}, {ResvString, "String"}, {ResvBuffer, "Buffer"},
                 {ResvPackage, "Package"}, {ResvReference, "Reference"}};
    std::string Text;
    for (const auto& Entry : Names) {
        if (!(ReturnTypes & Entry.Bit)) continue;
        if (!Text.empty()) Text += '/';
        Text += Entry.Name;
    }
    return Text;
}

// Tests from the most specific to the most general: main table, resource names, scope names, event
// pattern, compiler temporaries. What is left over is an unknown reserved name. Only the last two
// steps report at Op; the rest classify silently, apart from the debug line for an empty name.
int ResvLookup(const char* Name, const ParseOp* Op) {
    if (!Name || !Name[0]) {
        DebugPrint(0, "Found a null name, external = %s\n",
                   Op ? ExternalPathOr(Op, "") : "");
        return ResvNotReserved;
    }
    // Only names that begin with an underscore are reserved, so ordinary names leave here without
    // a message.
    if (Name[0] != '_') return ResvNotReserved;
    // Short names are padded the way AML stores them, so "_ON" becomes "_ON_" and matches its row.
    // Characters after the fourth are ignored, and the final zero lets Seg be used as message
    // text.
    char Seg[5] = {'_', '_', '_', '_', 0};
    for (int I = 0; I < 4 && Name[I]; ++I) Seg[I] = Name[I];
    int Index = FindReserved(Seg);
    // The table has to come before the event pattern below: "_WED" is a W followed by two hex
    // digits and would otherwise be taken for an event name.
    if (Index >= 0) return Index;
    for (const char* Resource : ResourceNames) {
        if (Same4(Resource, Seg)) return ResvResourceOrScopeName;
    }
    for (const char* Scope : ScopeNames) {
        if (Same4(Scope, Seg)) return ResvResourceOrScopeName;
    }
    // Event handler methods are one of these letters and a two-digit hex number, as in "_L1D" or
    // "_Q0A". The cast to unsigned char is needed because std::isxdigit is undefined for negative
    // values.
    if ((Seg[1] == 'E' || Seg[1] == 'L' || Seg[1] == 'Q' || Seg[1] == 'W') &&
        std::isxdigit(static_cast<unsigned char>(Seg[2])) && std::isxdigit(static_cast<unsigned char>(Seg[3]))) {
        return ResvEventName;
    }
    if (Seg[1] == 'T' && Seg[2] == '_') {
        // An op carrying this flag may use such a name without a remark, and the name is then
        // treated as an ordinary one.
        if (Op && (Op->NodeFlags & 0x20000)) return ResvNotReserved;
        ReportAtNode(LevelRemark, Msg::CompilerReservedName, Op, Seg);
        return ResvCompilerTemporary;
    }
    // The caller gets the same result as for an ordinary name; only the warning tells the two
    // apart.
    ReportAtNode(LevelWarning, Msg::UnknownReservedName, Op, Seg);
    return ResvNotReserved;
}

void ResvListNames() {
    std::printf("\nPredefined Name Information\n\n");
    for (const ReservedName& Entry : ReservedNames) {
        // Only the low four bits are printed. "_SCP" holds 0x13 and is listed with 3 arguments,
        // while its alternative count of 1 is not shown.
        std::printf("%4.4s    Requires %u arguments, ", Entry.Name, static_cast<unsigned>(Entry.Arguments & 0x0F));
        std::string Types = ResvTypeNames(Entry.ReturnTypes);
        // The text is empty when none of the five type bits is set.
        if (Types.empty()) {
            std::printf("No return value\n");
        } else {
            std::printf("Must return: %s\n", Types.c_str());
        }
    }
    // The totals come from the array sizes, so the listing follows the tables without further
    // edits.
    std::printf("%u Predefined Names are recognized\n", static_cast<unsigned>(std::size(ReservedNames)));
    std::printf("\nResource Descriptor Predefined Names\n\n");
    for (const char* Name : ResourceNames) std::printf("%4.4s    Resource Descriptor\n", Name);
    std::printf("%u Resource Descriptor Names are recognized\n", static_cast<unsigned>(std::size(ResourceNames)));
    std::printf("\nPredefined Scope Names\n\n");
    for (const char* Name : ScopeNames) std::printf("%4.4s    Scope\n", Name);
}

}  // namespace velt
