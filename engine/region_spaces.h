// engine/region_spaces.h: the names of the address spaces (operation region
// spaces, generic register and generic address space IDs), by space ID.
#pragma once
#include <cstdint>
#include <iterator>

namespace velt {

inline constexpr const char* RegionSpaceNames[] = {
    "SystemMemory", "SystemIO",         "PCI_Config",       "EmbeddedControl", "SMBus", "SystemCMOS",
    "PCIBARTarget", "IPMI",             "GeneralPurposeIo", "GenericSerialBus", "PCC",  "PlatformRtMechanism",
};
inline constexpr uint32_t RegionSpaceCount = std::size(RegionSpaceNames);
// The spaces before PlatformRtMechanism: all that object dumps, generic
// registers and the data tables' address structures name.
inline constexpr uint32_t RegionSpaceCountBasic = 11;
// The functional fixed hardware space, past the numbered ones.
inline constexpr uint8_t RegionSpaceFixedHardware = 0x7F;
inline constexpr const char* RegionSpaceFixedHardwareName = "FFixedHW";

}  // namespace velt
