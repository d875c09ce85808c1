// One driver call: holds the driver's lock for its whole run, checks the
// common conditions, and counts and journals the result. Every Sim_ function
// makes one.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>

#include "nvapi/NvApiIds.h"
#include "nvapi/NvApiTypes.h"
#include "sim/SimGpuTable.h"
#include "sim/SimJournal.h"

namespace sim {

struct State;

class Call {
public:
    explicit Call(nv::InterfaceId id);

    // False (with early set) when the driver is not initialised.
    bool Start();
    // Start, then the handle must be one of our GPUs.
    bool StartGpu(nv::NvPhysicalGpuHandle handle);
    // True (with early set) when the scenario injects a status for this call.
    bool Injected();
    // Whether the scenario refuses this record version number.
    bool Refuses(uint32_t version) const;
    // Whether it refuses this record, by its version number or its whole word.
    bool RefusesRecord(uint32_t versionWord) const;

    nv::NvStatus Finish(nv::NvStatus status, const I2cJournalFields* i2c = nullptr,
                        const std::string& fields = std::string());
    nv::NvStatus Finish(nv::NvStatus status, const JsonFields& fields) { return Finish(status, nullptr, fields.Text()); }

    SimWorld& World() const; // loaded whenever initialised
    State& state() { return state_; }

    nv::NvStatus early = nv::NVAPI_OK;
    SimGpu* gpu = nullptr;

private:
    State& state_;
    std::lock_guard<std::mutex> hold_;
    uint32_t id_;
};

// The common start of a GPU call handed one record: the handle, an injected
// status, a null record (NVAPI_INVALID_ARGUMENT), then its version word,
// which must be one of words and not refused
// (NVAPI_INCOMPATIBLE_STRUCT_VERSION). Journals "ver" and "size"; false with
// c.early set.
bool BeginRecord(Call& c, nv::NvPhysicalGpuHandle handle, const void* record, std::initializer_list<uint32_t> words,
                 JsonFields& fields, uint32_t* word = nullptr);

} // namespace sim
