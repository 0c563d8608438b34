/*
 * Runs the search for an instrument against a fake backend, so no MIDI device is needed. A name
 * check decides which ports may be asked; then a finder is started, answers are played into the
 * backend's shared state, and OnFinished brings the outcome. Play has to follow Start, and the
 * result is waited for, not read at once.
 */
#include "InstrumentFinder.h"
#include "FakeMidiBackend.h"
#include "PortTestSupport.h"
#include "SysExFrames.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::FakeMidiBackend;
using testing::WaitFor;

// Made-up devices beside ports of our own client.
class OwnPortsBackend : public FakeMidiBackend {
public:
    using FakeMidiBackend::FakeMidiBackend;
    std::string OwnClientName() const override { return "sonvirelle-7"; }
};

Bytes SystemRequest() {
    Bytes request(SysExBufferSize);
    // The writer needs room first and returns the length it used, to which the buffer is then cut.
    request.resize(WriteDumpRequest(request, {SystemHigh, 0x00, 0x00}));
    return request;
}

Bytes SystemDump(std::uint8_t deviceNumber) {
    Bytes frame(SysExBufferSize);
    const std::array<std::uint8_t, 26> data{};
    frame.resize(WriteBulkDump(frame, {SystemHigh, 0x00, 0x00}, data));
    // Patched in after the check byte was written, so the frame passes only while that check
    // leaves byte 2 out.
    frame[2] = deviceNumber;
    return frame;
}

TEST(InstrumentFinder, AsksNeitherItsOwnPortsNorThroughPorts) {
    const auto shared = std::make_shared<FakeMidiBackend::Shared>();
    const OwnPortsBackend backend({}, {}, shared);
    const struct {
        const char* name;
        bool asked;
    } cases[] = {
        {"Midi Through:Midi Through Port-0 14:0", false},
        {"sonvirelle-7:in", false},
        {"Sonvirelle-7-01:out", false},
        {"zq4n:zq4n", true},
        {"USB MIDI Interface 20:0", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MayAskForInstrument(backend, c.name), c.asked) << c.name;
    }
}

TEST(InstrumentFinder, TakesThePairWhoseInputAnswersWithASystemDump) {
    const auto shared = std::make_shared<FakeMidiBackend::Shared>();
    auto backend = std::make_unique<FakeMidiBackend>(
        std::vector<std::string>{"Synth 20:0"},
        std::vector<std::string>{"Midi Through Port-0", "Synth 20:0"}, shared);
    InstrumentFinder finder({backend.get()});
    std::vector<std::optional<FoundInstrument>> results;
    finder.OnFinished = [&](const std::optional<FoundInstrument>& found) {
        results.push_back(found);
    };
    finder.Start();
    {
        std::lock_guard lock(shared->Mutex);
        EXPECT_EQ(shared->Sent, std::vector<Bytes>{SystemRequest()})
            << "once, not to the through port";
    }
    Bytes badCheck = SystemDump(0x00);
    // Flipping the lowest bit changes the check byte for certain and keeps it below 0x80, still a
    // legal SysEx data byte.
    badCheck[badCheck.size() - 2] ^= 1;
    FakeMidiBackend::Play(*shared, {{0x90, 0x3C, 0x64}, badCheck, SystemDump(0x01)});
    ASSERT_TRUE(WaitFor([&] { return !results.empty(); }));
    ASSERT_TRUE(results[0].has_value());
    EXPECT_EQ(results[0]->Input, "Synth 20:0");
    EXPECT_EQ(results[0]->Output, "Synth 20:0");
    EXPECT_FALSE(finder.Running());
}

TEST(InstrumentFinder, EndsEmptyWhenOnlyWrongAnswersCome) {
    const auto shared = std::make_shared<FakeMidiBackend::Shared>();
    auto backend = std::make_unique<FakeMidiBackend>(
        std::vector<std::string>{"Synth 20:0"}, std::vector<std::string>{"Synth 20:0"}, shared);
    InstrumentFinder finder({backend.get()});
    std::vector<std::optional<FoundInstrument>> results;
    finder.OnFinished = [&](const std::optional<FoundInstrument>& found) {
        results.push_back(found);
    };
    finder.Start();
    Bytes shortDump = SystemDump(0x00);
    // Index 12 lies in the data, behind the address in bytes 6 to 8, so start, header and end stay
    // intact and only the length is wrong.
    shortDump.erase(shortDump.begin() + 12);
    FakeMidiBackend::Play(*shared, {shortDump});
    ASSERT_TRUE(WaitFor([&] { return !results.empty(); }, std::chrono::milliseconds(1000)));
    // Comparing the whole list also proves that OnFinished ran just once.
    EXPECT_EQ(results, std::vector<std::optional<FoundInstrument>>{std::nullopt});
}

} // namespace
} // namespace sonvirelle
