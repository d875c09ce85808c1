// Our own layouts of the NVAPI records behind the clock, voltage, cooling,
// policy and display calls. None holds a pointer, so each has the same size
// in our 64-bit build as in a 32-bit one; the sizes are checked below.
// Words nobody reads or sets are kept as reserved bytes and sent as zero.
#pragma once
#include "nvapi/NvApiTypes.h"

namespace nv {

// ---- P-states 2.0 ----

constexpr int kMaxPstates = 16;
constexpr int kMaxPstateClocks = 8;
constexpr int kMaxPstateBaseVoltages = 4;
constexpr int kMaxOverVoltages = 4;

enum : NvU32 { kClockGraphics = 0, kClockMemory = 4, kClockProcessor = 7 };
enum : NvU32 { kClockTypeSingle = 0, kClockTypeRange = 1 };
enum : NvU32 { kVoltageCore = 0 };

struct NvDelta {
    NvS32 value, min, max;
};

struct NvPstateClock {
    NvU32 domainId;
    NvU32 typeId;
    NvU32 editable; // bit 0
    NvDelta freqDeltaKhz;
    // Single: singleKhz; range: minKhz, maxKhz, voltage domain, its range.
    NvU32 singleOrMinKhz;
    NvU32 maxKhz;
    NvU32 voltageDomain;
    NvU32 minVoltageUv;
    NvU32 maxVoltageUv;
};

struct NvPstateVoltage {
    NvU32 domainId;
    NvU32 editable; // bit 0
    NvU32 voltageUv;
    NvDelta voltDeltaUv;
};

struct NvPstateEntry {
    NvU32 pstateId;
    NvU32 editable; // bit 0
    NvPstateClock clocks[kMaxPstateClocks];
    NvPstateVoltage baseVoltages[kMaxPstateBaseVoltages];
};

// Version 1 ends after the P-state table; versions 2 and 3 add the
// over-voltage block.
struct NvPstates20 {
    NvU32 version;
    NvU32 editable; // bit 0
    NvU32 numPstates;
    NvU32 numClocks;
    NvU32 numBaseVoltages;
    NvPstateEntry pstates[kMaxPstates];
    NvU32 numOverVoltages;
    NvPstateVoltage overVoltages[kMaxOverVoltages];
};
constexpr size_t kPstates20V1Size = offsetof(NvPstates20, numOverVoltages);
static_assert(kPstates20V1Size == 7316 && sizeof(NvPstates20) == 7416, "P-states 2.0 sizes");
constexpr NvU32 kPstates20Ver1 = MakeVersion(kPstates20V1Size, 1);
constexpr NvU32 kPstates20Ver2 = MakeVersion(sizeof(NvPstates20), 2);
constexpr NvU32 kPstates20Ver3 = MakeVersion(sizeof(NvPstates20), 3);

// ---- clocks ----

constexpr int kMaxClockDomains = 32;
enum : NvU32 { kClockCurrent = 0, kClockBase = 1, kClockBoost = 2 };

struct NvClockFrequencies {
    NvU32 version;
    NvU32 clockType; // low 4 bits
    struct {
        NvU32 present; // bit 0
        NvU32 frequencyKhz;
    } domains[kMaxClockDomains];
};
static_assert(sizeof(NvClockFrequencies) == 264, "clock frequencies size");
constexpr NvU32 kClockFrequenciesVer1 = MakeVersion(sizeof(NvClockFrequencies), 1);
constexpr NvU32 kClockFrequenciesVer2 = MakeVersion(sizeof(NvClockFrequencies), 2);
constexpr NvU32 kClockFrequenciesVer3 = MakeVersion(sizeof(NvClockFrequencies), 3);

// ---- voltage ----

constexpr int kMaxVoltageDomains = 16;

struct NvVoltageDomainsStatus {
    NvU32 version;
    NvU32 flags;
    NvU32 count;
    struct {
        NvU32 domainId;
        NvU32 voltageUv;
    } entries[kMaxVoltageDomains];
};
static_assert(sizeof(NvVoltageDomainsStatus) == 140, "voltage-domain status size");
constexpr NvU32 kVoltageDomainsStatusVer1 = MakeVersion(sizeof(NvVoltageDomainsStatus), 1);

struct NvVoltRailsStatus {
    NvU32 version;
    NvU8 reserved[36];
    NvU32 coreVoltageUv;
    NvU8 reserved2[32];
};
static_assert(sizeof(NvVoltRailsStatus) == 76 && offsetof(NvVoltRailsStatus, coreVoltageUv) == 40,
              "volt-rails status layout");
constexpr NvU32 kVoltRailsStatusVer1 = MakeVersion(sizeof(NvVoltRailsStatus), 1);

struct NvVoltRailsControl {
    NvU32 version;
    NvU32 boostPercent; // 0 to 100
    NvU8 reserved[32];
};
static_assert(sizeof(NvVoltRailsControl) == 40, "volt-rails control size");
constexpr NvU32 kVoltRailsControlVer1 = MakeVersion(sizeof(NvVoltRailsControl), 1);

// ---- clock domains and VF points ----

constexpr int kVfMaskWords = 8;  // 256 bits
constexpr int kMaxVfPoints = 255; // entries of the control record

struct NvClkDomainEntry {
    NvU32 kind; // 0 for the entries we use
    NvU32 domainId;
    NvU8 reserved[32];
    NvS32 offsetMaxKhz;
    NvS32 offsetMinKhz;
    NvU8 firstVfIndex;
    NvU8 lastVfIndex;
    NvU8 reserved2[22];
};
static_assert(sizeof(NvClkDomainEntry) == 72 && offsetof(NvClkDomainEntry, offsetMaxKhz) == 40 &&
                  offsetof(NvClkDomainEntry, firstVfIndex) == 48,
              "clock-domain entry layout");

struct NvClkDomainsInfo {
    NvU32 version;
    NvU32 mask;
    NvU8 reserved[32];
    NvClkDomainEntry entries[kMaxClockDomains];
};
static_assert(sizeof(NvClkDomainsInfo) == 2344, "clock-domain information size");
constexpr NvU32 kClkDomainsInfoVer1 = MakeVersion(sizeof(NvClkDomainsInfo), 1);

struct NvVfPointsInfo {
    NvU32 version;
    NvU32 mask[kVfMaskWords];
    NvU8 reserved[6152];
};
static_assert(sizeof(NvVfPointsInfo) == 6188, "VF-points information size");
constexpr NvU32 kVfPointsInfoVer1 = MakeVersion(sizeof(NvVfPointsInfo), 1);

struct NvVfPointControl {
    NvU32 first; // 0 for an ordinary point
    NvU8 reserved[16];
    NvS32 freqOffsetKhz;
    NvU8 reserved2[12];
};
static_assert(sizeof(NvVfPointControl) == 36 && offsetof(NvVfPointControl, freqOffsetKhz) == 20,
              "VF-point control entry layout");

struct NvVfPointsControl {
    NvU32 version;
    NvU32 mask[kVfMaskWords];
    NvU8 reserved[32];
    NvVfPointControl points[kMaxVfPoints];
};
static_assert(sizeof(NvVfPointsControl) == 9248, "VF-points control size");
constexpr NvU32 kVfPointsControlVer2 = MakeVersion(sizeof(NvVfPointsControl), 2);
// The earlier version of the same layout.
constexpr NvU32 kVfPointsControlVer1 = MakeVersion(sizeof(NvVfPointsControl), 1);
static_assert(kVfPointsControlVer1 == 0x12420, "VF-points control version 1");

inline bool VfMaskBit(const NvU32* mask, unsigned point) { return (mask[point / 32] >> (point % 32)) & 1; }
inline void SetVfMaskBit(NvU32* mask, unsigned point) { mask[point / 32] |= 1u << (point % 32); }

// ---- thermal sensors ----

constexpr NvU32 kThermalTargetAll = 15;

struct NvThermalSettings {
    NvU32 version;
    NvU32 count;
    struct {
        NvU32 controller;
        NvS32 defaultMinTemp;
        NvS32 defaultMaxTemp;
        NvS32 currentTemp; // degrees Celsius
        NvU32 target;
    } sensors[3];
};
static_assert(sizeof(NvThermalSettings) == 68 && offsetof(NvThermalSettings, sensors[0].currentTemp) == 20,
              "thermal settings layout");
constexpr NvU32 kThermalSettingsVer1 = MakeVersion(sizeof(NvThermalSettings), 1);
constexpr NvU32 kThermalSettingsVer2 = MakeVersion(sizeof(NvThermalSettings), 2);

// ---- coolers ----

constexpr NvU32 kCoolerTargetAll = 7;
enum : NvU32 { kCoolerPolicyManual = 1, kCoolerPolicyAuto = 0x20 };

// The leading words of a cooler entry, the same in every layout.
struct NvCoolerHead {
    NvU32 type;
    NvU32 controller;
    NvU32 defaultMinLevel;
    NvU32 defaultMaxLevel;
    NvU32 currentMinLevel;
    NvU32 currentMaxLevel;
    NvU32 currentLevel;
};

// The three cooler-settings layouts: 20 coolers of 68 bytes (version 4),
// 20 of 48 (versions 2 and 1) and 3 of 48 (the oldest version 1).
template <size_t EntrySize, int Coolers>
struct NvCoolerSettingsT {
    NvU32 version;
    NvU32 count;
    struct Entry {
        NvCoolerHead head;
        NvU8 rest[EntrySize - sizeof(NvCoolerHead)];
    } coolers[Coolers];
};
using NvCoolerSettingsV4 = NvCoolerSettingsT<68, 20>;
using NvCoolerSettingsV2 = NvCoolerSettingsT<48, 20>;
using NvCoolerSettingsV1Short = NvCoolerSettingsT<48, 3>;
static_assert(sizeof(NvCoolerSettingsV4) == 1368 && sizeof(NvCoolerSettingsV2) == 968 &&
                  sizeof(NvCoolerSettingsV1Short) == 152,
              "cooler settings sizes");
static_assert(offsetof(NvCoolerSettingsV4, coolers[0].head.defaultMinLevel) == 16 &&
                  offsetof(NvCoolerSettingsV4, coolers[0].head.currentLevel) == 32,
              "cooler 0 levels");
constexpr NvU32 kCoolerSettingsVer4 = MakeVersion(sizeof(NvCoolerSettingsV4), 4);
constexpr NvU32 kCoolerSettingsVer2 = MakeVersion(sizeof(NvCoolerSettingsV2), 2);
constexpr NvU32 kCoolerSettingsVer1 = MakeVersion(sizeof(NvCoolerSettingsV2), 1);
constexpr NvU32 kCoolerSettingsVer1Short = MakeVersion(sizeof(NvCoolerSettingsV1Short), 1);

// The words after the head of a version-4 cooler entry: the policies and
// the tachometer (cooler 0's reading at record byte 52, its present byte at
// 56, its maximum at 60).
struct NvCoolerV4Tail {
    NvU32 defaultPolicy;
    NvU32 currentPolicy;
    NvU32 target;
    NvU32 controlType;
    NvU32 tachReading;
    NvU8 tachPresent;
    NvU8 reserved[3];
    NvU32 tachMaximum;
    NvU8 reserved2[12];
};
static_assert(sizeof(NvCoolerHead) + sizeof(NvCoolerV4Tail) == 68 &&
                  8 + sizeof(NvCoolerHead) + offsetof(NvCoolerV4Tail, tachReading) == 52 &&
                  8 + sizeof(NvCoolerHead) + offsetof(NvCoolerV4Tail, tachMaximum) == 60,
              "version-4 cooler tail layout");

template <int Coolers>
struct NvCoolerLevelsT {
    NvU32 version;
    struct {
        NvU32 level; // percent
        NvU32 policy;
    } coolers[Coolers];
};
using NvCoolerLevels20 = NvCoolerLevelsT<20>;
using NvCoolerLevels3 = NvCoolerLevelsT<3>;
static_assert(sizeof(NvCoolerLevels20) == 164 && sizeof(NvCoolerLevels3) == 28, "cooler levels sizes");
constexpr NvU32 kCoolerLevelsVer1 = MakeVersion(sizeof(NvCoolerLevels20), 1);
constexpr NvU32 kCoolerLevelsVer1Short = MakeVersion(sizeof(NvCoolerLevels3), 1);

constexpr int kMaxFanCoolers = 32;

struct NvFanCoolersControl {
    NvU32 version;
    NvU32 flags; // bit 0: back to the driver's default control
    NvU32 count;
    NvU8 reserved[32];
    struct {
        NvU32 coolerId;
        NvU32 level;       // percent
        NvU32 controlMode; // bit 0: 1 manual, 0 automatic
        NvU8 reserved[32];
    } entries[kMaxFanCoolers];
};
static_assert(sizeof(NvFanCoolersControl) == 1452 && offsetof(NvFanCoolersControl, entries) == 44,
              "fan-coolers control layout");
constexpr NvU32 kFanCoolersControlVer1 = MakeVersion(sizeof(NvFanCoolersControl), 1);

// The fan-coolers information: the fan count (record byte 8) and each fan's
// id and maximum speed.
// The card's illumination devices; only the call's status is used, so the
// record is its version word and the room the driver fills.
struct NvIllumDevicesInfo {
    NvU32 version;
    NvU32 count;
    NvU8 devices[4416];
};
static_assert(sizeof(NvIllumDevicesInfo) == 4424, "illumination devices layout");
constexpr NvU32 kIllumDevicesInfoVer1 = MakeVersion(sizeof(NvIllumDevicesInfo), 1);

struct NvFanCoolersInfo {
    NvU32 version;
    NvU32 flags;
    NvU32 count;
    NvU8 reserved[32];
    struct {
        NvU32 coolerId;
        NvU32 reserved[2];
        NvU32 maximumRpm;
        NvU8 reserved2[32];
    } entries[kMaxFanCoolers];
};
static_assert(sizeof(NvFanCoolersInfo) == 1580 && offsetof(NvFanCoolersInfo, count) == 8 &&
                  offsetof(NvFanCoolersInfo, entries) == 44,
              "fan-coolers information layout");
constexpr NvU32 kFanCoolersInfoVer1 = MakeVersion(sizeof(NvFanCoolersInfo), 1);

struct NvFanControlMode {
    NvU32 version;
    NvU8 count;
    NvU8 reserved[31];
    struct {
        NvU8 fan;
        NvU8 reserved[3];
        NvU32 mode; // bit 0: the flag
    } entries[kMaxFanCoolers];
};
static_assert(sizeof(NvFanControlMode) == 292 && offsetof(NvFanControlMode, entries) == 36,
              "fan control-mode layout");
constexpr NvU32 kFanControlModeVer1 = MakeVersion(sizeof(NvFanControlMode), 1);

// Each fan's current level as the driver drives it.
struct NvFanCoolersStatus {
    NvU32 version;
    NvU32 count;
    NvU8 reserved[32];
    struct {
        NvU32 coolerId;
        NvU32 currentRpm;
        NvU32 minimumLevel; // percent
        NvU32 maximumLevel;
        NvU32 level;
        NvU8 reserved[32];
    } entries[kMaxFanCoolers];
};
static_assert(sizeof(NvFanCoolersStatus) == 1704 && offsetof(NvFanCoolersStatus, entries) == 40,
              "fan-coolers status layout");
constexpr NvU32 kFanCoolersStatusVer1 = MakeVersion(sizeof(NvFanCoolersStatus), 1);

// Whether the driver follows a fan curve of its own.
struct NvFanCurveCapability {
    NvU32 version;
    NvU8 supported;
    NvU8 reserved[71];
};
static_assert(sizeof(NvFanCurveCapability) == 76, "fan-curve capability layout");
constexpr NvU32 kFanCurveCapabilityVer2 = MakeVersion(sizeof(NvFanCurveCapability), 2);

// The driver's fan curve: three points per fan, each temperature (1/256
// degree), speed (16.16 fraction of full speed) and speed in RPM.
constexpr int kFanCurvePoints = 3;
struct NvFanCurve {
    NvU32 version;
    NvU32 count;    // read: fans in the reply; write: 1
    NvU8 reserved[12];
    NvU32 fanIndex; // write
    struct {
        struct {
            NvU32 temperature;
            NvU32 fraction;
            NvU32 rpm;
        } points[kFanCurvePoints];
        NvU32 reserved[4];
    } fans[2];
    NvU8 reserved2[88];
    NvU32 flags; // bit 0: the driver's default curve instead of the current one
};
static_assert(sizeof(NvFanCurve) == 220 && offsetof(NvFanCurve, fanIndex) == 20 && offsetof(NvFanCurve, fans) == 24 &&
                  offsetof(NvFanCurve, flags) == 216,
              "fan-curve layout");
constexpr NvU32 kFanCurveVer2 = MakeVersion(sizeof(NvFanCurve), 2);

// ---- power and thermal policies ----

constexpr int kMaxPolicies = 4;

struct NvPowerPoliciesInfo {
    NvU32 version;
    NvU8 valid;
    NvU8 count;
    NvU8 reserved[2];
    struct {
        NvU32 policyId;
        NvU8 reserved[12];
        NvU32 minimum; // 1/1000 percent
        NvU8 reserved2[8];
        NvU32 defaultValue;
        NvU8 reserved3[8];
        NvU32 maximum;
        NvU8 reserved4[516];
    } entries[kMaxPolicies];
};
static_assert(sizeof(NvPowerPoliciesInfo) == 2248 && offsetof(NvPowerPoliciesInfo, entries[0].minimum) == 24 &&
                  offsetof(NvPowerPoliciesInfo, entries[0].defaultValue) == 36 &&
                  offsetof(NvPowerPoliciesInfo, entries[0].maximum) == 48,
              "power-policy information layout");
constexpr NvU32 kPowerPoliciesInfoVer2 = MakeVersion(sizeof(NvPowerPoliciesInfo), 2);

struct NvPowerPoliciesStatus {
    NvU32 version;
    NvU32 count;
    struct {
        NvU32 policyId;
        NvU8 reserved[4];
        NvU32 flags; // bit 0
        NvU32 target; // 1/1000 percent
        NvU8 reserved2[324];
    } entries[kMaxPolicies];
};
static_assert(sizeof(NvPowerPoliciesStatus) == 1368, "power-policy status size");
constexpr NvU32 kPowerPoliciesStatusVer2 = MakeVersion(sizeof(NvPowerPoliciesStatus), 2);

constexpr NvU32 kThermalControllerGpu = 1;

struct NvThermalPoliciesInfo {
    NvU32 version;
    NvU8 valid; // bit 0
    NvU8 count;
    NvU8 reserved[2];
    struct {
        NvU32 controller;
        NvU8 reserved[8];
        NvS32 minimum; // 1/256 degree Celsius
        NvS32 defaultValue;
        NvS32 maximum;
        NvU8 reserved2[324];
    } entries[kMaxPolicies];
};
static_assert(sizeof(NvThermalPoliciesInfo) == 1400 && offsetof(NvThermalPoliciesInfo, entries[0].minimum) == 20,
              "thermal-policy information layout");
constexpr NvU32 kThermalPoliciesInfoVer3 = MakeVersion(sizeof(NvThermalPoliciesInfo), 3);

struct NvThermalPoliciesStatus {
    NvU32 version;
    NvU32 count;
    struct {
        NvU32 controller;
        NvU8 reserved[4];
        NvS32 target; // 1/256 degree Celsius
        NvU32 flags;  // bit 0: priority
        NvU8 reserved2[320];
    } entries[kMaxPolicies];
};
static_assert(sizeof(NvThermalPoliciesStatus) == 1352, "thermal-policy status size");
constexpr NvU32 kThermalPoliciesStatusVer3 = MakeVersion(sizeof(NvThermalPoliciesStatus), 3);

// The earlier policy records: the same words in shorter entries (power
// information version 1, power status version 1, thermal information and
// status version 2).
struct NvPowerPoliciesInfoV1 {
    NvU32 version;
    NvU8 valid;
    NvU8 count;
    NvU8 reserved[2];
    struct {
        NvU32 policyId;
        NvU8 reserved[8];
        NvU32 minimum; // 1/1000 percent
        NvU8 reserved2[8];
        NvU32 defaultValue;
        NvU8 reserved3[8];
        NvU32 maximum;
        NvU8 reserved4[4];
    } entries[kMaxPolicies];
};
static_assert(sizeof(NvPowerPoliciesInfoV1) == 184 && offsetof(NvPowerPoliciesInfoV1, entries[0].minimum) == 20 &&
                  offsetof(NvPowerPoliciesInfoV1, entries[0].defaultValue) == 32 &&
                  offsetof(NvPowerPoliciesInfoV1, entries[0].maximum) == 44 &&
                  offsetof(NvPowerPoliciesInfoV1, entries[1]) == 52,
              "power-policy information version 1 layout");
constexpr NvU32 kPowerPoliciesInfoVer1 = MakeVersion(sizeof(NvPowerPoliciesInfoV1), 1);

struct NvPowerPoliciesStatusV1 {
    NvU32 version;
    NvU32 count;
    struct {
        NvU32 policyId;
        NvU32 flags;  // bit 0
        NvU32 target; // 1/1000 percent
        NvU8 reserved[4];
    } entries[kMaxPolicies];
};
static_assert(sizeof(NvPowerPoliciesStatusV1) == 72 && offsetof(NvPowerPoliciesStatusV1, entries[0].target) == 16,
              "power-policy status version 1 layout");
constexpr NvU32 kPowerPoliciesStatusVer1 = MakeVersion(sizeof(NvPowerPoliciesStatusV1), 1);

struct NvThermalPoliciesInfoV2 {
    NvU32 version;
    NvU8 valid; // bit 0
    NvU8 count;
    NvU8 reserved[2];
    struct {
        NvU32 controller;
        NvU8 reserved[4];
        NvS32 minimum; // 1/256 degree Celsius
        NvS32 defaultValue;
        NvS32 maximum;
        NvU8 reserved2[4];
    } entries[kMaxPolicies];
};
static_assert(sizeof(NvThermalPoliciesInfoV2) == 104 && offsetof(NvThermalPoliciesInfoV2, entries[0].minimum) == 16 &&
                  offsetof(NvThermalPoliciesInfoV2, entries[1]) == 32,
              "thermal-policy information version 2 layout");
constexpr NvU32 kThermalPoliciesInfoVer2 = MakeVersion(sizeof(NvThermalPoliciesInfoV2), 2);

struct NvThermalPoliciesStatusV2 {
    NvU32 version;
    NvU32 count;
    struct {
        NvU32 controller;
        NvS32 target; // 1/256 degree Celsius
        NvU32 flags;  // bit 0: priority
    } entries[kMaxPolicies];
};
static_assert(sizeof(NvThermalPoliciesStatusV2) == 56 && offsetof(NvThermalPoliciesStatusV2, entries[0].target) == 12,
              "thermal-policy status version 2 layout");
constexpr NvU32 kThermalPoliciesStatusVer2 = MakeVersion(sizeof(NvThermalPoliciesStatusV2), 2);

// ---- loads ----

enum : int { kUtilizationGpu = 0, kUtilizationFrameBuffer = 1 };

struct NvDynamicPstatesInfo {
    NvU32 version;
    NvU32 flags;
    struct {
        NvU32 present; // bit 0
        NvU32 percentage;
    } utilization[8];
};
static_assert(sizeof(NvDynamicPstatesInfo) == 72, "dynamic P-state information size");
constexpr NvU32 kDynamicPstatesInfoVer1 = MakeVersion(sizeof(NvDynamicPstatesInfo), 1);

// ---- displays ----

struct NvDisplayIds {
    NvU32 version;
    NvU32 connectorType;
    NvU32 displayId;
    NvU32 flags;
};
static_assert(sizeof(NvDisplayIds) == 16, "display id record size");
constexpr NvU32 kDisplayIdsVer3 = MakeVersion(sizeof(NvDisplayIds), 3);

struct NvTimingInput {
    NvU32 version;
    NvU32 width;
    NvU32 height;
    float refreshRate;
    NvU32 flags;
    NvU32 type; // 0: the display's current timing
    NvU8 reserved[8];
};
static_assert(sizeof(NvTimingInput) == 32, "timing input size");
constexpr NvU32 kTimingInputVer1 = MakeVersion(sizeof(NvTimingInput), 1);

// The words after a timing's pixel clock: the refresh rate in hertz and in
// thousandths of a hertz, and what describes the mode.
struct NvTimingExtension {
    NvU32 flags;
    NvU16 refreshRate; // Hz
    NvU16 reserved;
    NvU32 refreshRate1K; // thousandths of a hertz
    NvU32 aspect;
    NvU16 repetition;
    NvU16 reserved2;
    NvU32 status;
    char name[40];
};
static_assert(sizeof(NvTimingExtension) == 64, "timing extension size");

// A display timing, as the driver returns it and a custom display carries it.
struct NvTiming {
    NvU16 hVisible, hBorder, hFrontPorch, hSyncWidth, hTotal;
    NvU8 hSyncPolarity;
    NvU16 vVisible, vBorder, vFrontPorch, vSyncWidth, vTotal;
    NvU8 vSyncPolarity;
    NvU16 interlaced;
    NvU32 pixelClock; // 10 kHz
    NvTimingExtension extension;
};
static_assert(sizeof(NvTiming) == 96 && offsetof(NvTiming, pixelClock) == 28, "timing layout");

// A custom display mode to try on a display and then keep.
struct NvCustomDisplay {
    NvU32 version;
    NvU32 width;
    NvU32 height;
    NvU32 depth;
    NvU32 colorFormat;
    struct {
        float x, y, width, height;
    } sourcePartition;
    float xRatio;
    float yRatio;
    NvTiming timing;
    NvU32 flags; // bit 0: hardware mode set only
};
static_assert(sizeof(NvCustomDisplay) == 144 && offsetof(NvCustomDisplay, timing) == 44, "custom display layout");
constexpr NvU32 kCustomDisplayVer1 = MakeVersion(sizeof(NvCustomDisplay), 1);

// ---- display configuration ----
// The path records hold pointers, so their sizes are those of our 64-bit
// build (28, 32 and 128 bytes in a 32-bit one for path, source mode and
// target details).

struct NvDisplayConfigSourceMode {
    NvU32 width, height, colorDepth, colorFormat;
    NvS32 x, y;
    NvU32 spanning;
    NvU32 flags;
};
static_assert(sizeof(NvDisplayConfigSourceMode) == 32, "source-mode record size");

// The leading fields of a timing, as the display configuration carries it.
struct NvDisplayConfigTiming {
    NvU16 hVisible, hBorder, hFrontPorch, hSyncWidth, hTotal;
    NvU8 hSyncPolarity;
    NvU16 vVisible, vBorder, vFrontPorch, vSyncWidth, vTotal;
    NvU8 vSyncPolarity;
    NvU16 interlaced;
    NvU32 pixelClock; // 10 kHz
};
static_assert(sizeof(NvDisplayConfigTiming) == 32 && offsetof(NvDisplayConfigTiming, pixelClock) == 28,
              "display-configuration timing layout");

struct NvDisplayConfigTargetDetails {
    NvU32 version;
    NvU32 rotation;
    NvU32 scaling;
    NvU32 refreshRate1K; // thousandths of a hertz
    NvU32 flags;
    NvU32 timingOverride;
    NvDisplayConfigTiming timing;
    NvU8 reserved[72];
};
static_assert(sizeof(NvDisplayConfigTargetDetails) == 128, "target-details size");
constexpr NvU32 kDisplayConfigTargetDetailsVer1 = MakeVersion(sizeof(NvDisplayConfigTargetDetails), 1);

struct NvDisplayConfigTarget {
    NvU32 displayId;
    NvDisplayConfigTargetDetails* details; // null: not asked for
    NvU32 windowsTargetId;
};

struct NvDisplayConfigPath {
    NvU32 version;
    NvU32 sourceId;
    NvU32 targetCount;
    NvDisplayConfigTarget* targets;        // null: only the counts are asked for
    NvDisplayConfigSourceMode* sourceMode; // null: not asked for
    NvU32 flags;
    void* adapterId;
};
static_assert(sizeof(NvDisplayConfigPath) == 48, "display-configuration path size");
constexpr NvU32 kDisplayConfigPathVer2 = MakeVersion(sizeof(NvDisplayConfigPath), 2);

// ---- SLI state of a Direct3D device ----

struct NvSliState {
    NvU32 version;
    NvU32 maxAfrGroups;
    NvU32 afrGroups; // 0: not linked
    NvU8 reserved[20];
};
static_assert(sizeof(NvSliState) == 32 && offsetof(NvSliState, afrGroups) == 8, "SLI state layout");
constexpr NvU32 kSliStateVer1 = MakeVersion(sizeof(NvSliState), 1);

} // namespace nv
