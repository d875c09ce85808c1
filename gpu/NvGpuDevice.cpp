/*
 * Talks to NVIDIA cards through NVAPI: it lists GPUs and displays, then reads and sets clocks,
 * voltages, fans, limits and display timing. Initialize has to run first, since it loads the
 * library and fills the handle table that Handle looks cards up in. A typical method gets a
 * handle, zeroes a versioned record, calls the driver and copies the answer into the caller's
 * PstateClockInfo. Where several layouts of a record exist, newer ones are usually tried before
 * older ones, or Edition picks one. LastStatus and StatusText are shared by all calls that go
 * through Record or RecordWithText, and nothing here takes a lock.
 */
#include "gpu/NvGpuDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "nvapi/NvApi.h"

using namespace nv;

namespace {

// The position is the number the driver reports, so the order must stay as it is and new names go
// at the end: value 8 gives GDDR5, value 10 gives GDDR5X.
const char16_t* const kMemoryTypes[] = {
    u"UNKNOWN", u"SDRAM", u"DDR1", u"DDR2", u"GDDR2", u"GDDR3", u"GDDR4",
    u"DDR3", u"GDDR5", u"LPDDR2", u"GDDR5X", u"HBM1", u"HBM2", u"SDDR4",
};

// Indexed by the driver's maker number in the same way: value 6 gives Hynix, value 10 gives
// Micron.
const char16_t* const kMemoryMakers[] = {
    u"UNKNOWN", u"Samsung", u"Qimonda", u"Elpida", u"Etron", u"Nanya",
    u"Hynix", u"Mosel", u"Winbond", u"Esmt", u"Micron",
};

// Takes the length from the array's type, so the bound handed to MemoryName follows the table when
// a name is added. A plain pointer does not compile here.
template <size_t N>
constexpr uint32_t CountOf(const char16_t* const (&)[N]) { return N; }

// Copies an enumeration into the handle table, last enumerated first, as
// far as the table has room; a count beyond the enumeration array is the
// driver's fault and is cut to the array.
int AppendReversed(NvPhysicalGpuHandle* table, int used, const NvPhysicalGpuHandle* found, NvU32 count)
{
    // The comparison is unsigned and comes before the narrowing, so a huge count cannot turn into
    // a negative int.
    int total = count > static_cast<NvU32>(kMaxPhysicalGpus) ? kMaxPhysicalGpus : static_cast<int>(count);
    // The room left is what the earlier enumeration did not use; with a full table this is 0 and
    // nothing is copied.
    int n = total < NvGpuDevice::kMaxGpus - used ? total : NvGpuDevice::kMaxGpus - used;
    // With A, B, C found and room for two, the table receives C and B; the first enumerated are
    // the ones left out.
    for (int i = 0; i < n; ++i)
        table[used + i] = found[total - 1 - i];
    return n;
}

} // namespace

// Free of any device object, so it leaves LastStatus and StatusText alone. The buffer starts
// zeroed and is terminated again after the call, so it prints as an empty string if no message is
// delivered.
void PrintNvapiError(NvStatus status, const char* functionName)
{
    NvShortString text = {};
    NvAPI_GetErrorMessage(status, text);
    text[kShortStringSize - 1] = '\0';
    fprintf(stderr, "NVAPI ERROR: %s: %s\n", functionName, text);
}

// Makes no driver call. GpuCount is 0 until Initialize runs, so Handle gives null and the methods
// that depend on it return early. An edition other than kEdition2 is taken as kEdition3.
NvGpuDevice::NvGpuDevice(int edition)
    : LastStatus(NVAPI_OK), StatusText{}, CurrentIndex(0), GpuCount(0), DisplayCount(0),
      DisplayHandles{}, GpuHandles{}, VendorId(0), DeviceId(0), SubVendorId(0), SubDeviceId(0),
      CoolerSettings{}, FanCoolersInfo{}, FanCoolersStatus{}, ClockInfo{}, LastTemperature(0),
      FanLevel(0), PstateToRead(kCurrentPstate), Edition(edition == kEdition2 ? kEdition2 : kEdition3)
{
}

// Turns a caller's GPU number into a driver handle; -1 stands for CurrentIndex. Numbers outside 0
// to GpuCount - 1 give null, which callers test before they touch the driver. Before Initialize
// even -1 gives null, because CurrentIndex 0 is not below GpuCount 0.
NvPhysicalGpuHandle NvGpuDevice::Handle(int gpu) const
{
    int index = gpu == -1 ? CurrentIndex : gpu;
    if (index < 0 || index >= GpuCount)
        return nullptr;
    return GpuHandles[index];
}

// Leaves StatusText as it was, so after this the text can belong to an earlier call than
// LastStatus does.
void NvGpuDevice::Record(NvStatus status)
{
    LastStatus = status;
}

void NvGpuDevice::RecordWithText(NvStatus status)
{
    LastStatus = status;
    // Cleared first so that the text of an earlier status cannot remain if the message call writes
    // nothing.
    memset(StatusText, 0, sizeof(StatusText));
    NvAPI_GetErrorMessage(status, StatusText);
    StatusText[sizeof(StatusText) - 1] = '\0';
}

// Returns 0 on success, 1 when NVAPI does not initialize and 2 when the ordinary GPU enumeration
// fails. TCC cards take the first places in the handle table and the other cards follow, so GPU
// numbers used elsewhere depend on this order.
int NvGpuDevice::Initialize()
{
    // Comes before the first NVAPI call, which needs the library loaded.
    LoadNvApi();
    RecordWithText(NvAPI_Initialize());
    if (LastStatus != NVAPI_OK)
        return 1;

    NvPhysicalGpuHandle found[kMaxPhysicalGpus] = {};
    NvU32 count = 0;
    int tcc = 0;
    // A failure here is not recorded and does not stop start-up: tcc stays 0 and the table starts
    // with the ordinary cards.
    if (NvAPI_EnumTCCPhysicalGPUs(found, &count) == NVAPI_OK)
        tcc = AppendReversed(GpuHandles, 0, found, count);

    // The array is used for both enumerations, so the TCC handles are wiped before the second one.
    memset(found, 0, sizeof(found));
    count = 0;
    NvStatus status = NvAPI_EnumPhysicalGPUs(found, &count);
    // Passing tcc as the used count puts these cards behind the TCC ones, and AppendReversed cuts
    // them to the room left, so the sum stays within kMaxGpus.
    int other = status == NVAPI_OK ? AppendReversed(GpuHandles, tcc, found, count) : 0;
    GpuCount = tcc + other;
    // This is the text that remains in StatusText after a successful start; GetPciIds below
    // replaces LastStatus but not the text.
    RecordWithText(status);
    if (status != NVAPI_OK)
        return 2;

    DisplayCount = 0;
    // Display numbers are asked for from 0 upward until the driver refuses one or the table is
    // full, so the handles lie without gaps and DisplayCount is the number stored.
    while (DisplayCount < kMaxDisplays) {
        NvDisplayHandle display = nullptr;
        if (NvAPI_EnumNvidiaDisplayHandle(static_cast<NvU32>(DisplayCount), &display) != NVAPI_OK)
            break;
        DisplayHandles[DisplayCount++] = display;
    }

    // The ids stay 0 when they cannot be read; start-up goes on.
    GetPciIds(CurrentIndex, &VendorId, &DeviceId, &SubVendorId, &SubDeviceId);
    return 0;
}

// The outputs are written only on success. Each id is half of a 32-bit word: a subSystemId of
// 0x12345678 gives subVendor 0x5678 and subDevice 0x1234. The vendor comes from the low half of
// the internal id, the device from the low half of the external id.
int NvGpuDevice::GetPciIds(int gpu, uint16_t* vendor, uint16_t* device, uint16_t* subVendor, uint16_t* subDevice)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvU32 internalId = 0, subSystemId = 0, revisionId = 0, externalId = 0;
    Record(NvAPI_GPU_GetPCIIdentifiers(handle, &internalId, &subSystemId, &revisionId, &externalId));
    if (LastStatus != NVAPI_OK)
        return 1;
    *vendor = static_cast<uint16_t>(internalId & 0xFFFF);
    *device = static_cast<uint16_t>(externalId & 0xFFFF);
    *subVendor = static_cast<uint16_t>(subSystemId & 0xFFFF);
    *subDevice = static_cast<uint16_t>(subSystemId >> 16);
    return 0;
}

// Rounds to the nearest megabyte: 1535 KB gives (1535 + 512) / 1024 = 1 and 1536 KB gives 2. An
// unknown GPU leaves sizeMb untouched, while a driver failure leaves it at 0.
int NvGpuDevice::GetMemorySizeMB(int gpu, uint32_t* sizeMb)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvU32 sizeKb = 0;
    *sizeMb = 0;
    Record(NvAPI_GPU_GetPhysicalFrameBufferSize(handle, &sizeKb));
    if (LastStatus != NVAPI_OK)
        return 1;
    // Half up, in 64 bits so that the largest KB values do not wrap.
    *sizeMb = static_cast<uint32_t>((static_cast<uint64_t>(sizeKb) + 512) / 1024);
    return 0;
}

// Shared body of the two name getters: interfaceId chooses the driver query and names is the table
// its answer indexes. An id other than the memory-type one selects the maker query, so the id and
// the table have to be passed as a matching pair.
int NvGpuDevice::MemoryName(int gpu, uint32_t interfaceId, const char16_t* const* names, uint32_t count,
                            std::u16string& text)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvU32 value = 0;
    NvStatus status = interfaceId == static_cast<uint32_t>(InterfaceId::NvPriv_GPU_GetMemoryType)
                          ? NvPriv_GPU_GetMemoryType(handle, &value)
                          : NvPriv_GPU_GetMemoryMaker(handle, &value);
    Record(status);
    if (status != NVAPI_OK)
        return 1;
    // A number beyond the table leaves text as the caller passed it, and the call still returns 0,
    // so text needs a sensible value beforehand.
    if (value < count)
        text = names[value];
    return 0;
}

int NvGpuDevice::GetMemoryTypeName(int gpu, std::u16string& text)
{
    return MemoryName(gpu, static_cast<uint32_t>(InterfaceId::NvPriv_GPU_GetMemoryType), kMemoryTypes,
                      CountOf(kMemoryTypes), text);
}

int NvGpuDevice::GetMemoryMakerName(int gpu, std::u16string& text)
{
    return MemoryName(gpu, static_cast<uint32_t>(InterfaceId::NvPriv_GPU_GetMemoryMaker), kMemoryMakers,
                      CountOf(kMemoryMakers), text);
}

namespace {

// The fields every version of the I2C record carries (port 1, DDC,
// 100 kHz); version 2 adds the speed code, version 3 the port.
template <typename Info>
void FillI2c(Info& info, NvU32 version, NvU8 device, NvU8* reg, NvU32 regSize, NvU8* data, NvU32 size)
{
    // Clears the whole record, so fields not set below go to the driver as 0.
    info = {};
    info.version = version;
    info.displayMask = 1;
    info.isDdcPort = 1;
    info.deviceAddress = device;
    // The record keeps pointers to the register bytes and the data, not copies, so both buffers
    // must outlive the driver call.
    info.registerAddress = reg;
    info.registerAddressSize = regSize;
    info.data = data;
    info.dataSize = size;
    // The old speed field is marked as unused; the real speed goes into speedCode where the layout
    // has one.
    info.speed = kI2cSpeedDeprecated;
    // The test is made at compile time because the version-1 type lacks this member and an
    // ordinary if would not compile for it.
    if constexpr (!std::is_same_v<Info, NvI2cInfoV1>)
        info.speedCode = NVI2C_SPEED_100KHZ;
    if constexpr (std::is_same_v<Info, NvI2cInfoV3>) {
        info.portId = 1;
        info.portIdSet = 1;
    }
}

} // namespace

// Sends the transfer once in the version-3 layout with the device and register the caller names,
// unlike I2cTransferFallback, which tries older layouts and uses a fixed device.
int NvGpuDevice::I2cTransferOnce(int gpu, const I2cTransfer& transfer, bool write)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    // The record points at four register bytes; a larger count would send
    // bytes that are not ours.
    if (!handle || transfer.RegisterAddressSize > 4)
        return 1;
    // The register address goes out low byte first: 0x1234 with a size of 2 uses the bytes 0x34
    // and 0x12.
    NvU8 reg[4] = {
        static_cast<NvU8>(transfer.RegisterAddress), static_cast<NvU8>(transfer.RegisterAddress >> 8),
        static_cast<NvU8>(transfer.RegisterAddress >> 16), static_cast<NvU8>(transfer.RegisterAddress >> 24),
    };
    NvI2cInfoV3 info;
    FillI2c(info, kI2cInfoVer3, static_cast<NvU8>(transfer.DeviceAddress), reg, transfer.RegisterAddressSize,
            transfer.Data, transfer.DataSize);
    Record(write ? NvAPI_I2CWrite(handle, &info) : NvAPI_I2CRead(handle, &info));
    return LastStatus == NVAPI_OK ? 0 : 1;
}

int NvGpuDevice::I2cRead(int gpu, I2cTransfer transfer)
{
    return I2cTransferOnce(gpu, transfer, false);
}

int NvGpuDevice::I2cWrite(int gpu, I2cTransfer transfer)
{
    return I2cTransferOnce(gpu, transfer, true);
}

// Tries the layouts 3, 2 and 1 until one succeeds, for the fixed device kEdition2I2cDevice and a
// one-byte register. Any failure leads to the next layout, not just a refused version, so one
// write can reach the driver up to three times. After a total failure LastStatus is that of
// version 1.
int NvGpuDevice::I2cTransferFallback(int gpu, uint8_t reg, uint8_t* data, uint32_t size, bool write)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    // Lives outside the lambda because each record points at it during the driver call.
    NvU8 regByte = reg;
    // The auto parameter lets one body serve three different record types; FillI2c is instantiated
    // for the type passed.
    auto send = [&](auto& info, NvU32 version) {
        FillI2c(info, version, kEdition2I2cDevice, &regByte, 1, data, size);
        Record(write ? NvAPI_I2CWrite(handle, &info) : NvAPI_I2CRead(handle, &info));
        return LastStatus == NVAPI_OK;
    };
    NvI2cInfoV3 v3;
    if (send(v3, kI2cInfoVer3))
        return 0;
    NvI2cInfoV2 v2;
    if (send(v2, kI2cInfoVer2))
        return 0;
    NvI2cInfoV1 v1;
    return send(v1, kI2cInfoVer1) ? 0 : 1;
}

// Reads from register 0; this overload offers no choice of register.
int NvGpuDevice::I2cRead(int gpu, uint8_t* data, uint32_t size)
{
    return I2cTransferFallback(gpu, 0, data, size, false);
}

int NvGpuDevice::I2cWrite(int gpu, uint8_t reg, const uint8_t* data, uint32_t size)
{
    // A write only reads the buffer.
    return I2cTransferFallback(gpu, reg, const_cast<uint8_t*>(data), size, true);
}

// ---- clocks, P-states 2.0, VF points and voltage ----

namespace {

// Counts come from the driver; the tables they index are fixed.
template <typename T>
NvU32 Bounded(T count, int table)
{
    // Both sides are compared as unsigned, so a negative count would look huge and be cut to the
    // table: 40 entries against a table of 16 give 16.
    return static_cast<NvU32>(count) < static_cast<NvU32>(table) ? static_cast<NvU32>(count)
                                                                 : static_cast<NvU32>(table);
}

// NVAPI tells a record's layout and size from its version word, so the version is written after
// the clearing. Calling this again on a record discards everything filled in before, and callers
// that retry with another version must set their fields anew.
template <typename Record>
void Zero(Record& record, NvU32 version)
{
    memset(&record, 0, sizeof record);
    record.version = version;
}

// Newest first, because the readers stop at the first version the driver accepts.
const NvU32 kPstates20Versions[] = {kPstates20Ver3, kPstates20Ver2, kPstates20Ver1};
const NvU32 kClockVersions[] = {kClockFrequenciesVer3, kClockFrequenciesVer2, kClockFrequenciesVer1};

void CopyDelta(const NvDelta& d, int32_t& value, int32_t& min, int32_t& max)
{
    value = d.value;
    min = d.min;
    max = d.max;
}

// Where one clock domain's entry lands in PstateClockInfo; null: not kept.
struct ClockFields {
    // The four pointers on this line go together: a null offset means none of them is used. A null
    // voltageMin likewise covers voltageMax, and singleCopy may be null on its own. single,
    // rangeMin and rangeMax are written without a test and must point somewhere.
    int32_t *offset, *offsetMin, *offsetMax, *editable;
    int32_t *single, *singleCopy, *rangeMin, *rangeMax, *voltageMin, *voltageMax;
};

// Writes one domain's entry through the pointers in to. A fixed clock fills single and a range
// fills rangeMin and rangeMax; the fields of the other kind keep the values they had.
void CopyClock(const NvPstateClock& clock, const ClockFields& to)
{
    if (to.offset) {
        CopyDelta(clock.freqDeltaKhz, *to.offset, *to.offsetMin, *to.offsetMax);
        *to.editable = clock.editable & 1;
    }
    int32_t lo = static_cast<int32_t>(clock.singleOrMinKhz);
    // A fixed clock has one frequency, so the maximum and the voltages of the entry are not looked
    // at.
    if (clock.typeId == kClockTypeSingle) {
        *to.single = lo;
        if (to.singleCopy)
            *to.singleCopy = lo;
        return;
    }
    *to.rangeMin = lo;
    *to.rangeMax = static_cast<int32_t>(clock.maxKhz);
    // The range voltages are taken only when they refer to the core rail; otherwise the old values
    // stay.
    if (to.voltageMin && clock.voltageDomain == kVoltageCore) {
        *to.voltageMin = static_cast<int32_t>(clock.minVoltageUv);
        *to.voltageMax = static_cast<int32_t>(clock.maxVoltageUv);
    }
}

void CopyPstateClocks(NvU32 numClocks, const NvPstateEntry& p, PstateClockInfo& i)
{
    // The initializers follow the declaration order of ClockFields, so a pointer moved here or
    // there sends a value to the wrong field without a compile error.
    const ClockFields graphics = {&i.GraphicsOffset, &i.GraphicsOffsetMin, &i.GraphicsOffsetMax,
                                  &i.GraphicsOffsetEditable, &i.GraphicsClock, nullptr, &i.GraphicsRangeMin,
                                  &i.GraphicsRangeMax, &i.GraphicsRangeMinVoltage, &i.GraphicsRangeMaxVoltage};
    const ClockFields memory = {&i.MemoryOffset, &i.MemoryOffsetMin, &i.MemoryOffsetMax, &i.MemoryOffsetEditable,
                                &i.MemoryClock, &i.MemorySingleClock, &i.MemoryRangeMin, &i.MemoryRangeMax,
                                &i.MemoryRangeMinVoltage, &i.MemoryRangeMaxVoltage};
    // The processor clock has no offset and no range voltages.
    const ClockFields processor = {nullptr, nullptr, nullptr, nullptr, &i.ProcessorClock, nullptr,
                                   &i.ProcessorRangeMin, &i.ProcessorRangeMax, nullptr, nullptr};
    // Entries are matched by domain id, not by position, and domains other than these three are
    // skipped. If a domain appears twice, the later entry wins.
    for (NvU32 c = 0; c < numClocks; ++c) {
        const NvPstateClock& clock = p.clocks[c];
        if (clock.domainId == kClockGraphics)
            CopyClock(clock, graphics);
        else if (clock.domainId == kClockMemory)
            CopyClock(clock, memory);
        else if (clock.domainId == kClockProcessor)
            CopyClock(clock, processor);
    }
}

} // namespace

// Reads the P-states record and copies the clocks and voltages of one P-state into info; fields
// for which the record has no entry keep their values. It returns 0 on each path, so once a handle
// is found LastStatus tells whether the record was read.
int NvGpuDevice::GetPstateClockInfo(int pstate, PstateClockInfo* info, int gpu)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 0;
    NvU32 current = 0;
    // If the current P-state cannot be read, PstateToRead keeps the number from an earlier call.
    // An explicit pstate argument overrides both.
    if (NvAPI_GPU_GetCurrentPstate(handle, &current) == NVAPI_OK)
        PstateToRead = static_cast<int>(current);
    if (pstate != kCurrentPstate)
        PstateToRead = pstate;

    // Held on the heap: 7 KB is much for the user-interface thread's stack.
    auto record = std::make_unique<NvPstates20>();
    bool withOverVoltage = false;
    // The record is zeroed for each attempt, so nothing from a refused version remains when an
    // older one is accepted.
    for (NvU32 version : kPstates20Versions) {
        Zero(*record, version);
        Record(NvAPI_GPU_GetPstates20(handle, record.get()));
        if (LastStatus == NVAPI_OK) {
            withOverVoltage = version != kPstates20Ver1;
            break;
        }
    }
    const NvPstates20& r = *record;
    if (LastStatus != NVAPI_OK)
        return 0;

    NvU32 numPstates = Bounded(r.numPstates, kMaxPstates);
    NvU32 numClocks = Bounded(r.numClocks, kMaxPstateClocks);
    NvU32 numVoltages = Bounded(r.numBaseVoltages, kMaxPstateBaseVoltages);
    // A version-1 record ends before the over-voltage block.
    NvU32 numOver = withOverVoltage ? Bounded(r.numOverVoltages, kMaxOverVoltages) : 0;
    for (NvU32 i = 0; i < numPstates; ++i) {
        const NvPstateEntry& p = r.pstates[i];
        // Matched by P-state id, since the position in the table need not equal the id.
        if (static_cast<int>(p.pstateId) == PstateToRead) {
            CopyPstateClocks(numClocks, p, *info);
            for (NvU32 v = 0; v < numVoltages; ++v) {
                const NvPstateVoltage& volt = p.baseVoltages[v];
                // Only the core rail's base voltage is kept in info.
                if (volt.domainId != kVoltageCore)
                    continue;
                CopyDelta(volt.voltDeltaUv, info->BaseVoltageOffset, info->BaseVoltageOffsetMin,
                          info->BaseVoltageOffsetMax);
                info->BaseVoltageEditable = volt.editable & 1;
            }
        }
        // Over-voltage entries belong to the whole record and not to one P-state, so they are
        // copied without regard to the id. Of several editable entries the last one stays.
        for (NvU32 o = 0; o < numOver; ++o)
            if (r.overVoltages[o].editable & 1)
                CopyDelta(r.overVoltages[o].voltDeltaUv, info->OverVoltage, info->OverVoltageMin,
                          info->OverVoltageMax);
    }
    return 0;
}

// Sends graphics offset, memory offset and core voltage offset together for P-state 0. An offset
// the caller left at 0 is therefore sent as 0, so to change one of them the other two should hold
// their present values. The outcome is only returned; LastStatus does not change.
int NvGpuDevice::SetClockOffsets(int gpu, PstateClockInfo info)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    auto record = std::make_unique<NvPstates20>();
    Zero(*record, kPstates20Ver1);
    NvPstates20& r = *record;
    // The counts must match the entries filled below: one P-state with two clocks and one base
    // voltage.
    r.numPstates = 1;
    r.numClocks = 2;
    r.numBaseVoltages = 1;
    NvPstateEntry& p0 = r.pstates[0];
    p0.pstateId = 0;
    p0.clocks[0].domainId = kClockGraphics;
    p0.clocks[0].freqDeltaKhz.value = info.GraphicsOffset;
    p0.clocks[1].domainId = kClockMemory;
    p0.clocks[1].freqDeltaKhz.value = info.MemoryOffset;
    p0.baseVoltages[0].domainId = kVoltageCore;
    p0.baseVoltages[0].voltDeltaUv.value = info.BaseVoltageOffset;
    return NvAPI_GPU_SetPstates20(handle, &r) == NVAPI_OK ? 0 : 1;
}

// Sends a core over-voltage on its own: numPstates stays 0, so no clock offsets go along. The
// value is passed on without a range check.
int NvGpuDevice::SetOverVoltage(int gpu, PstateClockInfo info)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    auto record = std::make_unique<NvPstates20>();
    // The over-voltage block lies beyond the version-1 record: a driver that
    // takes only version 1 would accept a set that changes nothing.
    for (NvU32 version : {kPstates20Ver3, kPstates20Ver2}) {
        // Clears the previous attempt, so the over-voltage fields are filled again for each
        // version.
        Zero(*record, version);
        record->numOverVoltages = 1;
        record->overVoltages[0].domainId = kVoltageCore;
        record->overVoltages[0].voltDeltaUv.value = info.OverVoltage;
        if (NvAPI_GPU_SetPstates20(handle, record.get()) == NVAPI_OK)
            return 0;
    }
    return 1;
}

namespace {

// The all-clock-frequencies record of one clock type, versions 3, 2, 1.
bool ReadClocks(NvPhysicalGpuHandle handle, NvU32 type, int32_t& graphics, int32_t& memory, int32_t& processor)
{
    NvClockFrequencies r;
    for (NvU32 version : kClockVersions) {
        Zero(r, version);
        // The clock type is an input to the query and has to be set again after each clearing.
        r.clockType = type;
        if (NvAPI_GPU_GetAllClockFrequencies(handle, &r) == NVAPI_OK) {
            // The domain id is itself the index into this table, unlike the P-states record, where
            // entries are searched by id. The outputs are written only after a successful call.
            graphics = static_cast<int32_t>(r.domains[kClockGraphics].frequencyKhz);
            memory = static_cast<int32_t>(r.domains[kClockMemory].frequencyKhz);
            processor = static_cast<int32_t>(r.domains[kClockProcessor].frequencyKhz);
            return true;
        }
    }
    return false;
}

} // namespace

// Fills the same GraphicsClock, MemoryClock and ProcessorClock that GetPstateClockInfo writes for
// fixed clocks, so with one shared info the later call decides what they hold.
int NvGpuDevice::GetCurrentClocks(int gpu, PstateClockInfo* info)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    return ReadClocks(handle, kClockCurrent, info->GraphicsClock, info->MemoryClock, info->ProcessorClock) ? 0 : 1;
}

int NvGpuDevice::GetBaseBoostClocks(int gpu, PstateClockInfo* info)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    // Zeroed first, so a clock that cannot be read shows as 0 and not as an older value.
    info->GraphicsBaseClock = info->MemoryBaseClock = info->ProcessorBaseClock = 0;
    info->GraphicsBoostClock = info->MemoryBoostClock = info->ProcessorBoostClock = 0;
    // The result of the base read is not returned: a failure shows only as base clocks of 0, and
    // the return value speaks for the boost read alone.
    ReadClocks(handle, kClockBase, info->GraphicsBaseClock, info->MemoryBaseClock, info->ProcessorBaseClock);
    return ReadClocks(handle, kClockBoost, info->GraphicsBoostClock, info->MemoryBoostClock,
                      info->ProcessorBoostClock)
               ? 0
               : 1;
}

// Reads the voltage through the voltage-domains query; GetCoreVoltageRails fills the same field
// through the volt-rails query.
int NvGpuDevice::GetCoreVoltage(int gpu, PstateClockInfo* info)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvVoltageDomainsStatus r;
    Zero(r, kVoltageDomainsStatusVer1);
    if (NvPriv_GPU_GetVoltageDomainsStatus(handle, &r) != NVAPI_OK)
        return 1;
    // The last reported entry is the one used. With no entries CoreVoltage keeps its old value and
    // the call still returns 0.
    NvU32 count = Bounded(r.count, kMaxVoltageDomains);
    if (count > 0)
        info->CoreVoltage = static_cast<int32_t>(r.entries[count - 1].voltageUv);
    return 0;
}

int NvGpuDevice::GetCoreVoltageRails(int gpu, PstateClockInfo* info)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvVoltRailsStatus r;
    Zero(r, kVoltRailsStatusVer1);
    if (NvPriv_GPU_GetVoltRailsStatus(handle, &r) != NVAPI_OK)
        return 1;
    info->CoreVoltage = static_cast<int32_t>(r.coreVoltageUv);
    return 0;
}

// First step of the VF methods, always for the current GPU. Both records are zeroed before the
// handle is tested, so the caller has defined contents even on failure. False means at least one
// table was not read, and then neither should be used.
bool NvGpuDevice::ReadVfTables(NvClkDomainsInfo& domains, NvVfPointsInfo& points)
{
    NvPhysicalGpuHandle handle = Handle(-1);
    Zero(domains, kClkDomainsInfoVer1);
    Zero(points, kVfPointsInfoVer1);
    if (!handle)
        return false;
    Record(NvAPI_GPU_ClockClientClkDomainsGetInfo(handle, &domains));
    if (LastStatus != NVAPI_OK)
        return false;
    Record(NvAPI_GPU_ClockClientClkVfPointsGetInfo(handle, &points));
    return LastStatus == NVAPI_OK;
}

// Takes entries 0 and 1 by position, without looking at their domain ids. On failure info stays
// untouched, which SetVfRangeOffsets relies on.
void NvGpuDevice::GetVfClockRanges(PstateClockInfo* info)
{
    NvClkDomainsInfo domains;
    auto points = std::make_unique<NvVfPointsInfo>();
    if (!ReadVfTables(domains, *points))
        return;
    const NvClkDomainEntry& d0 = domains.entries[0];
    const NvClkDomainEntry& d1 = domains.entries[1];
    info->VfOffsetMax0 = d0.offsetMaxKhz;
    info->VfOffsetMin0 = d0.offsetMinKhz;
    info->VfFirstIndex0 = d0.firstVfIndex;
    info->VfLastIndex0 = d0.lastVfIndex;
    info->VfOffsetMax1 = d1.offsetMaxKhz;
    info->VfOffsetMin1 = d1.offsetMinKhz;
    info->VfFirstIndex1 = d1.firstVfIndex;
    info->VfLastIndex1 = d1.lastVfIndex;
}

// Finds one offset for graphics and one for memory: in each domain's index range it takes the
// first point whose first field is 0 and uses that point's offset for the whole domain. If no
// point qualifies, info keeps its value.
int NvGpuDevice::GetVfClockOffsets(PstateClockInfo* info)
{
    NvClkDomainsInfo domains;
    auto points = std::make_unique<NvVfPointsInfo>();
    if (!ReadVfTables(domains, *points))
        return 1;
    auto control = std::make_unique<NvVfPointsControl>();
    Zero(*control, VfControlVersion());
    // The mask names the points wanted, so the card's own mask from the info table is handed on.
    memcpy(control->mask, points->mask, sizeof control->mask);
    Record(NvAPI_GPU_ClockClientClkVfPointsGetControl(Handle(-1), control.get()));
    // Offsets of a zeroed record are not the card's offsets.
    if (LastStatus != NVAPI_OK)
        return 1;

    for (int i = 0; i < kMaxClockDomains; ++i) {
        const NvClkDomainEntry& d = domains.entries[i];
        // Passes over domains the card does not report in the mask and those with a non-zero kind.
        if (!((domains.mask >> i) & 1) || d.kind != 0)
            continue;
        if (d.domainId != kClockGraphics && d.domainId != kClockMemory)
            continue;
        // VF indexes are bytes; the control record holds points 0 to 254.
        unsigned last = d.lastVfIndex < kMaxVfPoints ? d.lastVfIndex : kMaxVfPoints - 1;
        // A range ending at index 255 is cut to 254, so the index stays inside the points array.
        for (unsigned point = d.firstVfIndex; point <= last; ++point) {
            if (control->points[point].first != 0)
                continue;
            (d.domainId == kClockGraphics ? info->GraphicsOffset : info->MemoryOffset) =
                control->points[point].freqOffsetKhz;
            break;
        }
    }
    return 0;
}

// Returns 1 for success and 0 for failure, the reverse of most methods here. It reads the point's
// control entry, changes the offset and writes it back, so the other fields of the entry return as
// the driver gave them. A point out of range is refused before the driver is called.
int NvGpuDevice::SetVfPointOffset(int point, int offsetKhz)
{
    if (point < 0 || point >= kMaxVfPoints)
        return 0;
    NvClkDomainsInfo domains;
    auto points = std::make_unique<NvVfPointsInfo>();
    if (!ReadVfTables(domains, *points))
        return 0;
    auto control = std::make_unique<NvVfPointsControl>();
    Zero(*control, VfControlVersion());
    // With one bit set, both the read and the write below concern this point alone.
    SetVfMaskBit(control->mask, static_cast<unsigned>(point));
    Record(NvAPI_GPU_ClockClientClkVfPointsGetControl(Handle(-1), control.get()));
    if (LastStatus != NVAPI_OK)
        return 0;
    control->points[point].freqOffsetKhz = offsetKhz;
    Record(NvAPI_GPU_ClockClientClkVfPointsSetControl(Handle(-1), control.get()));
    return LastStatus == NVAPI_OK ? 1 : 0;
}

// Applies one offset to each point of the two ranges of the current GPU: the graphics offset to
// range 0, the memory offset to range 1. Each point costs four driver calls in SetVfPointOffset. A
// point that fails does not stop the rest, and no result is returned.
void NvGpuDevice::SetVfRangeOffsets(PstateClockInfo info)
{
    // Empty ranges unless the card's are read: the caller's indexes are not
    // the card's.
    PstateClockInfo ranges = info;
    // First 1 and last 0 make each loop below run zero times if the ranges cannot be read.
    ranges.VfFirstIndex0 = ranges.VfFirstIndex1 = 1;
    ranges.VfLastIndex0 = ranges.VfLastIndex1 = 0;
    GetVfClockRanges(&ranges);
    // The counter is an int because indexes are bytes: a byte counter would wrap from 255 to 0 and
    // never pass a last index of 255.
    for (int point = ranges.VfFirstIndex0; point <= ranges.VfLastIndex0; ++point)
        SetVfPointOffset(point, info.GraphicsOffset);
    for (int point = ranges.VfFirstIndex1; point <= ranges.VfLastIndex1; ++point)
        SetVfPointOffset(point, info.MemoryOffset);
}

// The readers and the writer of the control record all take the version from here, so an entry is
// written back in the layout it was read in.
NvU32 NvGpuDevice::VfControlVersion() const
{
    return Edition == kEdition2 ? kVfPointsControlVer1 : kVfPointsControlVer2;
}

// Leaves percent untouched on failure, so the caller should set it beforehand. It asks the current
// GPU, while SetVoltageBoost takes a GPU number.
void NvGpuDevice::GetVoltageBoost(uint8_t* percent)
{
    NvPhysicalGpuHandle handle = Handle(-1);
    if (!handle)
        return;
    NvVoltRailsControl r;
    Zero(r, kVoltRailsControlVer1);
    Record(NvPriv_GPU_GetVoltRailsControl(handle, &r));
    if (LastStatus == NVAPI_OK)
        *percent = static_cast<uint8_t>(r.boostPercent);
}

int NvGpuDevice::SetVoltageBoost(int gpu, uint8_t percent)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvVoltRailsControl r;
    Zero(r, kVoltRailsControlVer1);
    r.boostPercent = percent;
    Record(NvAPI_GPU_ClientVoltRailsSetControl(handle, &r));
    return LastStatus == NVAPI_OK ? 0 : 1;
}

// ---- thermal, coolers, fans ----

namespace {

void PrintCurrentState(const char* text)
{
    printf("Get current state  %s\n", text);
}

} // namespace

// Gives the reading of sensor 0. A refused version 2 prints a line and sets both temperatures to 0
// before version 1 is tried, so a printed message does not mean that the call failed. An unknown
// GPU leaves the caller's value unchanged.
int NvGpuDevice::GetTemperature(int* temperature, int gpu)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    for (NvU32 version : {kThermalSettingsVer2, kThermalSettingsVer1}) {
        NvThermalSettings r;
        Zero(r, version);
        RecordWithText(NvAPI_GPU_GetThermalSettings(handle, kThermalTargetAll, &r));
        if (LastStatus == NVAPI_OK) {
            *temperature = LastTemperature = r.sensors[0].currentTemp;
            return 0;
        }
        *temperature = LastTemperature = 0;
        PrintCurrentState(StatusText);
    }
    return 1;
}

// Fills the caller's raw buffer, which must be at least as large as the CoolerSettings member,
// since that many bytes are cleared. The layouts are tried in the order 4, 2, 1 and short 1.
int NvGpuDevice::GetCoolerSettings(uint8_t* record, int gpu)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    const NvU32 versions[] = {kCoolerSettingsVer4, kCoolerSettingsVer2, kCoolerSettingsVer1,
                              kCoolerSettingsVer1Short};
    // Cooler 0's words lie at the same offsets in every layout.
    auto* head = reinterpret_cast<NvCoolerHead*>(record + offsetof(NvCoolerSettingsV4, coolers));
    for (NvU32 version : versions) {
        memset(record, 0, sizeof CoolerSettings);
        // The version word is the first field of each layout; it is copied as bytes because the
        // buffer has no record type.
        memcpy(record, &version, sizeof version);
        RecordWithText(NvPriv_GPU_GetCoolerSettings(handle, kCoolerTargetAll, record));
        if (LastStatus == NVAPI_OK)
            return 0;
        // After a failed attempt the buffer describes a level of 0 with a range of 0 to 100, so
        // after a total failure the caller still finds a usable range.
        head->currentLevel = 0;
        head->defaultMinLevel = 0;
        head->defaultMaxLevel = 100;
        PrintCurrentState(StatusText);
    }
    return 1;
}

// Reads into the shared CoolerSettings buffer. A return of 0 can be a real level or a failure; on
// failure the FanLevel member keeps the last known level.
int NvGpuDevice::GetFanLevel()
{
    if (GetCoolerSettings(CoolerSettings, -1) != 0)
        return 0;
    const auto* head = reinterpret_cast<const NvCoolerHead*>(CoolerSettings + offsetof(NvCoolerSettingsV4, coolers));
    FanLevel = static_cast<int>(head->currentLevel);
    return FanLevel;
}

// Tries the 20-entry record first and the 3-entry one if that fails. Level and policy are passed
// on without a range check. FanLevel follows the request only after the driver has accepted it.
int NvGpuDevice::SetCoolerLevel(int policy, int level, int gpu)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvCoolerLevels20 wide;
    Zero(wide, kCoolerLevelsVer1);
    wide.coolers[0].level = static_cast<NvU32>(level);
    wide.coolers[0].policy = static_cast<NvU32>(policy);
    RecordWithText(NvAPI_GPU_SetCoolerLevels(handle, kCoolerTargetAll, &wide));
    if (LastStatus != NVAPI_OK) {
        NvCoolerLevels3 narrow;
        Zero(narrow, kCoolerLevelsVer1Short);
        // The smaller record lists the level before the policy, and the values are taken from the
        // first attempt.
        narrow.coolers[0] = {wide.coolers[0].level, wide.coolers[0].policy};
        RecordWithText(NvAPI_GPU_SetCoolerLevels(handle, kCoolerTargetAll, &narrow));
        if (LastStatus != NVAPI_OK)
            return 1;
    }
    FanLevel = level;
    return 0;
}

// Returns 1 for success and 0 for failure, as RestoreFanCoolers and SetFanFlag do. The level is
// not limited here.
int NvGpuDevice::SetFanCoolersLevel(int gpu, int level, int cooler)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 0;
    NvFanCoolersControl r;
    Zero(r, kFanCoolersControlVer1);
    r.count = 1;
    r.entries[0].coolerId = static_cast<NvU32>(cooler);
    r.entries[0].level = static_cast<NvU32>(level);
    // A level of 0 sends controlMode 0; a positive level sends 1, so the mode follows from the
    // level and needs no argument of its own.
    r.entries[0].controlMode = level > 0 ? 1 : 0;
    Record(NvAPI_GPU_ClientFanCoolersSetControl(handle, &r));
    return LastStatus == NVAPI_OK ? 1 : 0;
}

int NvGpuDevice::RestoreFanCoolers(int gpu)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 0;
    NvFanCoolersControl r;
    Zero(r, kFanCoolersControlVer1);
    r.flags = 1;
    // The level and controlMode of both entries stay 0 from the clearing.
    r.count = 2;
    Record(NvAPI_GPU_ClientFanCoolersSetControl(handle, &r));
    return LastStatus == NVAPI_OK ? 1 : 0;
}

int NvGpuDevice::SetFanFlag(int fan, int flag)
{
    NvPhysicalGpuHandle handle = Handle(-1);
    if (!handle)
        return 0;
    NvFanControlMode r;
    Zero(r, kFanControlModeVer1);
    r.count = 1;
    r.entries[0].fan = static_cast<NvU8>(fan);
    // Only the lowest bit counts: flag 2 is sent as 0 and flag 3 as 1.
    r.entries[0].mode = static_cast<NvU32>(flag) & 1;
    Record(NvPriv_GPU_SetFanControlMode(handle, &r));
    return LastStatus == NVAPI_OK ? 1 : 0;
}

// ---- power and thermal policies, loads ----

namespace {

// The policy records of each edition: the same procedures run over both.
struct Edition3Policies {
    using PowerInfo = NvPowerPoliciesInfo;
    using PowerStatus = NvPowerPoliciesStatus;
    using ThermalInfo = NvThermalPoliciesInfo;
    using ThermalStatus = NvThermalPoliciesStatus;
    // Each version constant belongs to the record type of the same name above. Zero writes it into
    // that type, so a type and its constant have to be changed together.
    static constexpr NvU32 kPowerInfo = kPowerPoliciesInfoVer2;
    static constexpr NvU32 kPowerStatus = kPowerPoliciesStatusVer2;
    static constexpr NvU32 kThermalInfo = kThermalPoliciesInfoVer3;
    static constexpr NvU32 kThermalStatus = kThermalPoliciesStatusVer3;
};

// Uses the same member names as Edition3Policies, which is what lets one template body compile for
// both sets of records.
struct Edition2Policies {
    using PowerInfo = NvPowerPoliciesInfoV1;
    using PowerStatus = NvPowerPoliciesStatusV1;
    using ThermalInfo = NvThermalPoliciesInfoV2;
    using ThermalStatus = NvThermalPoliciesStatusV2;
    static constexpr NvU32 kPowerInfo = kPowerPoliciesInfoVer1;
    static constexpr NvU32 kPowerStatus = kPowerPoliciesStatusVer1;
    static constexpr NvU32 kThermalInfo = kThermalPoliciesInfoVer2;
    static constexpr NvU32 kThermalStatus = kThermalPoliciesStatusVer2;
};

// Success needs a good status and a non-zero valid field. ReadThermalInfo looks at the lowest bit
// alone, so a valid value of 2 would pass here and fail there.
template <typename P>
bool ReadPowerInfo(NvPhysicalGpuHandle handle, typename P::PowerInfo& info)
{
    Zero(info, P::kPowerInfo);
    return NvPriv_GPU_GetPowerPoliciesInfo(handle, &info) == NVAPI_OK && info.valid != 0;
}

template <typename P>
bool ReadThermalInfo(NvPhysicalGpuHandle handle, typename P::ThermalInfo& info)
{
    Zero(info, P::kThermalInfo);
    return NvPriv_GPU_GetThermalPoliciesInfo(handle, &info) == NVAPI_OK && (info.valid & 1);
}

// Index of the first entry of the GPU's thermal controller, or -1.
template <typename Info>
int GpuControllerEntry(const Info& info)
{
    NvU32 count = Bounded(info.count, kMaxPolicies);
    // Stops at the first match. The setters use the result only to learn whether the card has such
    // an entry before they send anything.
    for (NvU32 i = 0; i < count; ++i)
        if (info.entries[i].controller == kThermalControllerGpu)
            return static_cast<int>(i);
    return -1;
}

// The unnamed P argument carries no data and only selects the record types. The limits reach info
// before the status call, so they can be new even when the result is 1.
template <typename P>
int GetPowerLimitsOf(NvPhysicalGpuHandle handle, P, PstateClockInfo* info)
{
    typename P::PowerInfo policies;
    if (!ReadPowerInfo<P>(handle, policies))
        return 1;
    NvU32 count = Bounded(policies.count, kMaxPolicies);
    // Without an entry there is neither a limit nor a current value to give.
    if (count == 0)
        return 1;
    typename P::PowerStatus status;
    Zero(status, P::kPowerStatus);
    // The status record is also the question: its count and policy ids tell the driver which
    // entries to fill.
    status.count = count;
    // With several policies each pass overwrites the limits, so the last entry's remain, in
    // keeping with the last answered entry used for the current value.
    for (NvU32 i = 0; i < count; ++i) {
        info->PowerLimitMin = static_cast<int32_t>(policies.entries[i].minimum);
        info->PowerLimitDefault = static_cast<int32_t>(policies.entries[i].defaultValue);
        info->PowerLimitMax = static_cast<int32_t>(policies.entries[i].maximum);
        status.entries[i].policyId = policies.entries[i].policyId;
    }
    if (NvPriv_GPU_GetPowerPoliciesStatus(handle, &status) != NVAPI_OK)
        return 1;
    NvU32 answered = Bounded(status.count, kMaxPolicies);
    if (answered == 0)
        return 1;
    info->PowerLimit = static_cast<int32_t>(status.entries[answered - 1].target);
    return 0;
}

// Reads the policy table first and sends nothing if it is not valid. The target goes out as given,
// without a comparison with the minimum and maximum.
template <typename P>
int SetPowerLimitOf(NvPhysicalGpuHandle handle, P, const PstateClockInfo& info)
{
    typename P::PowerInfo policies;
    if (!ReadPowerInfo<P>(handle, policies))
        return 1;
    typename P::PowerStatus status;
    Zero(status, P::kPowerStatus);
    status.count = 1;
    status.entries[0].target = static_cast<NvU32>(info.PowerLimit);
    return NvAPI_GPU_ClientPowerPoliciesSetStatus(handle, &status) == NVAPI_OK ? 0 : 1;
}

template <typename P>
int GetThermalLimitsOf(NvPhysicalGpuHandle handle, P, PstateClockInfo* info)
{
    typename P::ThermalInfo policies;
    if (!ReadThermalInfo<P>(handle, policies))
        return 1;
    NvU32 count = Bounded(policies.count, kMaxPolicies);
    typename P::ThermalStatus status;
    Zero(status, P::kThermalStatus);
    status.count = count;
    for (NvU32 i = 0; i < count; ++i) {
        const auto& e = policies.entries[i];
        // The controllers are copied for all entries, because the status call below is asked about
        // each of them.
        status.entries[i].controller = e.controller;
        if (e.controller != kThermalControllerGpu)
            continue;
        // 1/256 degree, truncated toward zero.
        info->TempTargetMin = e.minimum / 256;
        // For example 21300 gives 83 and -300 gives -1.
        info->TempTargetDefault = e.defaultValue / 256;
        info->TempTargetMax = e.maximum / 256;
    }
    // A failure here leaves TempTarget as it was and the result is still 0, because the limits
    // above have been read.
    if (NvPriv_GPU_GetThermalPoliciesStatus(handle, &status) == NVAPI_OK) {
        NvU32 answered = Bounded(status.count, kMaxPolicies);
        for (NvU32 i = 0; i < answered; ++i)
            if (status.entries[i].controller == kThermalControllerGpu)
                info->TempTarget = status.entries[i].target / 256;
    }
    return 0;
}

template <typename P>
int SetThermalLimitOf(NvPhysicalGpuHandle handle, P, const PstateClockInfo& info)
{
    typename P::ThermalInfo policies;
    // Nothing is sent to a card whose table is not valid or has no entry for the GPU controller.
    if (!ReadThermalInfo<P>(handle, policies) || GpuControllerEntry(policies) < 0)
        return 1;
    typename P::ThermalStatus status;
    Zero(status, P::kThermalStatus);
    status.count = 1;
    status.entries[0].controller = kThermalControllerGpu;
    // The inverse of the division in GetThermalLimitsOf: 83 degrees are sent as 21248.
    status.entries[0].target = info.TempTarget * 256;
    return NvAPI_GPU_ClientThermalPoliciesSetStatus(handle, &status) == NVAPI_OK ? 0 : 1;
}

// Reads the present status first and changes a single bit, so the target and the other flags go
// back as they were read.
template <typename P>
int SetThermalPriorityOf(NvPhysicalGpuHandle handle, P, int flag)
{
    typename P::ThermalInfo policies;
    if (!ReadThermalInfo<P>(handle, policies) || GpuControllerEntry(policies) < 0)
        return 1;
    NvU32 count = Bounded(policies.count, kMaxPolicies);
    typename P::ThermalStatus status;
    Zero(status, P::kThermalStatus);
    status.count = count;
    for (NvU32 i = 0; i < count; ++i)
        status.entries[i].controller = policies.entries[i].controller;
    if (NvPriv_GPU_GetThermalPoliciesStatus(handle, &status) != NVAPI_OK)
        return 1;
    // Replaces bit 0 and keeps the rest: flags 5 with flag 0 become 4. This needs flag to be 0 or
    // 1, which SetThermalPriority checks; another value would set other bits.
    status.entries[0].flags = (status.entries[0].flags & ~1u) | static_cast<NvU32>(flag);
    // The record was filled for several entries; the count is reduced so that just the first is
    // sent.
    status.count = 1;
    status.entries[0].controller = kThermalControllerGpu;
    return NvAPI_GPU_ClientThermalPoliciesSetStatus(handle, &status) == NVAPI_OK ? 0 : 1;
}

// Runs a policy procedure with the records of the device's edition; 1
// without a GPU.
template <typename Procedure>
int WithPolicies(int edition, NvPhysicalGpuHandle handle, Procedure procedure)
{
    // The one handle check for the power and thermal methods, so the procedures can count on a
    // handle.
    if (!handle)
        return 1;
    // Both branches are compiled, each with its own record types, and the empty object passed
    // along selects them. The choice itself is made at run time from the edition.
    return edition == NvGpuDevice::kEdition2 ? procedure(handle, Edition2Policies{})
                                             : procedure(handle, Edition3Policies{});
}

} // namespace

// The lambda takes auto parameters so that WithPolicies can call it with the records of either
// edition. The same pattern serves the four methods below; their outcome is in the return value
// and not in LastStatus.
int NvGpuDevice::GetPowerLimits(PstateClockInfo* info, int gpu)
{
    return WithPolicies(Edition, Handle(gpu), [&](auto h, auto p) { return GetPowerLimitsOf(h, p, info); });
}

int NvGpuDevice::SetPowerLimit(int gpu, PstateClockInfo info)
{
    return WithPolicies(Edition, Handle(gpu), [&](auto h, auto p) { return SetPowerLimitOf(h, p, info); });
}

int NvGpuDevice::GetThermalLimits(PstateClockInfo* info, int gpu)
{
    return WithPolicies(Edition, Handle(gpu), [&](auto h, auto p) { return GetThermalLimitsOf(h, p, info); });
}

int NvGpuDevice::SetThermalLimit(int gpu, PstateClockInfo info)
{
    return WithPolicies(Edition, Handle(gpu), [&](auto h, auto p) { return SetThermalLimitOf(h, p, info); });
}

int NvGpuDevice::SetThermalPriority(int gpu, int flag)
{
    // Checked before the driver is asked, since the value is merged directly into the flags word.
    if (flag != 0 && flag != 1)
        return 1;
    return WithPolicies(Edition, Handle(gpu), [&](auto h, auto p) { return SetThermalPriorityOf(h, p, flag); });
}

// Succeeds if at least one of the two loads is present. A load the driver does not report keeps
// its old value in info, so 0 does not mean that both are fresh.
int NvGpuDevice::GetUtilization(int gpu, PstateClockInfo* info)
{
    NvPhysicalGpuHandle handle = Handle(gpu);
    if (!handle)
        return 1;
    NvDynamicPstatesInfo r;
    Zero(r, kDynamicPstatesInfoVer1);
    if (NvAPI_GPU_GetDynamicPstatesInfoEx(handle, &r) != NVAPI_OK)
        return 1;
    bool any = false;
    if (r.utilization[kUtilizationGpu].present & 1) {
        info->GpuLoad = static_cast<int32_t>(r.utilization[kUtilizationGpu].percentage);
        any = true;
    }
    if (r.utilization[kUtilizationFrameBuffer].present & 1) {
        info->MemoryControllerLoad = static_cast<int32_t>(r.utilization[kUtilizationFrameBuffer].percentage);
        any = true;
    }
    return any ? 0 : 1;
}

// ---- displays ----

int NvGpuDevice::GetConnectedDisplays(uint32_t* ids, int* count)
{
    // Enumerates the cards anew and does not use GpuHandles, so the displays come in the driver's
    // order. A failure here returns the NVAPI status, a later one returns -1, and count is set
    // only on success.
    NvPhysicalGpuHandle gpus[kMaxPhysicalGpus] = {};
    NvU32 gpuCount = 0;
    NvStatus status = NvAPI_EnumPhysicalGPUs(gpus, &gpuCount);
    if (status != NVAPI_OK)
        return status;
    int found = 0;
    for (NvU32 g = 0; g < Bounded(gpuCount, kMaxPhysicalGpus); ++g) {
        NvU32 n = 0;
        // With no buffer the driver reports just the number of displays, which gives the size for
        // the second call.
        if (NvAPI_GPU_GetConnectedDisplayIds(gpus[g], nullptr, &n, 0) != NVAPI_OK)
            return -1;
        if (n == 0)
            continue;
        std::vector<NvDisplayIds> records(n);
        for (auto& r : records) {
            memset(&r, 0, sizeof r);
            // Each record needs its version before the driver fills the array.
            r.version = kDisplayIdsVer3;
        }
        // Goes in as the room available and comes back as the number written.
        NvU32 filled = n;
        if (NvAPI_GPU_GetConnectedDisplayIds(gpus[g], records.data(), &filled, 0) != NVAPI_OK)
            return -1;
        // The first bound keeps the index inside the n records, the second keeps ids within the
        // kMaxDisplays entries the caller must provide.
        for (NvU32 i = 0; i < Bounded(filled, static_cast<int>(n)) && found < kMaxDisplays; ++i)
            ids[found++] = records[i].displayId;
    }
    *count = found;
    return 0;
}

// Reports the clock of the first connected display. The result is 0, an NVAPI status, or -1 when
// no display is connected.
int NvGpuDevice::GetPixelClock(PstateClockInfo* info)
{
    uint32_t ids[kMaxDisplays];
    int count = 0;
    int result = GetConnectedDisplays(ids, &count);
    if (result != 0)
        return result;
    if (count == 0)
        return -1;
    // Asks with the same size and rate as SetRefreshRate, so the clock read here belongs to the
    // timing that method starts from.
    NvTimingInput input;
    Zero(input, kTimingInputVer1);
    input.width = 1024;
    input.height = 999;
    input.refreshRate = 60.0f;
    NvTiming timing = {};
    NvStatus status = NvAPI_DISP_GetTiming(ids[0], &input, &timing);
    if (status != NVAPI_OK)
        return status;
    info->PixelClock = static_cast<int32_t>(timing.pixelClock);
    return 0;
}

int NvGpuDevice::ReadDisplayConfig(DisplayConfig& config)
{
    return config.Read();
}

namespace {

// What a custom display starts from before the display's own timing fills
// it: the mode NVAPI's timing query expects to be asked with.
constexpr NvU32 kQueryWidth = 1024, kQueryHeight = 999;
constexpr NvU32 kCustomDepth = 32, kCustomColorFormat = 21;
// The flags the refresh change is applied with.
constexpr NvU32 kRefreshConfigFlags = 0x0E;
constexpr DWORD kCustomDisplaySettleMs = 1000;

} // namespace

// Gives the first connected display a new pixel clock in units of 10 kHz. It takes the display's
// timing, derives the refresh rate from the clock, tries and saves the mode, then writes the same
// size and rate into the display configuration. The result is 0, an NVAPI status, or -1 when there
// is no display or no target.
int NvGpuDevice::SetRefreshRate(PstateClockInfo info)
{
    // Everything is checked before the display is touched.
    const int32_t pixelClock = info.PixelClock;
    if (pixelClock <= 0)
        return NVAPI_INVALID_ARGUMENT;
    uint32_t ids[kMaxDisplays];
    int count = 0;
    int result = GetConnectedDisplays(ids, &count);
    if (result != 0)
        return result;
    if (count == 0)
        return -1;

    NvCustomDisplay custom = {};
    custom.version = kCustomDisplayVer1;
    custom.width = kQueryWidth;
    custom.height = kQueryHeight;
    custom.depth = kCustomDepth;
    custom.colorFormat = kCustomColorFormat;
    custom.sourcePartition = {0.0f, 0.0f, 1.0f, 1.0f};
    custom.xRatio = custom.yRatio = 1.0f;
    NvTimingInput input;
    Zero(input, kTimingInputVer1);
    input.width = kQueryWidth;
    input.height = kQueryHeight;
    input.refreshRate = 60.0f;
    NvStatus status = NvAPI_DISP_GetTiming(ids[0], &input, &custom.timing);
    if (status != NVAPI_OK)
        return status;
    NvTiming& timing = custom.timing;
    // Widened before multiplying, so the product of the two totals cannot overflow. A total of 0
    // is refused next because it is the divisor below.
    const uint64_t frame = static_cast<uint64_t>(timing.hTotal) * timing.vTotal;
    if (frame == 0)
        return NVAPI_INVALID_ARGUMENT;
    // One unit is 10,000 Hz and the result is in thousandths, hence the factor 10,000,000. A clock
    // of 14850 with totals of 2200 by 1125 gives 148,500,000,000 / 2,475,000 = 60000, which is 60
    // Hz.
    const uint64_t refresh1K = static_cast<uint64_t>(pixelClock) * 10000000u / frame;
    // Thousandths of a hertz that round down to nothing, or hertz beyond the
    // record's field, are no refresh rate a display runs.
    if (refresh1K == 0 || refresh1K / 1000 > 0xFFFF)
        return NVAPI_INVALID_ARGUMENT;
    // The query size has served its purpose; the mode takes the visible size of the timing the
    // driver returned.
    custom.width = timing.hVisible;
    custom.height = timing.vVisible;
    timing.pixelClock = static_cast<NvU32>(pixelClock);
    timing.extension.refreshRate1K = static_cast<NvU32>(refresh1K);
    // Whole hertz, rounded down: 59940 thousandths are stored as 59, while refreshRate1K keeps the
    // exact value.
    timing.extension.refreshRate = static_cast<NvU16>(refresh1K / 1000);
    timing.extension.aspect = 0;
    timing.extension.repetition = 0;
    timing.extension.status = 0;
    memset(timing.extension.name, 0, sizeof timing.extension.name);

    {
        // Read only to learn whether a target exists before the display is changed. It is dropped
        // at the end of the block, because the configuration is read again after the change.
        DisplayConfig before;
        status = ReadDisplayConfig(before);
        if (status != NVAPI_OK)
            return status;
        if (!before.FirstTarget())
            return -1;
    }

    // Only the display the timing was read from gets the clock.
    status = NvAPI_DISP_TryCustomDisplay(ids, 1, &custom);
    if (status != NVAPI_OK)
        return status;
    // The last two arguments confine the saved mode to this output and this monitor.
    status = NvAPI_DISP_SaveCustomDisplay(ids, 1, 1, 1);
    if (status != NVAPI_OK)
        return status;
    // Gives the display time to take the new mode before the configuration is read again.
    Sleep(kCustomDisplaySettleMs);

    DisplayConfig after;
    status = ReadDisplayConfig(after);
    if (status != NVAPI_OK)
        return status;
    // Points into after, so it is valid only while after exists.
    NvDisplayConfigTargetDetails* target = after.FirstTarget();
    if (!target)
        return -1;
    // Size and rate are taken from the custom mode, so the configuration applied below agrees with
    // the timing just saved.
    after.sourceModes[0].width = custom.width;
    after.sourceModes[0].height = custom.height;
    target->refreshRate1K = timing.extension.refreshRate1K;
    // Applies the first path alone, and its status is the result of the whole method.
    return NvAPI_DISP_SetDisplayConfig(1, after.paths.data(), kRefreshConfigFlags);
}
