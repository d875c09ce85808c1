#include "lighting3/ControllerProbe.h"

#include <cstring>

#include "lighting3/LightingPacket.h"

const uint8_t kIdentifyCommand[kIdentifyCommandSize] = {0xA0, 0xF1, 0, 0, 0, 0, 0, 0};

const BoardCode kBoardCodes[11] = {
    {"K281E", 0, -1, false}, {"K294E", 1, -1, false}, {"K317E", 2, 0, false},  {"K342E", 2, 1, false},
    {"K317A", 3, 0, false},  {"K342A", 3, 2, false},  {"K356E", 4, -1, false}, {"K363E", 5, -1, true},
    {"K363W", 6, -1, false}, {"K363A", 7, -1, true},  {"K378E", 8, -1, true},
};

namespace {

constexpr uint8_t kRegisterA0 = 0xA0;
constexpr size_t kStateReplySize = 413;     // a 400-byte payload in its frame
constexpr size_t kKindStateReplySize = 411; // the per-GPU probe only looks at the start
constexpr uint8_t kStateCommand = 1;
constexpr uint8_t kVariantCommand = 13;
constexpr uint8_t kQueryPayload = 0x10;
constexpr size_t kVariantReplySize = 14;

bool IsCode(const uint8_t* block, const char* code)
{
    return memcmp(block, code, 5) == 0;
}

bool StartsFrame(const uint8_t* reply, bool withZero)
{
    return reply[0] == 0xFF && reply[1] == 0xAA && (!withZero || reply[2] == 0x00);
}

// Writes the framed controller's command with the one payload byte 0x10.
void WriteQuery(I2cBus& bus, int gpu, uint8_t command)
{
    LightingPacket packet;
    const uint8_t payload = kQueryPayload;
    if (BuildLightingPacket(&packet, 1, command, &payload))
        bus.Write(gpu, LedController, 0x00, 1, packet.Buffer, packet.Length);
    FreeLightingPacket(&packet);
}

// The card's controller after the identify command.
void ReadIdBlock(I2cBus& bus, int gpu, uint8_t* block)
{
    memset(block, 0xFF, kControllerIdBlockSize);
    bus.Write(gpu, Mcu, 0, 0, kIdentifyCommand, kIdentifyCommandSize);
    bus.Pause(100);
    bus.Read(gpu, Mcu, kRegisterA0, 1, block, kControllerIdBlockSize);
}

// A generation-D controller answers the register without a command.
void ReadLedDBlock(I2cBus& bus, int gpu, uint8_t* block)
{
    memset(block, 0xFF, kControllerIdBlockSize);
    bus.Read(gpu, Mcu, kRegisterA0, 1, block, kControllerIdBlockSize);
}

// The update loader of the card's controller answers at 0x90.
void ReadLoaderBlock(I2cBus& bus, uint8_t* block)
{
    memset(block, 0xFF, kControllerIdBlockSize);
    bus.Write(-1, LedController, 0, 0, kIdentifyCommand, kIdentifyCommandSize);
    bus.Pause(100);
    bus.Read(-1, LedController, 0, 0, block, 4);
    if (block[0] == static_cast<uint8_t>(kBoardCodes[0].Code[0]))
        bus.Read(-1, LedController, kRegisterA0, 1, block + 4, kControllerIdBlockSize - 4);
    else
        bus.Read(-1, LedController, 0, 0, block, 4);
}

} // namespace

void ReadLedAStatus(I2cBus& bus, int gpu, uint8_t fill, uint8_t* status, uint32_t pauseMs)
{
    const uint8_t command[4] = {fill, fill, fill, fill};
    memset(status, 0xFF, kLedAStatusSize);
    bus.Write(gpu, LedController, 0x00, 1, command, sizeof command);
    if (pauseMs)
        bus.Pause(pauseMs);
    bus.Write(gpu, LedController, kRegisterA0, 1, command, sizeof command);
    if (pauseMs)
        bus.Pause(pauseMs);
    bus.Read(gpu, LedController, 0x00, 1, status, kLedAStatusSize);
    if (pauseMs)
        bus.Pause(pauseMs);
}

bool IsLedAStatus(const uint8_t* status)
{
    return status[0] == 1 || status[0] == 2;
}

// The state reply counts only when it holds a whole frame with the whole
// block: nobody may start from a block the controller never filled.
bool ReadLedCState(I2cBus& bus, int gpu, uint8_t* stateBlock, bool probePauses, LightingEdition edition)
{
    uint8_t reply[kStateReplySize] = {};
    WriteQuery(bus, gpu, kStateCommand);
    if (probePauses)
        bus.Pause(200);
    bus.Read(gpu, LedController, 0x00, 1, reply, sizeof reply);
    if (probePauses)
        bus.Pause(500);
    if (!StartsFrame(reply, true))
        return false;
    LightingPacket parsed;
    bool whole;
    if (edition == LightingEdition::Two) {
        // Edition 2 takes a shorter payload too; FF where it does not reach.
        whole = ParseLightingPacket2(&parsed, reply) == 1;
        if (whole) {
            memset(stateBlock, 0xFF, kLedCStateBlockSize);
            if (parsed.Buffer)
                memcpy(stateBlock, parsed.Buffer, std::min<size_t>(parsed.Length, kLedCStateBlockSize));
        }
    } else {
        whole = ParseLightingPacket(&parsed, reply, sizeof reply) == 1 && parsed.Length == kLedCStateBlockSize &&
                parsed.Buffer;
        if (whole)
            memcpy(stateBlock, parsed.Buffer, kLedCStateBlockSize);
    }
    FreeLightingPacket(&parsed);
    return whole;
}

const BoardCode* FindBoardCode(const uint8_t* block)
{
    for (const BoardCode& code : kBoardCodes)
        if (IsCode(block, code.Code))
            return &code;
    return nullptr;
}

ProbeOutcome ProbeCurrentController(I2cBus& bus, LightingProbeState& state, int mcuBoard, int iapBoard)
{
    ProbeOutcome outcome;
    uint8_t* block = state.ControllerIdBlock;
    // Nothing of an earlier GPU's framed controller carries over.
    state.RynVariant = 255;
    state.LedCStateRead = false;

    // The card's own controller, by its board code.
    ReadIdBlock(bus, -1, block);
    if (const BoardCode* code = FindBoardCode(block)) {
        state.Kind = LightingGenE;
        state.LayoutType = code->LayoutType;
        if (code->SubVariant >= 0)
            state.SubVariant = code->SubVariant;
        outcome.FollowUp = code->BiosSwitch ? ProbeFollowUp::CheckFirmwareThenBiosSwitch : ProbeFollowUp::CheckFirmware;
        outcome.FirmwareRuns = true;
        return outcome;
    }

    // The controller's update loader: the firmware check takes over. The
    // lighting of this card is unknown, so no kind of an earlier GPU stays.
    ReadLoaderBlock(bus, block);
    if (FindBoardCode(block)) {
        bool iapCode = IsCode(block, "K317E") || IsCode(block, "K342E");
        outcome.FollowUp = iapCode && iapBoard ? ProbeFollowUp::RecoverLoader : ProbeFollowUp::CheckFirmware;
        state.Kind = LightingNone;
        return outcome;
    }

    state.Kind = LightingNone;
    state.SubVariant = 0;
    outcome.HideBiosControls = true;
    memset(block, 0, kControllerIdBlockSize);

    // A board that carries the card's controller, which did not answer: the
    // firmware check may bring it back with the first board's image.
    if (mcuBoard == 0) {
        memcpy(block, kBoardCodes[0].Code, 5);
        outcome.FollowUp = ProbeFollowUp::CheckFirmware;
        return outcome;
    }

    ReadLedAStatus(bus, -1, 0x00, state.LedAStatus, 300);
    if (IsLedAStatus(state.LedAStatus)) {
        state.Kind = LightingGenA;
        return outcome;
    }
    memset(state.LedAStatus, 0, kLedAStatusSize);

    ReadLedDBlock(bus, -1, block);
    if (block[0] != 0xFF && IsCode(block + 20, "K305E")) {
        state.Kind = LightingGenD;
        state.LedDVariant = 1;
        return outcome;
    }
    if (block[0] != 0xFF && block[28] == 1) {
        state.Kind = LightingGenD;
        state.LedDVariant = 0;
        return outcome;
    }

    memset(block, 0xFF, kControllerIdBlockSize);
    QueryRynVariant(bus, state.RynVariant);
    if (ReadLedCState(bus, -1, state.LedCStateBlock, true)) {
        state.Kind = LightingGenC;
        state.LedCStateRead = true;
    }
    return outcome;
}

int ProbeGpuLightingKind(I2cBus& bus, int gpu)
{
    uint8_t status[kLedAStatusSize];
    ReadLedAStatus(bus, gpu, 0x00, status, 0);
    if (IsLedAStatus(status))
        return LightingGenA;

    // The start of the reply is enough to tell the framed controller.
    uint8_t reply[kKindStateReplySize] = {};
    WriteQuery(bus, gpu, kStateCommand);
    bus.Read(gpu, LedController, 0x00, 1, reply, sizeof reply);
    if (StartsFrame(reply, true))
        return LightingGenC;

    uint8_t block[kControllerIdBlockSize];
    ReadLedDBlock(bus, gpu, block);
    if (block[0] != 0xFF && block[28] == 1)
        return LightingGenD;

    ReadIdBlock(bus, gpu, block);
    if (IsCode(block, kBoardCodes[0].Code))
        return LightingGenE;
    return LightingNone;
}

bool QueryRynVariant(I2cBus& bus, uint8_t& variant, int gpu)
{
    uint8_t reply[kVariantReplySize] = {};
    WriteQuery(bus, gpu, kVariantCommand);
    bus.Read(gpu, LedController, 0x00, 1, reply, sizeof reply);
    if (!StartsFrame(reply, false))
        return false;
    if (reply[11] == 0x0C)
        variant = 0;
    else if (reply[11] == 0x00)
        variant = 1;
    else
        return false;
    return true;
}
