#pragma once

// The core: the instrument's data and protocol, in plain C++ with no user interface and no MIDI
// system. It owns the performance record and the bank of 128 records, the parameter catalogue,
// the SysEx frames, the bulk exchange, the files, the system setup and the voice catalogue. It
// meets the outside world only through MidiLink (a port to send to) and BankPrompts (a user to
// ask), so the editor, the command-line tool, the fuzzers and the tests all run the same code.

#include "BankPrompts.h"
#include "BankWorkspace.h"
#include "MidiLink.h"
#include "ParameterCatalogue.h"
#include "PerformanceRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sonvirelle {

// One bank of 128 performance records. Every parameter read and write goes through it; a write
// is stored and, in the same call, sent to the instrument's edit buffer as a parameter change.
class TPerfBank {
public:
    using StatusEvent =
        std::function<void(TPerfBank& sender, const std::string& line1, const std::string& line2)>;
    using ReceiveDoneEvent = std::function<void(TPerfBank& sender)>;

    // Every slot starts as InitPerf; ActivePerf is cleared. Port and prompts may be absent.
    TPerfBank(MidiLink* port, BankWorkspace& workspace, BankPrompts* prompts = nullptr);

    std::string ReceiveName;
    StatusEvent OnStatus;
    ReceiveDoneEvent OnReceiveDone;
    // A file is about to be saved over (the user agreed): the owner may keep a copy of it first.
    std::function<void(const std::string& fileName)> OnBeforeOverwrite;
    // A slot's bytes were written (perf, or AllSlots for the whole bank), with the parameter when
    // the write was one parameter's (index as the setter got it, 0 for every layer); the owner
    // announces the change.
    static constexpr int AllSlots = -1;
    std::function<void(int perf, std::optional<Param> param, int index)> OnWritten;
    bool ShowProgress = true;
    MidiLink* Port = nullptr;
    BankPrompts* Prompts = nullptr;
    bool SendEnabled = true;

    // Receive state of a seven-block transfer.
    bool Receiving = false;
    int BlocksReceived = 0;
    int ExpectedBytes = 0;
    std::uint8_t BlockType = 0;
    bool FromUserBank = false;
    int UserBank = 1;
    int SourcePerf = 0;
    int DestPerf = 0;

    PerformanceRecord& ActivePerf() { return Workspace.ActivePerf; }
    SysExBufferArray& SysExBuffer() { return Workspace.SysExBuffer; }

    // Slot store. Invalid slot indexes are ignored silently.
    bool ValidIndex(int perf, bool load);
    static constexpr int LayerOffset(int layer) { return sonvirelle::LayerOffset(layer); }
    void LoadActive(int perf);
    void StoreActive(int perf);
    void CopyOut(int perf, PerformanceRecord& dest) const;
    void CopyIn(int perf, const PerformanceRecord& source);
    void InitPerformance(int perf, bool clear);
    void InitLayer(int perf, int layer);
    void CopyPerformance(int source, int dest);
    void GetLayerData(int perf, int layer, LayerBlock& dest);
    void SetLayerData(const LayerBlock& source, int perf, int layer);

    std::string GetPerfName(int perf);
    void SetPerfName(int perf, std::string_view text);

    // The two generic accessors every named Get<Name>/Set<Name> below forwards to. Index is the
    // layer for layer parameters, the slot or knob number for indexed ones, ignored otherwise.
    int GetParam(Param param, int perf, int index = 0);
    void SetParam(Param param, int perf, int index, bool allLayers, int value);
    // Send what slot perf holds for one parameter, or its name, as the setter would have sent
    // it, and change nothing: how the instrument follows a slot whose bytes were put back.
    void SendParameter(Param param, int perf, int index);
    void SendPerfName(int perf);

#define SONVIRELLE_COMMON_ACCESSORS(Name, ...)                                                     \
    int Get##Name(int perf) {                                                                      \
        return GetParam(Param::Name, perf);                                                        \
    }                                                                                              \
    void Set##Name(int perf, int value) {                                                          \
        SetParam(Param::Name, perf, 0, false, value);                                              \
    }
#define SONVIRELLE_INDEXED_ACCESSORS(Name, ...)                                                    \
    int Get##Name(int perf, int index) {                                                           \
        return GetParam(Param::Name, perf, index);                                                 \
    }                                                                                              \
    void Set##Name(int perf, int index, int value) {                                               \
        SetParam(Param::Name, perf, index, false, value);                                          \
    }
#define SONVIRELLE_SCENE_ACCESSORS(Name, ...)                                                      \
    int Get##Name(int perf, int scene, int knob) {                                                 \
        return GetParam(Param::Name, perf, SceneKnobIndex(scene, knob));                           \
    }                                                                                              \
    void Set##Name(int perf, int scene, int knob, int value) {                                     \
        SetParam(Param::Name, perf, SceneKnobIndex(scene, knob), false, value);                    \
    }
#define SONVIRELLE_ALL_LAYERS_ACCESSORS(Name, ...)                                                 \
    int Get##Name(int perf, int layer) {                                                           \
        return GetParam(Param::Name, perf, layer);                                                 \
    }                                                                                              \
    void Set##Name(int perf, int layer, bool allLayers, int value) {                               \
        SetParam(Param::Name, perf, layer, allLayers, value);                                      \
    }
#define SONVIRELLE_SINGLE_LAYER_ACCESSORS(Name, ...)                                               \
    int Get##Name(int perf, int layer) {                                                           \
        return GetParam(Param::Name, perf, layer);                                                 \
    }                                                                                              \
    void Set##Name(int perf, int layer, int value) {                                               \
        SetParam(Param::Name, perf, layer, false, value);                                          \
    }

    SONVIRELLE_COMMON_PARAMETERS(SONVIRELLE_COMMON_ACCESSORS)
    SONVIRELLE_INDEXED_PARAMETERS(SONVIRELLE_INDEXED_ACCESSORS)
    SONVIRELLE_SCENE_PARAMETERS(SONVIRELLE_SCENE_ACCESSORS)
    SONVIRELLE_ALL_LAYERS_PARAMETERS(SONVIRELLE_ALL_LAYERS_ACCESSORS)
    SONVIRELLE_SINGLE_LAYER_PARAMETERS(SONVIRELLE_SINGLE_LAYER_ACCESSORS)

#undef SONVIRELLE_COMMON_ACCESSORS
#undef SONVIRELLE_INDEXED_ACCESSORS
#undef SONVIRELLE_SCENE_ACCESSORS
#undef SONVIRELLE_ALL_LAYERS_ACCESSORS
#undef SONVIRELLE_SINGLE_LAYER_ACCESSORS

    // Scene 1..2 and knob 1..8 as one index 1..16; 0 (invalid) for anything else.
    static constexpr int SceneKnobIndex(int scene, int knob) {
        return (scene >= 1 && scene <= 2 && knob >= 1 && knob <= 8) ? 8 * (scene - 1) + knob : 0;
    }

    // Frames, built in SysExBuffer. Parameter changes and the name dump respect SendEnabled;
    // bulk dumps and requests do not.
    void SendParamChange(std::uint8_t addrHigh, std::uint8_t addrMid, std::uint8_t addrLow,
                         int count, std::uint8_t data1, std::uint8_t data2 = 0);
    std::uint8_t Checksum(int count);
    int BuildBulkDump(int target, int block, bool send, int perfNo, int userBank);
    void RequestBlock(bool fromUserBank, int block, int perfNo, int userBank);

    // Bulk exchange: a performance travels as seven bulk dumps. Target 0 is the edit buffer,
    // Target 1 performance perfNo of user bank userBank.
    void SendPerformance(int perf, int userBank, int target, int perfNo);
    void StartReceive(int perf, int userBank, bool fromUserBank, int sourcePerf);
    // One incoming SysEx of length bytes; always gives the port's input buffer back.
    void HandleSysEx(int length);
    // HandleSysEx during a receive, in its two steps, for a caller that looks at the frame in
    // SysExBuffer before it is taken: TakeFrame copies it there and gives the input buffer
    // back (call it once per SysEx, with a port); AcceptFrame takes it as the awaited block.
    void TakeFrame(int length);
    void AcceptFrame(int length);

    // Files. Each operation reports its own errors through Prompts and returns false; a failed
    // load leaves every slot as it was, a failed save leaves the old file as it was.
    static std::string ForceExtension(const std::string& fileName, std::string_view ext);
    bool LoadBankFile(const std::string& fileName);
    // A bank file, or with asMidiFile a Standard MIDI File addressed to user bank 1 or 2.
    bool SaveBankFile(const std::string& fileName, bool asMidiFile, int userBank);
    bool LoadPerformanceFile(int perf, const std::string& fileName);
    // Kind 0: performance file (SPF); kind 2: SysEx file (SYX).
    bool SavePerformanceFile(int perf, const std::string& fileName, int kind);

private:
    bool CanSendChanges() const {
        return Port != nullptr && SendEnabled;
    }
    void SendFrame(std::size_t length);
    void Written(int perf, std::optional<Param> param = std::nullopt, int index = 0) {
        if (OnWritten) {
            OnWritten(perf, param, index);
        }
    }
    void WriteValue(const ParameterDescriptor& row, int index, int value);
    void SendValue(const ParameterDescriptor& row, int index);
    int ReadValue(const ParameterDescriptor& row, int index) const;

    void Status(const std::string& line1, const std::string& line2);
    std::string ReceiveLine1() const;
    void ShowBankError(const std::string& text);
    bool MayWrite(const std::string& fileName);
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& fileName,
                                                      std::size_t limit);
    bool WriteFile(const std::string& fileName, std::span<const std::uint8_t> bytes);
    std::size_t WrapForMidiFile(std::size_t length);

    BankWorkspace& Workspace;
    std::unique_ptr<std::array<PerformanceRecord, BankSize>> Performances;
    // The blocks of a receive gather here, not in the shared ActivePerf, which any read of a
    // slot between two answers would overwrite.
    PerformanceRecord Gathered{};
};

} // namespace sonvirelle
