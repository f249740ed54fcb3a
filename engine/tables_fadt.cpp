// engine/tables_fadt.cpp: the local FADT copy, reconciling the 32-bit and
// 64-bit register addresses, and the checks of the fixed-hardware registers.
#include <algorithm>
#include <cstring>

#include "engine/debug.h"
#include "engine/tables.h"

namespace velt {

namespace {

// The reporting calls in this file pass this name, and it appears in the suffix of their messages,
// as in "(20121220/tbfadt-N)".
constexpr const char* ModuleName = "tbfadt";
constexpr uint32_t ModuleComponent = ComponentTables;

// Written into every register that is rebuilt from a 32-bit address, since those addresses carry
// no address space of their own.
constexpr uint8_t SpaceIdSystemIo = 1;

// Fields that were reserved before ACPI 2.0.
constexpr uint32_t FadtRevisionOffset = 8;
// This field and the next three are zeroed in the local copy when the source is at most
// FadtVersion2Length bytes long.
constexpr uint32_t FadtPmProfileOffset = 45;
constexpr uint32_t FadtPstateControlOffset = 55;
constexpr uint32_t FadtCstControlOffset = 95;
constexpr uint32_t FadtBootFlagsOffset = 109;

// FADTs no longer than this predate ACPI 2.0.
constexpr uint32_t FadtVersion2Length = 132;

uint32_t High32(uint64_t Value) { return static_cast<uint32_t>(Value >> 32); }
uint32_t Low32(uint64_t Value) { return static_cast<uint32_t>(Value); }

// One half of a PM1 event block: W/2 bits wide, ByteOffset bytes in.
GenericAddress Pm1Half(const GenericAddress& Block, uint8_t BlockWidth, uint32_t ByteOffset) {
    GenericAddress Half;
    // A missing block gives an empty register. Without this check its enable half would get the
    // bare offset as an address, such as 2, and look present.
    if (Block.Address == 0) return Half;
    Half.SpaceId = Block.SpaceId;
    Half.BitWidth = static_cast<uint8_t>(BlockWidth / 2);
    Half.Address = Block.Address + ByteOffset;
    return Half;
}

}  // namespace

// Shared by the whole engine and replaced by each TbPrepareFadt call, so values read from it
// describe the most recently prepared table.
LocalFadtState LocalFadt;

// Reads 12 bytes: four single-byte fields, then the little-endian 64-bit address at offset 4. The
// caller must make sure that all 12 are readable.
GenericAddress ReadGenericAddress(const uint8_t* Bytes) {
    GenericAddress Gas;
    Gas.SpaceId = Bytes[0];
    Gas.BitWidth = Bytes[1];
    Gas.BitOffset = Bytes[2];
    Gas.AccessWidth = Bytes[3];
    Gas.Address = ReadU64Le(Bytes + 4);
    return Gas;
}

void PutGenericAddress(uint8_t* Bytes, const GenericAddress& Gas) {
    Bytes[0] = Gas.SpaceId;
    Bytes[1] = Gas.BitWidth;
    Bytes[2] = Gas.BitOffset;
    Bytes[3] = Gas.AccessWidth;
    PutU64Le(Bytes + 4, Gas.Address);
}

// Decodes from Bytes on each call, so it reflects corrections made there up to that moment. Id
// indexes the table without a range check.
GenericAddress LocalFadtState::Register(FadtRegister Id) const {
    return ReadGenericAddress(Bytes.data() + FadtRegisterTable[Id].GasOffset);
}

// Problems in the table are reported but never fail the call; the status is AE_OK throughout. The
// steps depend on their order: copy, complete, reconcile, check, correct widths, then derive the
// PM1 halves.
AslStatus TbPrepareFadt(std::span<const uint8_t> Fadt, uint32_t Length) {
    VELT_TRACE_ENTRY();
    // A claimed length of 500 with 60 bytes given becomes 60, which bounds all later reads of the
    // source.
    Length = static_cast<uint32_t>(std::min<size_t>(Length, Fadt.size()));
    // Taken before LocalFadt is reassigned below, so it relies on Bytes keeping its storage
    // through that assignment.
    uint8_t* Local = LocalFadt.Bytes.data();

    // The copy: at most the ACPI 6.0 size, zero beyond the source.
    if (Length > FadtLocalSize) {
        ReportBiosWarning(ModuleName, __LINE__,
                          "FADT (revision %u) is longer than ACPI 6.0 version, truncating length %u to %u",
                          static_cast<uint32_t>(Fadt[FadtRevisionOffset]), Length, FadtLocalSize);
    }
    // Clears what an earlier table left behind, including the PM1 halves, so a shorter table
    // cannot inherit old fields.
    LocalFadt = LocalFadtState();
    // An empty input has no bytes to copy (and memcpy must not see its null pointer).
    if (size_t Copy = std::min(Length, FadtLocalSize); Copy > 0) std::memcpy(Local, Fadt.data(), Copy);
    // Read from the zero-filled copy, so a table too short to hold the flags counts as not
    // hardware-reduced.
    LocalFadt.HardwareReduced = (ReadU32Le(Local + FadtFlagsOffset) & FadtHardwareReducedFlag) != 0;

    // Missing 64-bit FACS and DSDT addresses take the 32-bit ones.
    if (ReadU64Le(Local + FadtXFacsOffset) == 0) PutU64Le(Local + FadtXFacsOffset, ReadU32Le(Local + FadtFacsOffset));
    if (ReadU64Le(Local + FadtXDsdtOffset) == 0) PutU64Le(Local + FadtXDsdtOffset, ReadU32Le(Local + FadtDsdtOffset));

    // The source length decides, not the revision byte: a 244-byte table of revision 1 keeps these
    // fields.
    if (Length <= FadtVersion2Length) {
        Local[FadtPmProfileOffset] = 0;
        Local[FadtPstateControlOffset] = 0;
        Local[FadtCstControlOffset] = 0;
        PutU16Le(Local + FadtBootFlagsOffset, 0);
    }
    // The header now describes the local copy, so a 116-byte source also reads as FadtLocalSize
    // long.
    PutU32Le(Local + TableLengthOffset, FadtLocalSize);

    // Every register with a 32-bit address is rebuilt from it as a system
    // I/O block; a 64-bit address that disagrees loses.
    for (const FadtRegisterInfo& Row : FadtRegisterTable) {
        uint8_t* GasBytes = Local + Row.GasOffset;
        const uint64_t Address64 = ReadU64Le(GasBytes + 4);
        const uint32_t Address32 = ReadU32Le(Local + Row.Address32Offset);
        const uint8_t RegisterLength = Local[Row.LengthOffset];
        // This only reports. The rebuild below also runs when both addresses agree, replacing the
        // space and width given in the 64-bit form.
        if (Address64 != 0 && Address32 != 0 && Address64 != Address32) {
            ReportBiosError(ModuleName, __LINE__, "32/64X address mismatch in FADT/%s: 0x%8.8X/0x%8.8X%8.8X, using 32",
                            Row.Name, Address32, High32(Address64), Low32(Address64));
        }
        if (Address32 != 0) {
            GenericAddress Gas;
            Gas.SpaceId = SpaceIdSystemIo;
            Gas.Address = Address32;
            const uint32_t Bits = static_cast<uint32_t>(RegisterLength) * 8;
            // The width field has eight bits. 31 bytes give 248 and fit, but 32 bytes give 256,
            // which would wrap to 0.
            if (RegisterLength >= 32) {
                ReportError(ModuleName, __LINE__,
                            "%s - 32-bit FADT register is too long (%u bytes, %u bits) to convert to GAS struct - "
                            "255 bits max, truncating",
                            Row.Name, static_cast<uint32_t>(RegisterLength), Bits);
                Gas.BitWidth = 255;
            } else {
                Gas.BitWidth = static_cast<uint8_t>(Bits);
            }
            PutGenericAddress(GasBytes, Gas);
        }
    }

    // A missing 64-bit address was filled in above, so a mismatch here means the table itself held
    // two different values.
    const uint32_t Facs32 = ReadU32Le(Local + FadtFacsOffset);
    const uint64_t Facs64 = ReadU64Le(Local + FadtXFacsOffset);
    if (Facs32 != 0 && Facs64 != Facs32) {
        ReportBiosWarning(ModuleName, __LINE__, "32/64X FACS address mismatch in FADT - 0x%8.8X/0x%8.8X%8.8X, using 32",
                          Facs32, High32(Facs64), Low32(Facs64));
        PutU64Le(Local + FadtXFacsOffset, Facs32);
    }
    const uint32_t Dsdt32 = ReadU32Le(Local + FadtDsdtOffset);
    const uint64_t Dsdt64 = ReadU64Le(Local + FadtXDsdtOffset);
    if (Dsdt32 != 0 && Dsdt64 != Dsdt32) {
        ReportBiosWarning(ModuleName, __LINE__, "32/64X DSDT address mismatch in FADT - 0x%8.8X/0x%8.8X%8.8X, using 32",
                          Dsdt32, High32(Dsdt64), Low32(Dsdt64));
        PutU64Le(Local + FadtXDsdtOffset, Dsdt32);
    }

    // Hardware-reduced platforms have no fixed hardware to check.
    if (!LocalFadt.HardwareReduced) {
        // Runs before the default widths are applied, so the warnings show the table's widths
        // rather than corrected ones.
        for (const FadtRegisterInfo& Row : FadtRegisterTable) {
            const GenericAddress Gas = ReadGenericAddress(Local + Row.GasOffset);
            const uint8_t RegisterLength = Local[Row.LengthOffset];
            const uint32_t Bits = static_cast<uint32_t>(RegisterLength) * 8;
            // Rebuilt registers agree by construction unless their width was capped, as in
            // 256/255. Otherwise this catches registers given only in 64-bit form.
            if (Gas.Address != 0 && Gas.BitWidth != Bits) {
                ReportBiosWarning(ModuleName, __LINE__, "32/64X length mismatch in FADT/%s: %u/%u", Row.Name, Bits,
                                  static_cast<uint32_t>(Gas.BitWidth));
            }
            if (Row.Check == FadtCheckRequired && (Gas.Address == 0 || RegisterLength == 0)) {
                ReportBiosError(ModuleName, __LINE__,
                                "Required FADT field %s has zero address and/or length: 0x%8.8X%8.8X/0x%X", Row.Name,
                                High32(Gas.Address), Low32(Gas.Address), static_cast<uint32_t>(RegisterLength));
            } else if (Row.Check == FadtCheckOptionalPair && ((Gas.Address == 0) != (RegisterLength == 0))) {
                ReportBiosWarning(ModuleName, __LINE__,
                                  "Optional FADT field %s has zero address or length: 0x%8.8X%8.8X/0x%X", Row.Name,
                                  High32(Gas.Address), Low32(Gas.Address), static_cast<uint32_t>(RegisterLength));
            }
        }
    }

    // Applies to hardware-reduced tables too. A DefaultBitWidth of 0 accepts whatever width is
    // present; a 32-bit PM1a control block with default 16 is set to 16.
    for (const FadtRegisterInfo& Row : FadtRegisterTable) {
        uint8_t* GasBytes = Local + Row.GasOffset;
        GenericAddress Gas = ReadGenericAddress(GasBytes);
        if (Gas.Address == 0 || Row.DefaultBitWidth == 0 || Gas.BitWidth == Row.DefaultBitWidth) continue;
        ReportBiosWarning(ModuleName, __LINE__, "Invalid length for FADT/%s: %u, using default %u", Row.Name,
                          static_cast<uint32_t>(Gas.BitWidth), static_cast<uint32_t>(Row.DefaultBitWidth));
        Gas.BitWidth = Row.DefaultBitWidth;
        PutGenericAddress(GasBytes, Gas);
    }

    // PM1 status and enable registers: the two halves of each event block,
    // sized by the PM1a block.
    const GenericAddress Pm1a = LocalFadt.Register(FadtPm1aEvent);
    const GenericAddress Pm1b = LocalFadt.Register(FadtPm1bEvent);
    // Taken after the width correction above. PM1b's own width is ignored, so both blocks are
    // split at the same point.
    const uint8_t Width = Pm1a.BitWidth;
    LocalFadt.Pm1aStatus = Pm1Half(Pm1a, Width, 0);
    // Width / 16 is half the block in bytes: a 32-bit block at 0x400 has its 16-bit enable half at
    // 0x402.
    LocalFadt.Pm1aEnable = Pm1Half(Pm1a, Width, Width / 16u);
    LocalFadt.Pm1bStatus = Pm1Half(Pm1b, Width, 0);
    LocalFadt.Pm1bEnable = Pm1Half(Pm1b, Width, Width / 16u);
    return Trace.Exit(AE_OK);
}

}  // namespace velt
