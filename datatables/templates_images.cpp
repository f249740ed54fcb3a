// datatables/templates_images.cpp: the built-in binary images behind the
// table templates. Each image is assembled at compile time from its fields;
// the builder checks that the bytes fill the declared length exactly and
// sets the checksum, so every image is a valid table.
#include <array>
#include <cstddef>
#include <cstdint>

#include "datatables/catalog_acpi6.h"
#include "datatables/templates.h"
#include "driver/settings.h"

namespace velt {
namespace {

template <size_t N>
struct Image {
    std::array<uint8_t, N> Bytes{};
    size_t At = 0;

    constexpr Image& Put(uint64_t Value, int Width) {
        for (int I = 0; I < Width; ++I) Bytes[At++] = static_cast<uint8_t>(Value >> (8 * I));
        return *this;
    }
    constexpr Image& U8(uint64_t Value) { return Put(Value, 1); }
    constexpr Image& U16(uint64_t Value) { return Put(Value, 2); }
    constexpr Image& U24(uint64_t Value) { return Put(Value, 3); }
    constexpr Image& U32(uint64_t Value) { return Put(Value, 4); }
    constexpr Image& U56(uint64_t Value) { return Put(Value, 7); }
    constexpr Image& U64(uint64_t Value) { return Put(Value, 8); }
    constexpr Image& Zero(size_t Count) {
        for (size_t I = 0; I < Count; ++I) Bytes[At++] = 0;
        return *this;
    }
    // Exactly Width bytes of Text, padded with NULs.
    constexpr Image& Text(const char* Value, size_t Width) {
        size_t I = 0;
        for (; I < Width && Value[I] != '\0'; ++I) Bytes[At++] = static_cast<uint8_t>(Value[I]);
        return Zero(Width - I);
    }
    // Bytes Start, Start + Step, ... (sample contents of buffers).
    constexpr Image& Series(size_t Count, uint8_t Start, uint8_t Step) {
        for (size_t I = 0; I < Count; ++I) Bytes[At++] = static_cast<uint8_t>(Start + I * Step);
        return *this;
    }
    constexpr Image& Gas(uint8_t SpaceId, uint8_t BitWidth, uint8_t BitOffset, uint8_t AccessWidth, uint64_t Address) {
        return U8(SpaceId).U8(BitWidth).U8(BitOffset).U8(AccessWidth).U64(Address);
    }
    // Hardware error notification structure.
    constexpr Image& Notify(uint8_t Type) {
        return U8(Type).U8(28).U16(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    }
};

// An image with the standard header of every template.
template <size_t N>
constexpr Image<N> Header(const char* Signature, uint8_t Revision) {
    Image<N> I;
    I.Text(Signature, 4).U32(N).U8(Revision).U8(0).Text("ORVAN ", 6).Text("TEMPLATE", 8).U32(1).Text("ORVN", 4)
        .U32(VeltVersion);
    return I;
}

// Checks the length and sets the checksum at ChecksumOffset (none for
// tables without one).
template <size_t N>
constexpr std::array<uint8_t, N> Finish(const Image<N>& I, int ChecksumOffset = 9) {
    if (I.At != N) throw "template image does not fill its length";
    std::array<uint8_t, N> Bytes = I.Bytes;
    if (ChecksumOffset >= 0) {
        uint8_t Sum = 0;
        for (uint8_t B : Bytes) Sum = static_cast<uint8_t>(Sum + B);
        Bytes[ChecksumOffset] = static_cast<uint8_t>(Bytes[ChecksumOffset] - Sum);
    }
    return Bytes;
}

constexpr auto AsfImage = Finish(Header<114>("ASF!", 0x10)
    // Information
    .U8(0x00).U8(0).U16(16).U8(0x05).U8(0x10).U16(0x0001).U32(0x00000157).U8(0x01).U24(0)
    // Alerts with one alert entry
    .U8(0x01).U8(0).U16(20).U8(0xFF).U8(0xFF).U8(1).U8(12)
    .U8(0x89).U8(0x04).U8(0x01).U8(0x01).U8(0x05).U8(0x6F).U8(0x00).U8(0x68).U8(0x08).U8(0x88).U8(0x17).U8(0x00)
    // Remote control with one control entry
    .U8(0x02).U8(0).U16(12).U8(1).U8(4).U16(0)
    .U8(0x00).U8(0x88).U8(0x00).U8(0x03)
    // RMCP boot options
    .U8(0x03).U8(0).U16(23).U8(0x20).U8(0x00).U8(0x00).U8(0x00).U8(0x00).U8(0x00).U8(0x00)
    .U8(0x00).U32(0x00000157).U8(0x00).U16(0).U16(0).U16(0)
    // Addresses, the last record (bit 7 of the type)
    .U8(0x84).U8(0).U16(7).U8(0x00).U8(1).U8(0x5C));

constexpr auto BertImage = Finish(Header<48>("BERT", 1).U32(0x00000238).U64(0x00000000BFEF0000));

constexpr auto BgrtImage =
    Finish(Header<56>("BGRT", 1).U16(1).U8(1).U8(0).U64(0x00000000BE1C0018).U32(0x00000350).U32(0x0000012C));

constexpr auto BootImage = Finish(Header<40>("BOOT", 1).U8(0x35).U24(0));

constexpr auto CpepImage = Finish(Header<52>("CPEP", 1).U64(0).U8(0).U8(8).U8(0).U8(0).U32(0x00001000));

// A resource group: header, shared info and eight descriptors of 12 bytes
// (the compiler gives descriptors no data past their fixed part).
template <size_t N>
constexpr Image<N>& CsrtGroup(Image<N>& I, uint32_t Uid) {
    I.U32(148).U32(0x4C544E49).U32(0).U16(0x9C60).U16(0).U16(2).U16(0).U32(28);
    I.U16(1).U16(0).U32(0xFFA00000).U32(0).U32(0x0000002A).U8(0).U8(0).U8(8).U8(32).U16(0x10).U16(8)
        .U32(0x00000FFF);
    for (uint32_t D = 0; D < 8; ++D) I.U32(12).U16(3).U16(D).U32(Uid + D);
    return I;
}

constexpr auto CsrtImage = [] {
    Image<332> I = Header<332>("CSRT", 1);
    CsrtGroup(I, 0);
    CsrtGroup(I, 0x10);
    return Finish(I);
}();

constexpr auto DbgpImage = Finish(Header<52>("DBGP", 1).U8(0).U24(0).Gas(1, 8, 0, 0, 0x3F8));

constexpr auto DmarImage = Finish(Header<140>("DMAR", 1).U8(0x2F).U8(0x01).Zero(10)
    // Hardware unit with one device scope
    .U16(0).U16(24).U8(0x01).U8(0).U16(0).U64(0x00000000FED90000)
    .U8(1).U8(8).U16(0).U8(0).U8(0).U8(0x02).U8(0x00)
    // Reserved memory region with one device scope
    .U16(1).U16(32).U16(0).U16(0).U64(0x00000000BF7E7000).U64(0x00000000BF7FFFFF)
    .U8(1).U8(8).U16(0).U8(0).U8(0).U8(0x1D).U8(0x00)
    // Root port ATS capability with one device scope
    .U16(2).U16(16).U8(0).U8(0).U16(0)
    .U8(2).U8(8).U16(0).U8(0).U8(0).U8(0x1C).U8(0x00)
    // Remapping hardware static affinity
    .U16(3).U16(20).U32(0).U64(0x00000000FED90000).U32(0));

constexpr auto EcdtImage =
    Finish(Header<66>("ECDT", 1).Gas(1, 8, 0, 0, 0x66).Gas(1, 8, 0, 0, 0x62).U32(0).U8(0x09).U8(0));

// Eight or sixteen serialization instructions, actions 0, 1, ...
template <size_t N>
constexpr Image<N>& Instructions(Image<N>& I, uint32_t Count) {
    for (uint32_t A = 0; A < Count; ++A) {
        I.U8(A).U8(A % 4).U8(1).U8(0).Gas(0, 64, 0, 4, 0x00000000BFFFF000 + A * 8).U64(A).U64(0xFFFFFFFF);
    }
    return I;
}

constexpr auto EinjImage = [] {
    Image<304> I = Header<304>("EINJ", 1);
    I.U32(48).U8(0).U24(0).U32(8);
    Instructions(I, 8);
    return Finish(I);
}();

constexpr auto ErstImage = [] {
    Image<560> I = Header<560>("ERST", 1);
    I.U32(48).U32(0).U32(16);
    Instructions(I, 16);
    return Finish(I);
}();

// The 32-bit and 64-bit register addresses agree, so the FADT checks are
// quiet for the template.
constexpr auto FadtImage = Finish(Header<268>("FACP", 5)
    .U32(0).U32(0x00001000)               // FACS, DSDT
    .U8(0).U8(1).U16(9).U32(0xB2)         // model, profile, SCI, SMI command
    .U8(0xA0).U8(0xA1).U8(0).U8(0)        // enable, disable, S4BIOS, P-state
    .U32(0x400).U32(0).U32(0x404).U32(0)  // PM1a/b event, PM1a/b control
    .U32(0x450).U32(0x408).U32(0x420).U32(0)  // PM2, timer, GPE0, GPE1
    .U8(4).U8(2).U8(1).U8(4).U8(8).U8(0).U8(0).U8(0)  // block lengths, GPE1 base, _CST
    .U16(0x65).U16(0x3E9).U16(0).U16(0)   // C2, C3 latency, cache size, stride
    .U8(1).U8(3).U8(0x0D).U8(0).U8(0x32)  // duty cycle, RTC alarms and century
    .U16(0x0003).U8(0).U32(0x000084A5)    // boot flags, reserved, flags
    .Gas(1, 8, 0, 1, 0xCF9).U8(0x06).U24(0)  // reset register and value
    .U64(0).U64(0x00001000)               // 64-bit FACS, DSDT
    .Gas(1, 32, 0, 0, 0x400).Gas(0, 0, 0, 0, 0)
    .Gas(1, 16, 0, 0, 0x404).Gas(0, 0, 0, 0, 0)
    .Gas(1, 8, 0, 0, 0x450).Gas(1, 32, 0, 0, 0x408)
    .Gas(1, 64, 0, 0, 0x420).Gas(0, 0, 0, 0, 0)
    .Gas(0, 0, 0, 0, 0).Gas(0, 0, 0, 0, 0));  // sleep control and status

constexpr auto FpdtImage = Finish(Header<100>("FPDT", 1)
    .U16(0).U8(48).U8(2).U32(0).U64(0x0000000000000001).U64(0x0000000000000002).U64(0x0000000000000003)
    .U64(0x0000000000000004).U64(0x0000000000000005)
    .U16(1).U8(16).U8(1).U32(0).U64(0x00000000BE1B0000));

constexpr auto GtdtImage = Finish(Header<80>("GTDT", 1)
    .U64(0).U32(1).U32(0x1D).U32(0).U32(0x1E).U32(0).U32(0x1B).U32(0).U32(0x1A).U32(0));

// HEST source of the three AER kinds: common fields, then the AER registers.
template <size_t N>
constexpr Image<N>& HestAer(Image<N>& I, uint16_t Type, uint16_t Source) {
    I.U16(Type).U16(Source).U16(0).U8(0).U8(1).U32(1).U32(1).U32(0).U16(0).U16(0).U16(0).U16(0)
        .U32(0).U32(0).U32(0).U32(0);
    return I;
}

constexpr auto HestImage = [] {
    Image<468> I = Header<468>("HEST", 1);
    I.U32(10);
    // IA-32 machine check with one bank
    I.U16(0).U16(0).U16(0).U8(0).U8(1).U32(1).U32(1).U64(0).U64(0).U8(1).U56(0);
    I.U8(0).U8(0).U8(0).U8(0).U32(0x400).U64(0).U32(0x401).U32(0x402).U32(0x403);
    // IA-32 corrected machine check without banks
    I.U16(1).U16(1).U16(0).U8(0).U8(1).U32(1).U32(1).Notify(1).U8(0).U24(0);
    // IA-32 NMI
    I.U16(2).U16(2).U32(0).U32(1).U32(1).U32(0x1000);
    HestAer(I, 6, 3).U32(0);  // root port: root error command
    HestAer(I, 7, 4);
    HestAer(I, 8, 5).U32(0).U32(0).U32(0);  // bridge: secondary registers
    // Generic hardware error source
    I.U16(9).U16(6).U16(0xFFFF).U8(0).U8(1).U32(1).U32(1).U32(0x1000).Gas(0, 64, 0, 4, 0x00000000BFFE0000)
        .Notify(3).U32(0x1000);
    I.U16(2).U16(7).U32(0).U32(1).U32(1).U32(0x1000);
    I.U16(2).U16(8).U32(0).U32(1).U32(1).U32(0x1000);
    I.U16(0).U16(9).U16(0).U8(0).U8(1).U32(1).U32(1).U64(0).U64(0).U8(0).U56(0);
    return Finish(I);
}();

constexpr auto HpetImage =
    Finish(Header<56>("HPET", 1).U32(0x8086A201).Gas(0, 64, 0, 0, 0xFED00000).U8(0).U16(0x80).U8(0));

constexpr auto IvrsImage = Finish(Header<188>("IVRS", 1).U32(0x00203041).U64(0)
    // Hardware definition block and its device entries
    .U8(0x10).U8(0x3E).U16(76).U16(0x0002).U16(0x40).U64(0x00000000FEB80000).U16(0).U16(0).U32(0)
    .U8(0).U16(0).U8(0).U8(1).U16(0).U8(0).U8(2).U16(0x0008).U8(0).U8(3).U16(0x0010).U8(0).U8(4).U16(0x00FF).U8(0)
    .U8(66).U16(0x0100).U8(0).U8(0).U16(0x00A4).U8(0)
    .U8(67).U16(0x0200).U8(0).U8(0).U16(0x00A5).U8(0)
    .U8(70).U16(0x0300).U8(0).U32(0)
    .U8(72).U16(0).U8(0xD7).U8(1).U16(0x00A0).U8(2)
    // Two memory definition blocks
    .U8(0x20).U8(0x08).U16(32).U16(0).U16(0).U64(0).U64(0x00000000BF000000).U64(0x0000000000100000)
    .U8(0x21).U8(0x08).U16(32).U16(0x0010).U16(0).U64(0).U64(0x00000000BE000000).U64(0x0000000000100000));

constexpr auto MadtImage = Finish(Header<246>("APIC", 1).U32(0xFEE00000).U32(1)
    .U8(0).U8(8).U8(0).U8(0).U32(1)                                       // local APIC
    .U8(1).U8(12).U8(1).U8(0).U32(0xFEC00000).U32(0)                      // I/O APIC
    .U8(2).U8(10).U8(0).U8(0).U32(2).U16(0)                               // interrupt override
    .U8(3).U8(8).U16(0x000D).U32(1)                                       // NMI source
    .U8(4).U8(6).U8(0xFF).U16(0x0005).U8(1)                               // local APIC NMI
    .U8(5).U8(12).U16(0).U64(0x00000000FEE00000)                          // address override
    .U8(6).U8(16).U8(2).U8(0).U32(0x18).U64(0x00000000FEC01000)           // I/O SAPIC
    .U8(7).U8(22).U8(0).U8(0).U8(0).U24(0).U32(1).U32(0).Text("\\CPU0", 6)  // local SAPIC
    .U8(8).U8(16).U16(0x0005).U8(1).U8(0).U8(0).U8(0).U32(0x10).U32(1)    // interrupt source
    .U8(9).U8(16).U16(0).U32(0).U32(1).U32(0)                             // local x2APIC
    .U8(10).U8(12).U16(0x0005).U32(0).U8(1).U24(0)                        // local x2APIC NMI
    .U8(11).U8(40).U16(0).U32(0).U32(0).U32(1).U32(0).U32(0).U64(0).U64(0x0000000008000000)  // GIC
    .U8(12).U8(24).U16(0).U32(0).U64(0x0000000008010000).U32(0).U32(0));  // GIC distributor

constexpr auto McfgImage =
    Finish(Header<60>("MCFG", 1).U64(0).U64(0x00000000E0000000).U16(0).U8(0).U8(0xFF).U32(0));

constexpr auto MchiImage = Finish(Header<69>("MCHI", 1)
    .U8(1).U8(0).U64(0).U8(0).U8(0).U8(0).U32(0).Gas(1, 8, 0, 1, 0xCA2).U8(0).U8(0).U8(0).U8(0));

// A power node with its states and components.
template <size_t N>
constexpr Image<N>& MpstNode(Image<N>& I, uint16_t Id, uint32_t States, uint32_t Components) {
    I.U8(0x07).U8(0).U16(Id).U32(32 + 2 * (States + Components)).U64(0x0000000100000000 * (Id + 1))
        .U64(0x0000000040000000).U32(States).U32(Components);
    for (uint32_t S = 0; S < States; ++S) I.U8(S).U8(S);
    for (uint32_t C = 0; C < Components; ++C) I.U16(C);
    return I;
}

constexpr auto MpstImage = [] {
    Image<182> I = Header<182>("MPST", 1);
    I.U8(0).U24(0).U16(2).U16(0);
    MpstNode(I, 0, 2, 2);
    MpstNode(I, 1, 2, 1);
    I.U16(2).U16(0);
    for (uint8_t C = 0; C < 2; ++C) I.U8(C).U8(0x03).U16(0).U32(0x100).U32(0x80).U64(0x10).U64(0);
    return Finish(I);
}();

constexpr auto MsctImage = [] {
    Image<144> I = Header<144>("MSCT", 1);
    I.U32(0x38).U32(3).U32(0).U64(0x000000FFFFFFFFFF);
    for (uint32_t D = 0; D < 4; ++D) I.U8(1).U8(22).U32(D).U32(D).U32(4).U64(0x0000000100000000);
    return Finish(I);
}();

// A memory controller with its proximity domains and one DIMM.
template <size_t N>
constexpr Image<N>& PmttController(Image<N>& I, uint32_t Domains) {
    I.U8(1).U8(0).U16(32 + 4 * Domains + 20).U16(0x0001).U16(0).U32(0x64).U32(0x64).U32(0x1000).U32(0x1000)
        .U16(64).U16(64).U16(0).U16(Domains);
    for (uint32_t D = 0; D < Domains; ++D) I.U32(D);
    I.U8(2).U8(0).U16(20).U16(0x0002).U16(0).U16(0).U16(0).U32(0x00001000).U32(0);
    return I;
}

constexpr auto PmttImage = [] {
    Image<180> I = Header<180>("PMTT", 1);
    I.U32(0);
    I.U8(0).U8(0).U16(140).U16(0x0001).U16(0).U16(0).U16(0);
    PmttController(I, 2);
    PmttController(I, 4);
    return Finish(I);
}();

constexpr auto RsdtImage = [] {
    Image<68> I = Header<68>("RSDT", 1);
    for (uint32_t E = 0; E < 8; ++E) I.U32(0xBFEF0000 + E * 0x100);
    return Finish(I);
}();

constexpr auto S3ptImage =
    Finish(Image<52>().Text("S3PT", 4).U32(52).U16(0).U8(24).U8(1).Zero(20).U16(1).U8(20).U8(1).Zero(16), -1);

constexpr auto SbstImage = Finish(Header<48>("SBST", 1).U32(0x0000012C).U32(0x00000064).U32(0x00000032));

constexpr auto SlicImage = Finish(Header<374>("SLIC", 1)
    .U32(0).U32(156).U8(6).U8(2).U16(0).U32(0x00002400).Text("RSA1", 4).U32(1024).U32(0x00010001)
    .Series(128, 0x01, 3)
    .U32(1).U32(182).U32(0x00020001).Text("ORVAN ", 6).Text("TEMPLATE", 8).Text("WINDOWS ", 8).U32(0x00020001)
    .Zero(16).Series(128, 0x80, 5));

constexpr auto SlitImage = [] {
    Image<444> I = Header<444>("SLIT", 1);
    I.U64(20);
    for (uint32_t Row = 0; Row < 20; ++Row) {
        for (uint32_t Column = 0; Column < 20; ++Column) I.U8(Row == Column ? 0x0A : 0x14);
    }
    return Finish(I);
}();

constexpr auto SpcrImage = Finish(Header<80>("SPCR", 1)
    .U8(0).U24(0).Gas(1, 8, 0, 0, 0x3F8).U8(1).U8(4).U32(0).U8(7).U8(0).U8(1).U8(0).U8(0).U8(0)
    .U16(0xFFFF).U16(0xFFFF).U8(0).U8(0).U8(0).U32(0).U8(0).U32(0));

constexpr auto SpmiImage = Finish(Header<65>("SPMI", 4)
    .U8(1).U8(0).U16(0x0200).U8(0).U8(0).U8(0).U8(0).U32(0).Gas(1, 8, 0, 1, 0xCA2).U8(0).U8(0).U8(0).U8(0).U8(0));

constexpr auto SratImage = Finish(Header<128>("SRAT", 3).U32(1).U64(0)
    .U8(0).U8(16).U8(0).U8(0).U32(1).U8(0).U24(0).U32(0)                                // CPU affinity
    .U8(1).U8(40).U32(0).U16(0).U64(0).U64(0x00000000000A0000).U32(0).U32(1).U64(0)    // memory affinity
    .U8(2).U8(24).U16(0).U32(0).U32(0).U32(1).U32(0).U32(0));                          // x2APIC affinity

constexpr auto TcpaImage = Finish(Header<50>("TCPA", 1).U16(0).U32(0x00010000).U64(0x00000000BFFF0000));

constexpr auto Tpm2Image = Finish(Header<52>("TPM2", 3).U32(0).U64(0x00000000FED40040).U32(2));

constexpr auto UefiImage = Finish(Header<54>("UEFI", 1)
    .U32(0x03020100).U16(0x0504).U16(0x0706).U8(0x08).U8(0x09).U8(0x0A).U8(0x0B).U8(0x0C).U8(0x0D).U8(0x0E)
    .U8(0x0F).U16(0x0036));

constexpr auto WaetImage = Finish(Header<40>("WAET", 1).U32(0x00000002));

constexpr auto WdatImage = Finish(Header<92>("WDAT", 1)
    .U32(32).U16(0).U8(0).U8(0).U8(0).U24(0).U32(0x3E8).U32(0x3FF).U32(2).U8(0x81).U24(0).U32(1)
    .U8(1).U8(0x82).U16(0).Gas(1, 16, 0, 2, 0x460).U32(1).U32(1));

constexpr auto WddtImage = Finish(Header<64>("WDDT", 1)
    .U16(1).U16(1).U16(0x8086).Gas(1, 16, 0, 2, 0x460).U16(0x3FF).U16(2).U16(0x3E8).U16(0).U16(0));

constexpr auto WdrtImage = Finish(Header<71>("WDRT", 1)
    .Gas(0, 32, 0, 3, 0x00000000FED40000).Gas(0, 32, 0, 3, 0x00000000FED40004).U16(0xFFFF).U16(0xFFFF).U8(0)
    .U8(0).U8(0).U8(0).U16(0x3FF).U8(0));

constexpr auto XsdtImage = [] {
    Image<100> I = Header<100>("XSDT", 1);
    for (uint32_t E = 0; E < 8; ++E) I.U64(0x00000000BFEF0000 + E * 0x100);
    return Finish(I);
}();

constexpr auto FacsImage = Finish(Image<64>().Text("FACS", 4).U32(64).Zero(24).U8(2).Zero(31), -1);

// RSDP: the first checksum covers 20 bytes, the extended one all 36.
constexpr auto RsdpImage = [] {
    Image<36> I;
    I.Text("RSD PTR ", 8).U8(0).Text("ORVAN ", 6).U8(2).U32(0).U32(36).U64(0).U8(0).U24(0);
    std::array<uint8_t, 36> Bytes = Finish(I, -1);
    uint8_t Sum = 0;
    for (size_t B = 0; B < 20; ++B) Sum = static_cast<uint8_t>(Sum + Bytes[B]);
    Bytes[8] = static_cast<uint8_t>(-Sum);
    Sum = 0;
    for (uint8_t B : Bytes) Sum = static_cast<uint8_t>(Sum + B);
    Bytes[32] = static_cast<uint8_t>(-Sum);
    return Bytes;
}();

template <size_t N>
constexpr std::span<const uint8_t> View(const std::array<uint8_t, N>& Bytes) {
    return {Bytes.data(), Bytes.size()};
}

struct TemplateRow {
    DmTableId Id;
    std::span<const uint8_t> Bytes;
};

constexpr TemplateRow TemplateRows[] = {
    {TableAsf, View(AsfImage)},   {TableBert, View(BertImage)}, {TableBgrt, View(BgrtImage)},
    {TableBoot, View(BootImage)}, {TableCpep, View(CpepImage)}, {TableCsrt, View(CsrtImage)},
    {TableDbgp, View(DbgpImage)}, {TableDmar, View(DmarImage)}, {TableEcdt, View(EcdtImage)},
    {TableEinj, View(EinjImage)}, {TableErst, View(ErstImage)}, {TableFadt, View(FadtImage)},
    {TableFpdt, View(FpdtImage)}, {TableGtdt, View(GtdtImage)}, {TableHest, View(HestImage)},
    {TableHpet, View(HpetImage)}, {TableIvrs, View(IvrsImage)}, {TableMadt, View(MadtImage)},
    {TableMcfg, View(McfgImage)}, {TableMchi, View(MchiImage)}, {TableMpst, View(MpstImage)},
    {TableMsct, View(MsctImage)}, {TablePmtt, View(PmttImage)}, {TableRsdt, View(RsdtImage)},
    {TableS3pt, View(S3ptImage)}, {TableSbst, View(SbstImage)}, {TableSlic, View(SlicImage)},
    {TableSlit, View(SlitImage)}, {TableSpcr, View(SpcrImage)}, {TableSpmi, View(SpmiImage)},
    {TableSrat, View(SratImage)}, {TableTcpa, View(TcpaImage)}, {TableTpm2, View(Tpm2Image)},
    {TableUefi, View(UefiImage)}, {TableWaet, View(WaetImage)}, {TableWdat, View(WdatImage)},
    {TableWddt, View(WddtImage)}, {TableWdrt, View(WdrtImage)}, {TableXsdt, View(XsdtImage)},
};

constexpr std::array<std::span<const uint8_t>, TableIdCount> BuildTemplateIndex() {
    std::array<std::span<const uint8_t>, TableIdCount> Index{};
    for (const TemplateRow& Row : TemplateRows) Index[Row.Id] = Row.Bytes;
    return Index;
}

constexpr std::array<std::span<const uint8_t>, TableIdCount> TemplateIndex = BuildTemplateIndex();

// Every image but the S3PT (which has no standard header) starts with its
// signature and states its length at offset 4.
constexpr bool ImagesAreConsistent() {
    for (const TemplateRow& Row : TemplateRows) {
        const std::span<const uint8_t> B = Row.Bytes;
        const uint32_t Length = static_cast<uint32_t>(B[4] | (B[5] << 8) | (B[6] << 16) | (B[7] << 24));
        if (Length != B.size()) return false;
        if (Row.Id == TableS3pt) continue;
        uint8_t Sum = 0;
        for (uint8_t Byte : B) Sum = static_cast<uint8_t>(Sum + Byte);
        if (Sum != 0) return false;
    }
    return true;
}
static_assert(std::size(TemplateRows) == 39);
static_assert(ImagesAreConsistent());

}  // namespace

std::span<const uint8_t> DtGetTemplateImage(DmTableId Id) {
    if (std::span<const uint8_t> Image = DtGetLayoutTemplate(Id); !Image.empty()) return Image;
    return Id < TableIdCount ? TemplateIndex[Id] : std::span<const uint8_t>();
}

std::span<const uint8_t> DtFacsTemplate() { return View(FacsImage); }
std::span<const uint8_t> DtRsdpTemplate() { return View(RsdpImage); }

}  // namespace velt
