/*
 * Keeps a copy of the instrument's controller settings in step with the instrument.
 * RequestSettings asks for the system block and HandleSysEx takes the answer, which
 * TakeSystemBlock spreads over the fields; the setters go the other way through SetField and
 * SendSystemParam. Requests, answers and parameter changes share one Buffer, so a received block
 * must be read out before anything is sent.
 */
#include "TSystemSetup.h"

#include <algorithm>

namespace sonvirelle {

namespace {

// The system block's data bytes start at frame byte 9; data byte k is system address k.
constexpr std::size_t SystemDataByte(std::uint8_t address) {
    // MWControlAddress is 0x0C, so its value sits at frame byte 9 + 12 = 21.
    return BulkDumpDataStart + address;
}

constexpr std::array<std::uint8_t, TSystemSetup::KnobCount> ResetKnobControlNo = {73, 80, 72, 17,
                                                                                  81, 74, 71, 18};

} // namespace

void TSystemSetup::SendStartupParam() {
    SendSystemParam(StartupAddress, StartupValue);
}

void TSystemSetup::RequestSettings() {
    if (Port == nullptr || Receiving) {
        return;
    }
    Status("Receiving", "System settings");
    // Set before the request goes out, because HandleSysEx releases an answer unread while this is
    // false.
    Receiving = true;
    const std::size_t length = WriteDumpRequest(Buffer, {SystemHigh, 0x00, 0x00});
    Port->SendLongMsg(std::span<const std::uint8_t>(Buffer.data(), length));
}

void TSystemSetup::HandleSysEx(int length) {
    if (Port == nullptr) {
        return;
    }
    if (!Receiving) {
        Port->ReleaseSysEx({});
        return;
    }
    const auto copied =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), Buffer.size());
    Buffer.fill(0);
    Port->ReleaseSysEx(std::span<std::uint8_t>(Buffer.data(), copied));
    // Cleared before the handlers are called, so that one of them can call RequestSettings again.
    Receiving = false;
    // A negative length turns into a huge number in this cast, matches neither size and ends in
    // the error message.
    if (static_cast<std::size_t>(length) == SystemBlockLength) {
        TakeSystemBlock();
        if (OnReceiveDone) {
            OnReceiveDone(*this);
        }
    } else if (static_cast<std::size_t>(length) == ShortBlockLength) {
        if (OnShortBlock) {
            OnShortBlock(*this);
        }
    } else {
        Status("Wrong blocksize!", "");
    }
}

void TSystemSetup::TakeSystemBlock() {
    MWControlNo = Buffer[SystemDataByte(MWControlAddress)];
    FootCtrlNo = Buffer[SystemDataByte(FootCtrlAddress)];
    FootVolNo = Buffer[SystemDataByte(FootVolAddress)];
    for (int knob = 1; knob <= KnobCount; ++knob) {
        KnobControlNo[static_cast<std::size_t>(knob - 1)] =
            Buffer[SystemDataByte(KnobAddress(knob))];
    }
    FootSwNo = Buffer[SystemDataByte(FootSwAddress)];
    SceneMorphByFC = Buffer[SystemDataByte(SceneMorphAddress)];
}

void TSystemSetup::SendSystemParam(std::uint8_t addressLow, std::uint8_t value) {
    if (Port == nullptr) {
        return;
    }
    // SysEx data bytes must stay below 0x80, so the top bit is dropped: 0x81 goes out as 1.
    const std::array<std::uint8_t, 1> data = {static_cast<std::uint8_t>(value & 0x7F)};
    const std::size_t length = WriteParamChange(Buffer, {SystemHigh, 0x00, addressLow}, data);
    Port->SendLongMsg(std::span<const std::uint8_t>(Buffer.data(), length));
}

void TSystemSetup::SetMWControlNo(std::uint8_t value) {
    SetField(MWControlNo, MWControlAddress, value);
}

void TSystemSetup::SetFootCtrlNo(std::uint8_t value) {
    SetField(FootCtrlNo, FootCtrlAddress, value);
}

void TSystemSetup::SetFootVolNo(std::uint8_t value) {
    SetField(FootVolNo, FootVolAddress, value);
}

void TSystemSetup::SetFootSwNo(std::uint8_t value) {
    SetField(FootSwNo, FootSwAddress, value);
}

void TSystemSetup::SetSceneMorphByFC(std::uint8_t value) {
    SetField(SceneMorphByFC, SceneMorphAddress, value);
}

void TSystemSetup::SetKnobControlNo(int knob, std::uint8_t value) {
    if (IsValidKnob(knob)) {
        SetField(KnobControlNo[static_cast<std::size_t>(knob - 1)], KnobAddress(knob), value);
    }
}

void TSystemSetup::SetField(std::uint8_t& field, std::uint8_t addressLow, std::uint8_t value) {
    // The field changes even without a port, as SendSystemParam then simply returns.
    field = value;
    SendSystemParam(addressLow, value);
}

std::uint8_t TSystemSetup::GetKnobControlNo(int knob) const {
    return IsValidKnob(knob) ? KnobControlNo[static_cast<std::size_t>(knob - 1)] : 0;
}

void TSystemSetup::ResetControllers() {
    // Going through the setters sends each value as well as storing it, which makes 5 + 8 = 13
    // messages.
    SetMWControlNo(1);
    SetFootCtrlNo(16);
    SetFootVolNo(11);
    SetFootSwNo(64);
    SetSceneMorphByFC(0);
    for (int knob = 1; knob <= KnobCount; ++knob) {
        SetKnobControlNo(knob, ResetKnobControlNo[static_cast<std::size_t>(knob - 1)]);
    }
}

void TSystemSetup::Status(const std::string& line1, const std::string& line2) {
    if (OnStatus) {
        OnStatus(*this, line1, line2);
    }
}

} // namespace sonvirelle
