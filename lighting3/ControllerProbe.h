// Which lighting controller answers on a GPU's I2C bus: the probe of the
// current GPU, which also reads the card controller's board code and the
// state each lighting page starts from, and the shorter per-GPU probe that
// the remote-control protocol uses.
#pragma once
#include <cstddef>
#include <cstdint>

#include "lighting3/I2cBus.h"

enum LightingKind : int32_t {
    LightingNone = 0,
    LightingGenA = 1, // 4-byte commands to 0x90
    LightingGenC = 2, // framed controller at 0x90
    LightingGenD = 3, // 0x92
    LightingGenE = 4, // the card's controller at 0x92, register 0xA0
};

constexpr size_t kControllerIdBlockSize = 32;
constexpr size_t kLedAStatusSize = 10;
constexpr size_t kLedCStateBlockSize = 400;
constexpr size_t kIdentifyCommandSize = 8;

// Makes the card's controller (or its update loader) answer with its board code.
extern const uint8_t kIdentifyCommand[kIdentifyCommandSize];

struct BoardCode {
    char Code[6];   // five characters as the controller sends them
    int LayoutType; // BoardLayoutType 0 to 8
    int SubVariant; // BoardSubVariant 0 to 2, -1 to keep the earlier one
    bool BiosSwitch;
};

// The known codes in the order they are compared.
extern const BoardCode kBoardCodes[11];
// The first code that bytes 0 to 4 of block spell, or nullptr.
const BoardCode* FindBoardCode(const uint8_t* block);

// What the probe of the current GPU reads and leaves for the main window.
struct LightingProbeState {
    int Kind = LightingNone;
    int LayoutType = 0;   // BoardLayoutType, for kind 4
    int SubVariant = 0;   // BoardSubVariant, for kind 4
    int LedDVariant = 0;  // 1: the generation-D block carries "K305E"
    uint8_t LedAStatus[kLedAStatusSize] = {};
    uint8_t ControllerIdBlock[kControllerIdBlockSize] = {};
    uint8_t RynVariant = 255;
    uint8_t LedCStateBlock[kLedCStateBlockSize] = {};
    // True only when this probe read a whole state block.
    bool LedCStateRead = false;
};

// What the window does once the probe's transfers are over.
enum class ProbeFollowUp {
    None,
    CheckFirmware,               // the block holds a board code
    CheckFirmwareThenBiosSwitch, // and then show and read the BIOS switch
    RecoverLoader,               // an IAP board's loader was left running
};

struct ProbeOutcome {
    ProbeFollowUp FollowUp = ProbeFollowUp::None;
    bool HideBiosControls = false;
    // The controller itself answered with its board code.
    bool FirmwareRuns = false;
};

// The probe of the current GPU (index -1). mcuBoard is the classification's
// controller-board flag (0: the board carries the card's controller), iapBoard
// the IAP-board flag.
ProbeOutcome ProbeCurrentController(I2cBus& bus, LightingProbeState& state, int mcuBoard, int iapBoard);

// The LightingKind of GPU gpu; pauses only after the identify command.
int ProbeGpuLightingKind(I2cBus& bus, int gpu);

// The framed controller's board variant on GPU gpu (-1 the current one): 0
// or 1, left as it was on any other answer. True when this answer set it.
bool QueryRynVariant(I2cBus& bus, uint8_t& variant, int gpu = -1);

// The generation-A status of GPU gpu after the command fill fill fill fill
// to registers 0x00 and 0xA0 (FF bytes where the read fails), with pauseMs
// after each transfer (0: none); a generation-A controller answers zone
// type 1 or 2.
void ReadLedAStatus(I2cBus& bus, int gpu, uint8_t fill, uint8_t* status, uint32_t pauseMs);
bool IsLedAStatus(const uint8_t* status);

// The parser and the block's fill of each program.
enum class LightingEdition { Three, Two };
// The framed controller's 400-byte state block of GPU gpu, read into a
// cleared reply buffer. Edition 3: true, with the block copied, only for a
// whole reply frame whose payload is the whole block. Edition 2
// (ParseLightingPacket2): true for any whole frame, its payload (at most 400
// bytes) starting the block and FF behind it. Otherwise the block is left as
// it was. The probe's pauses (200 ms before the read, 500 after) when asked.
bool ReadLedCState(I2cBus& bus, int gpu, uint8_t* stateBlock, bool probePauses,
                   LightingEdition edition = LightingEdition::Three);
