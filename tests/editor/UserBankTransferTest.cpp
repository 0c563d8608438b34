#include "BankArea.h"
#include "BuiltInEmulatorBackend.h"
#include "EditorTestSupport.h"
#include "FaultsTestSupport.h"

#include "TPerfBank.h"
#include "VoiceCatalogue.h"

#include <chrono>
#include <mutex>

namespace sonvirelle::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Heard {
    Clock::time_point at;
    Bytes message;
};

// The window on the built-in instrument, with every message the instrument heard and when.
class UserBankTransfer : public ::testing::Test {
protected:
    CapturingEditorPrompts Prompts;
    BuiltInEmulatorBackend* Instrument = nullptr;
    std::mutex HeardMutex;
    std::vector<Heard> HeardMessages;
    std::unique_ptr<TMainWindow> Window;
    BankArea* Page = nullptr;

    void Open(const Preferences& preferences) {
        SavePreferences(preferences);
        EditorEnvironment environment;
        environment.MakeBackends = [this] {
            auto backend = std::make_unique<BuiltInEmulatorBackend>(
                EmulatorFaults{}, milliseconds(0),
                [this](EmulatorTraffic traffic, std::span<const std::uint8_t> message) {
                    if (traffic == EmulatorTraffic::Received) {
                        std::lock_guard lock(HeardMutex);
                        HeardMessages.push_back(
                            {Clock::now(), Bytes(message.begin(), message.end())});
                    }
                });
            Instrument = backend.get();
            std::vector<std::unique_ptr<MidiBackend>> backends;
            backends.push_back(std::move(backend));
            return backends;
        };
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        Window = std::make_unique<TMainWindow>(environment);
        Window->AddArea(std::make_unique<BankArea>(*Window));
        ShowWhenCreated(*Window);
        ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(5)));
    }

    // Preferences with the instrument as both devices and every transfer option off.
    static Preferences PlainTransfers() {
        Preferences preferences;
        preferences.MidiInDevice = QString::fromLatin1(BuiltInEmulatorName);
        preferences.MidiOutDevice = preferences.MidiInDevice;
        preferences.TransferRetries = 0;
        preferences.BackupBeforeSend = false;
        preferences.VerifyAfterSend = false;
        return preferences;
    }

    // What the instrument heard from now on.
    std::size_t Mark() {
        std::lock_guard lock(HeardMutex);
        return HeardMessages.size();
    }
    std::vector<Heard> HeardSince(std::size_t mark) {
        std::lock_guard lock(HeardMutex);
        return {HeardMessages.begin() + static_cast<std::ptrdiff_t>(mark), HeardMessages.end()};
    }

    void OnInstrument(const std::function<void(Zq4nEmulator&)>& visit) {
        Instrument->Instrument().Inspect(visit);
    }
    void Click(const char* button) {
        QTest::mouseClick(&Window->Controls().Get<TVurxBtn>(button), Qt::LeftButton);
    }
};

Bytes Request(int userBank, int slot, int block) {
    Bytes frame(SysExBufferSize);
    frame.resize(WriteDumpRequest(frame, *BlockAddress(1, block, slot, userBank)));
    return frame;
}

Bytes Dump(const PerformanceRecord& record, int userBank, int slot, int block) {
    const BlockLayout& layout = Blocks[static_cast<std::size_t>(block)];
    Bytes frame(SysExBufferSize);
    frame.resize(WriteBulkDump(
        frame, *BlockAddress(1, block, slot, userBank),
        std::span<const std::uint8_t>(record).subspan(static_cast<std::size_t>(layout.offset),
                                                      static_cast<std::size_t>(layout.size))));
    return frame;
}

milliseconds Between(const Heard& earlier, const Heard& later) {
    return std::chrono::duration_cast<milliseconds>(later.at - earlier.at);
}

// A pause of the protocol, not shorter and not much longer (the machine may be busy).
void ExpectPause(milliseconds gap, milliseconds pause, const std::string& where) {
    EXPECT_GE(gap, pause) << where;
    EXPECT_LT(gap, pause + milliseconds(400)) << where;
}

TEST_F(UserBankTransfer, PlainReceiveAsksForEveryBlockInTurnWithTheShortPauseBetweenPerformances) {
    Open(PlainTransfers());
    OnInstrument([](Zq4nEmulator& instrument) {
        for (int slot = 0; slot < BankSize; ++slot) {
            instrument.UserBank(1)[static_cast<std::size_t>(slot)] = Named(SlotName("Recv", slot));
        }
    });
    const std::size_t mark = Mark();
    Click("BtnPageBank");
    Click("BtnBEBankRecvUsr1");
    ASSERT_TRUE(WaitFor([&] { return Window->isEnabled(); }, std::chrono::seconds(40)));

    const std::vector<Heard> heard = HeardSince(mark);
    ASSERT_EQ(heard.size(), 7u * BankSize);
    for (int slot = 0; slot < BankSize; ++slot) {
        for (int block = 0; block < BlockCount; ++block) {
            ASSERT_EQ(heard[static_cast<std::size_t>(7 * slot + block)].message,
                      Request(1, slot, block))
                << "slot " << slot + 1 << " block " << block;
        }
        if (slot > 0) {
            ExpectPause(Between(heard[static_cast<std::size_t>(7 * slot - 1)],
                                heard[static_cast<std::size_t>(7 * slot)]),
                        milliseconds(BlockDelay), "before slot " + std::to_string(slot + 1));
        }
    }
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
    EXPECT_EQ(Window->State().BankEntry(1).FileName, QStringLiteral("User-1"));
    for (int slot = 0; slot < BankSize; ++slot) {
        EXPECT_EQ(Window->State().ActiveBank().GetPerfName(slot), SlotName("Recv", slot));
    }
}

TEST_F(UserBankTransfer, PlainSendSendsTheUsedSlotsInOrderOnePausePerSlotEmptyOnesIncluded) {
    Open(PlainTransfers());
    TPerfBank& bank = Window->State().ActiveBank();
    const int used[] = {0, 1, 40};
    for (int slot = 0; slot < BankSize; ++slot) {
        bank.InitPerformance(slot, true);
    }
    for (const int slot : used) {
        bank.CopyIn(slot, Named(SlotName("Sent", slot)));
    }
    const std::size_t mark = Mark();
    const auto start = Clock::now();
    Click("BtnPageBank");
    Click("BtnBEBankSendUsr2");
    EXPECT_FALSE(Window->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return Window->isEnabled(); }, std::chrono::seconds(60)));
    const auto end = Clock::now();

    const std::vector<Heard> heard = HeardSince(mark);
    ASSERT_EQ(heard.size(), 7u * std::size(used));
    for (std::size_t i = 0; i < std::size(used); ++i) {
        PerformanceRecord record{};
        bank.CopyOut(used[i], record);
        for (int block = 0; block < BlockCount; ++block) {
            EXPECT_EQ(heard[7 * i + static_cast<std::size_t>(block)].message,
                      Dump(record, 2, used[i], block))
                << "slot " << used[i] + 1 << " block " << block;
        }
    }
    // Slot 41 goes out after 40 pauses, one for every slot before it, empty ones too.
    const milliseconds pause(BlockDelay);
    ExpectPause(Between(heard[6], heard[7]), pause, "slot 2");
    const milliseconds toSlot41 = Between(heard[7], heard[14]);
    EXPECT_GE(toSlot41, 39 * pause);
    EXPECT_LT(toSlot41, 39 * pause * 13 / 10);
    // The window comes back after the pause that follows the last slot.
    EXPECT_GE(end - start, BankSize * pause);
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
    OnInstrument([&](Zq4nEmulator& instrument) {
        for (const int slot : used) {
            EXPECT_EQ(instrument.UserBank(2)[static_cast<std::size_t>(slot)][0], 'S');
        }
    });
}

} // namespace
} // namespace sonvirelle::testing
