// Our own declarations of the NVAPI types that the device layer and the
// simulated driver exchange. Records are our 64-bit layouts; every record
// starts with its version word (size in the low 16 bits, version in the
// high 16 bits), built from the record's own size.
#pragma once
#include <cstddef>
#include <cstdint>

namespace nv {

using NvU8 = uint8_t;
using NvU16 = uint16_t;
using NvU32 = uint32_t;
using NvS32 = int32_t;
using NvU64 = uint64_t;
using NvStatus = int32_t;

// Statuses (NVAPI's numbering).
enum : NvStatus {
    NVAPI_OK = 0,
    NVAPI_ERROR = -1,
    NVAPI_LIBRARY_NOT_FOUND = -2,
    NVAPI_NO_IMPLEMENTATION = -3,
    NVAPI_API_NOT_INITIALIZED = -4,
    NVAPI_INVALID_ARGUMENT = -5,
    NVAPI_NVIDIA_DEVICE_NOT_FOUND = -6,
    NVAPI_END_ENUMERATION = -7,
    NVAPI_INVALID_HANDLE = -8,
    NVAPI_INCOMPATIBLE_STRUCT_VERSION = -9,
    NVAPI_HANDLE_INVALIDATED = -10,
    NVAPI_INVALID_POINTER = -14,
    NVAPI_EXPECTED_PHYSICAL_GPU_HANDLE = -101,
    NVAPI_EXPECTED_DISPLAY_HANDLE = -102,
    NVAPI_NOT_SUPPORTED = -104,
    NVAPI_PORTID_NOT_FOUND = -105,
    NVAPI_INVALID_USER_PRIVILEGE = -137,
    NVAPI_I2C_ERROR = -120, // our name for a transfer the device did not acknowledge
    NVAPI_OUT_OF_MEMORY = -130,
};

constexpr int kMaxPhysicalGpus = 64;
constexpr int kMaxDisplayHandles = 128;
constexpr int kShortStringSize = 64;

using NvShortString = char[kShortStringSize];

struct NvPhysicalGpu;
struct NvDisplay;
using NvPhysicalGpuHandle = NvPhysicalGpu*;
using NvDisplayHandle = NvDisplay*;

constexpr NvU32 MakeVersion(size_t size, unsigned version)
{
    return static_cast<NvU32>(size) | (static_cast<NvU32>(version) << 16);
}
constexpr size_t VersionSize(NvU32 word) { return word & 0xFFFF; }
constexpr unsigned VersionNumber(NvU32 word) { return word >> 16; }

// I2C transfer record, version 3 (44 bytes in a 32-bit build, 64 here).
enum NvI2cSpeed : NvU32 {
    NVI2C_SPEED_DEFAULT = 0,
    NVI2C_SPEED_3KHZ = 1,
    NVI2C_SPEED_10KHZ = 2,
    NVI2C_SPEED_33KHZ = 3,
    NVI2C_SPEED_100KHZ = 4,
    NVI2C_SPEED_200KHZ = 5,
    NVI2C_SPEED_400KHZ = 6,
};
constexpr NvU32 kI2cSpeedDeprecated = 0xFFFF;

struct NvI2cInfoV3 {
    NvU32 version;
    NvU32 displayMask;
    NvU8 isDdcPort;
    NvU8 deviceAddress;   // 8-bit form: 7-bit address << 1
    NvU8* registerAddress;
    NvU32 registerAddressSize;
    NvU8* data;
    NvU32 dataSize;
    NvU32 speed;          // deprecated field, 0xFFFF
    NvI2cSpeed speedCode;
    NvU8 portId;
    NvU32 portIdSet;
};
constexpr NvU32 kI2cInfoVer3 = MakeVersion(sizeof(NvI2cInfoV3), 3);

// Older I2C records: the same leading fields without the port id (version 2)
// and without the speed code (version 1).
struct NvI2cInfoV2 {
    NvU32 version;
    NvU32 displayMask;
    NvU8 isDdcPort;
    NvU8 deviceAddress;
    NvU8* registerAddress;
    NvU32 registerAddressSize;
    NvU8* data;
    NvU32 dataSize;
    NvU32 speed;
    NvI2cSpeed speedCode;
};
constexpr NvU32 kI2cInfoVer2 = MakeVersion(sizeof(NvI2cInfoV2), 2);

struct NvI2cInfoV1 {
    NvU32 version;
    NvU32 displayMask;
    NvU8 isDdcPort;
    NvU8 deviceAddress;
    NvU8* registerAddress;
    NvU32 registerAddressSize;
    NvU8* data;
    NvU32 dataSize;
    NvU32 speed;
};
constexpr NvU32 kI2cInfoVer1 = MakeVersion(sizeof(NvI2cInfoV1), 1);

} // namespace nv
