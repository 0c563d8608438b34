#include "KnownUserBanksFile.h"
#include "FileBytes.h"

#include "TPerfBank.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::WriteFileBytes;

// The editor and the command-line tool name a port as its MIDI system lists it at the time; an
// ALSA port plugged in again carries other numbers, and is still the same instrument.
TEST(KnownUserBanksFile, FindsAPortUnderItsStableNameAndKeepsWhenEachSlotWasRead) {
    QTemporaryDir work;
    const KnownUserBanksFile file(QDir(work.path()).filePath(QStringLiteral("known.json")));
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    ASSERT_TRUE(file.Update(QStringLiteral("Zq4n:Zq4n MIDI 1 20:0"), 2, [&](KnownUserBank& known) {
        known.Learn(bank, {0, 5}, 1'700'000'000);
        known.Learn(bank, {7}, 1'700'000'600);
    }));

    const KnownUserBank known = file.Load(QStringLiteral("zq4n:Zq4n MIDI 1  24:0"), 2);
    EXPECT_TRUE(known.AnyKnown({5}));
    EXPECT_FALSE(known.AnyKnown({1, 2}));
    EXPECT_EQ(known.ReadBetween(), std::make_pair(KnownUserBank::Time{1'700'000'000},
                                                  KnownUserBank::Time{1'700'000'600}));
    EXPECT_TRUE(file.Load(QStringLiteral("Zq4n:Zq4n MIDI 1 20:0"), 1).NothingKnown());
    EXPECT_TRUE(file.Load(QStringLiteral("Other:Other 20:0"), 2).NothingKnown());

    // A send forgets its slots before it starts; the rest stays known.
    TransferOptions send;
    send.UserBank = 2;
    send.Slots = {5, 6};
    ASSERT_TRUE(file.ForgetBeforeSending(QStringLiteral("Zq4n:Zq4n MIDI 1 20:0"), send));
    const KnownUserBank after = file.Load(QStringLiteral("Zq4n:Zq4n MIDI 1 20:0"), 2);
    EXPECT_FALSE(after.AnyKnown({5, 6}));
    EXPECT_TRUE(after.AnyKnown({0}));
    EXPECT_TRUE(after.AnyKnown({7}));
}

TEST(KnownUserBanksFile, ReadsTheFormWithoutTimesAndKnowsNothingOfADamagedFile) {
    QTemporaryDir work;
    const QString path = QDir(work.path()).filePath(QStringLiteral("known.json"));
    QByteArray entries = "[\"1f\"";
    for (int slot = 1; slot < BankSize; ++slot) {
        entries += ",null";
    }
    WriteFileBytes(path, "{\"port\":{\"User-1\":" + entries + "]}}");
    const KnownUserBank old = KnownUserBanksFile(path).Load(QStringLiteral("port"), 1);
    EXPECT_EQ(old.Slots[0], KnownUserBank::Fingerprint{0x1f});
    EXPECT_FALSE(old.ReadBetween().has_value()) << "no time was recorded";

    WriteFileBytes(path, "{\"port\":{\"User-1\":[\"1f\",");
    EXPECT_TRUE(KnownUserBanksFile(path).Load(QStringLiteral("port"), 1).NothingKnown());
}

} // namespace
} // namespace sonvirelle
