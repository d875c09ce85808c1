// Control of the simulated driver, for tests: reached through
// nvapi_QueryInterface with ids of our own, below 0x1000, where no NVAPI
// interface id lies.
#pragma once
#include <cstdint>

#include "framework/WinHeaders.h"

namespace sim {

enum : uint32_t {
    kSimLoadScenarioTextId = 0x00000F01,
    kSimLoadScenarioFileId = 0x00000F02,
    kSimGetLoadErrorId = 0x00000F03,
    kSimSetJournalId = 0x00000F04,
    kSimCallCountId = 0x00000F05,
    kSimResetId = 0x00000F06,
};

// Results of the control functions.
enum : int {
    kSimOk = 0,
    kSimBadScenario = 1, // syntax or value errors: see SimGetLoadError
    kSimFileError = 2,   // the file cannot be read or created
    kSimBadArgument = 3, // a null or empty argument
};

// Loading replaces all GPUs, devices, call counts and the initialised state
// (NvAPI_Initialize must be called again); a failed load changes nothing.
using PFN_SimLoadScenarioText = int(__cdecl*)(const char* text);
// path: Unix (/tmp/x) or Windows (Z:\tmp\x) form.
using PFN_SimLoadScenarioFile = int(__cdecl*)(const char16_t* path);
// The messages of the last failed load ("" after a good one), cut to fit
// size with its terminator; returns the full length without the terminator.
using PFN_SimGetLoadError = uint32_t(__cdecl*)(char* text, uint32_t size);
// Empties the file and journals into it from now on; null or "" stops the journal.
using PFN_SimSetJournal = int(__cdecl*)(const char16_t* path);
// Calls of a function (its name in the id table) on GPU gpu (scenario
// order; -1: all calls, with or without a GPU) since the last load or
// reset; -1 for a name not in the table.
using PFN_SimCallCount = int(__cdecl*)(const char* function, int gpu);
// Forgets the scenario, the counts and the journal: the next call reads
// BRENVALTO_SIM_JOURNAL again and the next NvAPI_Initialize loads
// BRENVALTO_SIM (or the built-in scenario) again.
using PFN_SimReset = void(__cdecl*)();

} // namespace sim
