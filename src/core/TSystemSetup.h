#pragma once

#include "MidiLink.h"
#include "SysExFrames.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace sonvirelle {

// The instrument's controller assignments, kept in its system block: which control-change
// numbers the wheel, the foot controls and the eight panel knobs send, and what drives scene
// morphing. Asked for once at start-up; every change is sent at once as a system parameter change.
class TSystemSetup {
public:
    using StatusEvent = std::function<void(TSystemSetup& sender, const std::string& line1,
                                           const std::string& line2)>;
    using SetupEvent = std::function<void(TSystemSetup& sender)>;

    static constexpr int KnobCount = 8;
    static constexpr std::size_t SystemBlockLength = 37;
    static constexpr std::size_t ShortBlockLength = 15;

    // System addresses (AH 50, AM 00).
    static constexpr std::uint8_t StartupAddress = 0x06;
    static constexpr std::uint8_t StartupValue = 3;
    static constexpr std::uint8_t MWControlAddress = 0x0C;
    static constexpr std::uint8_t FootCtrlAddress = 0x0D;
    static constexpr std::uint8_t FootVolAddress = 0x0E;
    static constexpr std::uint8_t FootSwAddress = 0x17;
    static constexpr std::uint8_t SceneMorphAddress = 0x18;
    static constexpr std::uint8_t KnobAddress(int knob) {
        return static_cast<std::uint8_t>(0x0E + knob);
    }

    explicit TSystemSetup(MidiLink* port) : Port(port) {}

    MidiLink* Port = nullptr;
    StatusEvent OnStatus;
    SetupEvent OnReceiveDone;
    SetupEvent OnShortBlock;
    bool Receiving = false;
    std::uint8_t MWControlNo = 0;
    std::uint8_t FootCtrlNo = 0;
    std::uint8_t FootVolNo = 0;
    std::uint8_t FootSwNo = 0;
    std::uint8_t SceneMorphByFC = 0;
    std::array<std::uint8_t, KnobCount> KnobControlNo{};

    void SendStartupParam();
    void RequestSettings();
    // One incoming SysEx of length bytes; always gives the port's input buffer back.
    void HandleSysEx(int length);
    void SendSystemParam(std::uint8_t addressLow, std::uint8_t value);

    void SetMWControlNo(std::uint8_t value);
    void SetFootCtrlNo(std::uint8_t value);
    void SetFootVolNo(std::uint8_t value);
    void SetFootSwNo(std::uint8_t value);
    void SetSceneMorphByFC(std::uint8_t value);
    // Knob 1..8; other knob numbers are ignored (the getter returns 0).
    void SetKnobControlNo(int knob, std::uint8_t value);
    std::uint8_t GetKnobControlNo(int knob) const;

    void ResetControllers();

private:
    static constexpr bool IsValidKnob(int knob) { return knob >= 1 && knob <= KnobCount; }
    void Status(const std::string& line1, const std::string& line2);
    void TakeSystemBlock();
    void SetField(std::uint8_t& field, std::uint8_t addressLow, std::uint8_t value);

    SysExBufferArray Buffer{};
};

} // namespace sonvirelle
