/*
 * Runs a TVurxMidiPort over FakeMidiBackend and checks what it opens, sends, delivers and reports.
 * The fixture keeps one shared Device state: sent messages are recorded there, and delays and
 * errors are planted there before the call they should hit. Messages given to Play reach the
 * port's handlers through the event loop, so tests wait with WaitFor before they look at what
 * Received has collected. OpenBoth opens both devices and attaches Received; tests about the
 * opening itself do that by hand.
 */
#include "FakeMidiBackend.h"
#include "PortTestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::CapturingPrompts;
using testing::FakeMidiBackend;
using testing::ReceivedMessages;
using testing::WaitFor;

// The length counts both frame bytes, so SysExOf(10, 1) is 0xF0, eight times 0x01 and 0xF7. It
// must be at least 2, or the two frame bytes do not both fit.
Bytes SysExOf(std::size_t length, std::uint8_t fill) {
    Bytes message(length, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

constexpr std::uint8_t SysExKind = static_cast<std::uint8_t>(TMidiInFType::ftSysEx);

// MidiPort is built by MakePort, which uses Device and Prompts and sets Backend, so these three
// must stay declared above it: members are initialised in order of declaration, and a Backend
// declared later would be set back to null.
class Port : public ::testing::Test {
protected:
    std::shared_ptr<FakeMidiBackend::Shared> Device = std::make_shared<FakeMidiBackend::Shared>();
    FakeMidiBackend* Backend = nullptr; // of the port made last
    CapturingPrompts Prompts;
    std::unique_ptr<TVurxMidiPort> MidiPort = MakePort({"Keys In 20:0"}, {"Synth Out 20:1"});
    ReceivedMessages Received;

    std::unique_ptr<TVurxMidiPort> MakePort(std::vector<std::string> inputs,
                                            std::vector<std::string> outputs) {
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(
            std::make_unique<FakeMidiBackend>(std::move(inputs), std::move(outputs), Device));
        // The raw pointer is taken before the vector moves into the port; moving a unique_ptr
        // leaves the object where it is, so Backend stays valid as long as the port keeps it.
        Backend = static_cast<FakeMidiBackend*>(backends.back().get());
        return std::make_unique<TVurxMidiPort>(std::move(backends), &Prompts);
    }

    void OpenBoth() {
        MidiPort->SetMidiInDevice("Keys In 20:0");
        MidiPort->SetMidiOutDevice("Synth Out 20:1");
        ASSERT_TRUE(MidiPort->InputOpen());
        ASSERT_TRUE(MidiPort->OutputOpen());
        Received.Attach(*MidiPort);
    }

    void Play(const std::vector<Bytes>& messages) { FakeMidiBackend::Play(*Device, messages); }
    std::size_t SentCount() {
        std::lock_guard lock(Device->Mutex);
        return Device->Sent.size();
    }
};

TEST_F(Port, OpensNothingWithoutAKnownName) {
    auto empty = MakePort({}, {});
    empty->SetMidiInDevice("Keys In 20:0");
    empty->SetMidiOutDevice("Synth Out 20:1");
    EXPECT_TRUE(empty->InDevices().isEmpty());
    EXPECT_FALSE(empty->InputOpen());
    EXPECT_FALSE(empty->OutputOpen());

    MidiPort->SetMidiInDevice("Other Keys");
    MidiPort->SetMidiOutDevice("");
    EXPECT_FALSE(MidiPort->InputOpen());
    EXPECT_FALSE(MidiPort->OutputOpen());
    // Sending without an open output does nothing and shows no error.
    MidiPort->SendShortMsg(9, 1, 60, 100);
    MidiPort->SendLongMsg(SysExOf(10, 1));
    EXPECT_TRUE(Device->Sent.empty());
    EXPECT_TRUE(Prompts.Errors.isEmpty());
}

TEST_F(Port, ASlowMidiSystemOpensInTheBackgroundAndWhatWasSentMeanwhileFollowsInOrder) {
    // The delay counts for each device: less than 150 ms for the call shows that it waited for
    // neither, and at least 300 ms until the end shows that one is opened after the other.
    Device->OpenDelay = std::chrono::milliseconds(150);
    int opened = 0;
    MidiPort->OnDevicesOpened = [&] { ++opened; };
    QElapsedTimer clock;
    clock.start();
    MidiPort->SetMidiDevices("Keys In 20:0", "Synth Out 20:1");
    EXPECT_LT(clock.elapsed(), 150) << "the caller does not wait for the devices";
    EXPECT_TRUE(MidiPort->Opening());
    // A short message stands between two SysEx messages, so a queue that let either kind overtake
    // the other would change the order.
    const std::vector<Bytes> sent = {SysExOf(10, 1), {0x90, 60, 100}, SysExOf(12, 2)};
    MidiPort->SendLongMsg(sent[0]);
    MidiPort->SendShortMsg(9, 1, 60, 100);
    MidiPort->SendLongMsg(sent[2]);
    {
        std::lock_guard lock(Device->Mutex);
        EXPECT_TRUE(Device->Sent.empty());
    }
    ASSERT_TRUE(WaitFor([&] { return opened == 1; }));
    EXPECT_FALSE(MidiPort->Opening());
    EXPECT_GE(clock.elapsed(), 300) << "both devices opened";
    {
        std::lock_guard lock(Device->Mutex);
        EXPECT_EQ(Device->Sent, sent);
    }
    Received.Attach(*MidiPort);
    Play({{0x90, 62, 90}});
    ASSERT_TRUE(WaitFor([&] { return Received.Records.size() == 1; }));
    EXPECT_TRUE(Prompts.Errors.isEmpty());
}

TEST_F(Port, WhatNeedsTheDevicesWaitsForABackgroundOpeningAndAFailureIsShownOnce) {
    Device->OpenDelay = std::chrono::milliseconds(100);
    // The planted error hits one opening only. The input is opened first, so it fails and the
    // output still opens.
    Device->NextOpenError = "the server said no";
    int opened = 0;
    MidiPort->OnDevicesOpened = [&] { ++opened; };
    MidiPort->SetMidiDevices("Keys In 20:0", "Synth Out 20:1");
    EXPECT_FALSE(MidiPort->InputOpen()) << "the opening is waited for and its failure kept";
    EXPECT_TRUE(MidiPort->OutputOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Prompts.Errors, QStringList{QStringLiteral("the server said no")});
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1) << "the handover from the opening thread finds nothing left to do";

    // A port closed while its devices are still opening waits for them, closes them again and
    // sends nothing of what waited.
    auto closing = MakePort({"Keys In 20:0"}, {"Synth Out 20:1"});
    closing->SetMidiDevices("Keys In 20:0", "Synth Out 20:1");
    closing->SendLongMsg(SysExOf(10, 1));
    // Both ports write to the same Device, so the count is compared with its earlier value.
    const std::size_t sentBefore = Device->Sent.size();
    closing.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(Device->Sent.size(), sentBefore);
}

TEST_F(Port, OpensAStoredNameThatDiffersInCaseAndNumbers) {
    MidiPort->SetMidiInDevice("KEYS IN 24:0");
    MidiPort->SetMidiOutDevice("synth out");
    EXPECT_TRUE(MidiPort->InputOpen());
    EXPECT_TRUE(MidiPort->OutputOpen());
    EXPECT_EQ(MidiPort->MidiInDevice(), "KEYS IN 24:0");
}

TEST_F(Port, SendsChannelMessagesOfTheirProperLength) {
    OpenBoth();
    MidiPort->SendShortMsg(9, 1, 60, 100);
    // Status 12 on channel 3 is 0xC2; a program change has one data byte, so the 99 is left out.
    MidiPort->SendShortMsg(12, 3, 5, 99);
    MidiPort->SendShortMsg(14, 16, 0, 64);
    // 200 becomes 72 (0x48) and 300 becomes 44 (0x2C).
    MidiPort->SendShortMsg(9, 1, 200, 300); // data bytes are masked to seven bits
    // Each pair has one value just out of range: statuses 7 and 15, channels 0 and 17. None of
    // these calls sends anything.
    for (const auto& [status, channel] : {std::pair{7, 1}, {15, 1}, {9, 0}, {9, 17}}) {
        MidiPort->SendShortMsg(status, channel, 1, 1);
    }
    EXPECT_EQ(Device->Sent,
              (std::vector<Bytes>{
                  {0x90, 0x3C, 0x64}, {0xC2, 0x05}, {0xEF, 0x00, 0x40}, {0x90, 0x48, 0x2C}}));
}

TEST_F(Port, SendsSysExWholeAndRefusesWhatDoesNotFitTheBuffer) {
    OpenBoth();
    MidiPort->SendLongMsg(SysExOf(4096, 0x11));
    // One byte over the buffer's 4096: outgoing SysEx is refused whole instead of being cut, and
    // the error names the size.
    MidiPort->SendLongMsg(SysExOf(4097, 0x22));
    ASSERT_EQ(Device->Sent.size(), 1u);
    EXPECT_EQ(Device->Sent[0].size(), 4096u);
    ASSERT_EQ(Prompts.Errors.size(), 1);
    EXPECT_TRUE(Prompts.Errors[0].contains("4097"));
}

TEST_F(Port, ShowsTheMidiSystemsErrorTextOnlyWhileWarningsAreOn) {
    Device->NextOpenError = "Device busy";
    MidiPort->SetMidiOutDevice("Synth Out 20:1");
    EXPECT_FALSE(MidiPort->OutputOpen());
    EXPECT_EQ(Prompts.Errors, QStringList{"Device busy"});

    MidiPort->SetMidiOutDevice("Synth Out 20:1");
    Device->NextSendError = "Buffer full";
    // With warnings off, both the failing send and the failing opening below must stay silent, so
    // the count remains at the one error from before.
    MidiPort->MidiErrorWarnings = false;
    MidiPort->SendLongMsg(SysExOf(9, 1));
    Device->NextOpenError = "Device busy";
    MidiPort->SetMidiInDevice("Keys In 20:0");
    EXPECT_EQ(Prompts.Errors.size(), 1);
}

TEST_F(Port, DeliversInArrivalOrderAndFiltersShortMessagesOnly) {
    OpenBoth();
    // ftSysEx is in the set too, yet the SysEx below is delivered. Of the six messages the clock,
    // active sensing and aftertouch are dropped, which leaves three.
    MidiPort->MidiInFilter = {TMidiInFType::ftAfterTouch, TMidiInFType::ftMidiClock,
                              TMidiInFType::ftActiveSensing, TMidiInFType::ftSysEx};
    Play({{0xF8}, {0x90, 0x3C, 0x64}, {0xFE}, {0xD0, 0x40}, SysExOf(12, 3), {0xE1, 0x00, 0x40}});
    ASSERT_TRUE(WaitFor([&] { return Received.Records.size() == 3; }));
    EXPECT_EQ(Received.Records[0].Note, 60);
    EXPECT_EQ(Received.Records[1].Kind, SysExKind);
    EXPECT_EQ(Received.Records[1].SysExLength, 12u);
    EXPECT_EQ(Received.SysEx[0], SysExOf(12, 3));
    EXPECT_EQ(Received.Records[2].BendMSB, 64);
    QCoreApplication::processEvents();
    EXPECT_EQ(Received.Records.size(), 3u);
}

TEST_F(Port, QueuesSysExWhileTheBufferIsHeld) {
    OpenBoth();
    Received.Hold = true;
    Play({SysExOf(20, 1), SysExOf(30, 2), {0x90, 0x3C, 0x64}, SysExOf(40, 3)});
    // The 20-byte SysEx takes the buffer and the note passes; the 30- and 40-byte ones wait, so
    // exactly two records come.
    ASSERT_TRUE(WaitFor([&] { return Received.Records.size() == 2; }));
    // The note is not held back by the SysEx waiting for the buffer.
    EXPECT_EQ(Received.Records[1].Kind, 1);
    // Each release frees the buffer for the next in the queue: giving back the 20 bytes brings the
    // 30, giving back the 30 brings the 40.
    for (const std::uint32_t length : {30u, 40u}) {
        Bytes copy(length);
        MidiPort->ReleaseSysEx(copy);
        ASSERT_TRUE(WaitFor([&] { return Received.Records.back().SysExLength == length; }));
    }
    Bytes last(40);
    MidiPort->ReleaseSysEx(last);
    EXPECT_EQ(last, SysExOf(40, 3));
    EXPECT_EQ(Received.Records.size(), 4u);
}

TEST_F(Port, CutsAnOverlongSysExToTheBufferAndKeepsListening) {
    OpenBoth();
    Bytes huge = SysExOf(5000, 0x05);
    // Index 4095 is the last byte that fits. The marker 0x44 there shows that the cut falls
    // exactly behind it and that no 0xF7 is put in its place.
    huge[4095] = 0x44;
    Play({huge, {0x90, 0x3C, 0x64}, SysExOf(9, 6)});
    ASSERT_TRUE(WaitFor([&] { return Received.Records.size() == 3; }));
    EXPECT_EQ(Received.Records[0].SysExLength, 4096u);
    EXPECT_EQ(Received.SysEx[0], Bytes(huge.begin(), huge.begin() + 4096));
    EXPECT_EQ(Received.SysEx[1], SysExOf(9, 6));

    Bytes oversized(5000, 0xAA);
    MidiPort->ReleaseSysEx(oversized); // nothing held: nothing copied, nothing overrun
    EXPECT_EQ(oversized, Bytes(5000, 0xAA));
}

TEST_F(Port, GivesTheBufferBackItselfWhenNobodyListens) {
    OpenBoth();
    MidiPort->OnMidiReceive = nullptr;
    // Without a handler nobody calls ReleaseSysEx, so the port has to free the buffer; otherwise
    // the 12-byte SysEx played later would wait for ever.
    Play({SysExOf(10, 1), SysExOf(11, 2)});
    QCoreApplication::processEvents();
    Received.Attach(*MidiPort);
    Play({SysExOf(12, 3)});
    ASSERT_TRUE(WaitFor([&] { return Received.Records.size() == 1; }));
    EXPECT_EQ(Received.SysEx[0], SysExOf(12, 3));
}

TEST_F(Port, DropsWhatAClosedInputHadUnderWay) {
    OpenBoth();
    Play({{0x90, 0x3C, 0x64}, SysExOf(10, 1)});
    // The input is closed before the event loop runs, so both messages are still on their way to
    // the handler and must be discarded.
    MidiPort->SetMidiInDevice("");
    QCoreApplication::processEvents();
    EXPECT_TRUE(Received.Records.empty());
}

TEST_F(Port, LightsTheActivityIconForTheTrayInterval) {
    OpenBoth();
    // Milliseconds; the note has to arrive within this time after the send, or the sending light
    // is out before IconBoth is checked.
    MidiPort->MidiTrayInterval = 150;
    EXPECT_FALSE(MidiPort->HasTrayIcon()); // offscreen has no notification area
    EXPECT_EQ(MidiPort->CurrentIcon(), TVurxMidiPort::IconIdle);
    MidiPort->SendLongMsg(SysExOf(9, 1));
    EXPECT_EQ(MidiPort->CurrentIcon(), TVurxMidiPort::IconSending);
    Play({{0x90, 0x3C, 0x64}});
    ASSERT_TRUE(WaitFor([&] { return !Received.Records.empty(); }));
    EXPECT_EQ(MidiPort->CurrentIcon(), TVurxMidiPort::IconBoth);
    ASSERT_TRUE(WaitFor([&] { return MidiPort->CurrentIcon() == TVurxMidiPort::IconIdle; },
                        std::chrono::milliseconds(1000)));

    MidiPort->SetMidiTrayIcon(false);
    MidiPort->SendShortMsg(9, 1, 60, 100);
    EXPECT_EQ(MidiPort->CurrentIcon(), TVurxMidiPort::IconIdle);
}

TEST_F(Port, ShowsEveryMessageOnTheWireFilteredOnesIncluded) {
    OpenBoth();
    MidiPort->MidiInFilter = {TMidiInFType::ftMidiClock};
    std::vector<std::pair<MidiDirection, Bytes>> wire;
    MidiPort->OnWireMessage = [&](MidiDirection direction, std::span<const std::uint8_t> bytes) {
        wire.emplace_back(direction, Bytes(bytes.begin(), bytes.end()));
    };
    MidiPort->SendShortMsg(0xC, 2, 5, 0);
    MidiPort->SendLongMsg(SysExOf(9, 1));
    Play({{0xF8}, {0x90, 0x3C, 0x64}});
    ASSERT_TRUE(WaitFor([&] { return wire.size() == 4; }));
    const std::vector<std::pair<MidiDirection, Bytes>> expected = {
        {MidiDirection::Out, {0xC1, 0x05}},
        {MidiDirection::Out, SysExOf(9, 1)},
        {MidiDirection::In, {0xF8}},
        {MidiDirection::In, {0x90, 0x3C, 0x64}},
    };
    EXPECT_EQ(wire, expected);
    EXPECT_EQ(Received.Records.size(), 1u) << "the clock was still filtered";
}

// A device that leaves the MIDI system is closed, nothing is sent into it, and it is opened again,
// by its stable name, when it comes back.
TEST_F(Port, ClosesAVanishedDeviceAndOpensItAgainWhenItComesBack) {
    OpenBoth();
    std::vector<std::pair<bool, bool>> changes; // (input, present)
    MidiPort->OnDeviceChange = [&](TVurxMidiPort&, bool input, bool present) {
        changes.emplace_back(input, present);
    };
    // Emptying the fake's lists stands for unplugging. LookForDevices is called directly, so the
    // test need not wait for the port's own check.
    Backend->Inputs.clear();
    Backend->Outputs.clear();
    MidiPort->LookForDevices();
    EXPECT_FALSE(MidiPort->InputOpen());
    EXPECT_FALSE(MidiPort->OutputOpen());
    EXPECT_TRUE(MidiPort->InputGone() && MidiPort->OutputGone());
    EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}));
    EXPECT_EQ(MidiPort->CurrentIcon(), TVurxMidiPort::IconDeviceGone);
    MidiPort->SendShortMsg(9, 1, 60, 100);
    MidiPort->SendLongMsg(SysExOf(9, 1));
    EXPECT_EQ(SentCount(), 0u);
    MidiPort->LookForDevices();
    EXPECT_EQ(changes.size(), 2u) << "still gone, nothing new to say";

    // The numbers differ from the stored 20:0 and 20:1, so the devices are found by name alone.
    Backend->Inputs = {"Keys In 24:0"};
    Backend->Outputs = {"Synth Out 24:1"};
    MidiPort->LookForDevices();
    EXPECT_TRUE(MidiPort->InputOpen() && MidiPort->OutputOpen());
    EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{
                           {true, false}, {false, false}, {true, true}, {false, true}}));
    EXPECT_EQ(MidiPort->CurrentIcon(), TVurxMidiPort::IconIdle);
    EXPECT_EQ(MidiPort->MidiOutDevice(), "Synth Out 20:1") << "the stored name stays";
    MidiPort->SendShortMsg(9, 1, 60, 100);
    // One, not three: what was sent while the device was gone is dropped and not sent later.
    EXPECT_EQ(SentCount(), 1u);

    // The port looks by itself, well within a second.
    Backend->Outputs.clear();
    // LookForDevices is not called here; WaitFor only keeps the event loop running.
    EXPECT_TRUE(WaitFor([&] { return !MidiPort->OutputOpen(); }, std::chrono::milliseconds(900)));
    EXPECT_TRUE(MidiPort->InputOpen());
}

} // namespace
} // namespace sonvirelle
