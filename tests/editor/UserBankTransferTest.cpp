#include "BankArea.h"
#include "BuiltInEmulatorBackend.h"
#include "BuiltInInstrumentSettings.h"
#include "ChangesWindow.h"
#include "EditorAreas.h"
#include "EditorTestSupport.h"
#include "FaultsTestSupport.h"
#include "KnobGesture.h"

#include "TPerfBank.h"
#include "UserBankTransfers.h"
#include "VoiceCatalogue.h"

#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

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
    // How long the instrument takes for each answer.
    milliseconds AnswerDelay{0};
    // Every area of the editor, not the bank page alone.
    bool EditingAreas = false;

    void Open(const Preferences& preferences, EmulatorFaults faults = {}) {
        SavePreferences(preferences);
        EditorEnvironment environment;
        environment.MakeBackends = [this, faults] {
            auto backend = std::make_unique<BuiltInEmulatorBackend>(
                faults, AnswerDelay,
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
        if (EditingAreas) {
            AddEditorAreas(*Window);
        } else {
            Window->AddArea(std::make_unique<BankArea>(Window->Context()));
        }
        ShowWhenCreated(*Window);
        ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(5)));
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
    QTreeWidget& List(int bankNo) { return Window->Lists().List(bankNo); }
    QPoint Row(int bankNo, int row) {
        return List(bankNo).visualItemRect(List(bankNo).topLevelItem(row)).center();
    }

    // Opens the context menu on bank list bankNo with the right mouse button and chooses item;
    // a file dialog it opens is answered with file. The menu's items, "-" before disabled ones.
    QStringList ChooseFromMenu(int bankNo, const QString& item, const QString& file = {}) {
        QStringList items;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->selectFile(file);
                static_cast<QDialog*>(dialog)->accept();
                return;
            }
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !items.isEmpty()) {
                return;
            }
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    items.append((action->isEnabled() ? "" : "-") + action->text());
                }
                chosen = action->text() == item ? action : chosen;
            }
            if (chosen == nullptr) {
                menu->close();
                return;
            }
            // Clicked from the menu's own loop, so that a dialog the item opens is answered here.
            QTimer::singleShot(0, menu, [menu, chosen] {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            });
        });
        answer.start();
        QWidget* viewport = List(bankNo).viewport();
        const QPoint at = Row(bankNo, 3);
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &press);
        answer.stop();
        return items;
    }

    // Waits for the end of the transfer; the status lines seen on the way.
    QStringList WaitForTransfer(std::chrono::seconds patience = std::chrono::seconds(40)) {
        QStringList seen;
        EXPECT_TRUE(WaitFor(
            [&] {
                const QStringList lines = Window->Controls().Get<TVurxLCD>("LCDPerformance").Text();
                if (seen.isEmpty() || seen.back() != lines.join(" / ")) {
                    seen.append(lines.join(" / "));
                }
                return Window->isEnabled() && !Window->ReceivingUserBank();
            },
            patience));
        return seen;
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

// A pause of the protocol, not shorter and not much longer (the machine may be busy). The times
// are when the instrument's thread got the messages: one that got its message late sees a gap
// that much shorter.
void ExpectPause(milliseconds gap, milliseconds pause, const std::string& where) {
    EXPECT_GE(gap, pause - milliseconds(20)) << where;
    EXPECT_LT(gap, pause + milliseconds(400)) << where;
}

TEST_F(UserBankTransfer, PlainReceiveAsksForEveryBlockInTurnWithTheShortPauseBetweenPerformances) {
    Open(BuiltInInstrumentSettings());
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
    Open(BuiltInInstrumentSettings());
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

// The context menu's transfers of selected slots, the
// resume of a receive that stopped, and a backup restored.
TEST_F(UserBankTransfer, ContextMenuTransfersSelectedSlotsResumesAReceiveAndRestoresABackup) {
    Preferences preferences = BuiltInInstrumentSettings();
    preferences.BackupBeforeSend = true;
    preferences.VerifyAfterSend = true;
    // Dump request 1 is the settings request at start-up, so 25 is the Controllers block of the
    // receive's fourth performance.
    Open(preferences, EmulatorFaults{.DropAnswer = 25});
    FillNamed(*Window, 1, "Kept");
    OnInstrument([](Zq4nEmulator& instrument) {
        for (int slot = 0; slot < BankSize; ++slot) {
            const auto index = static_cast<std::size_t>(slot);
            instrument.UserBank(1)[index] = Named(SlotName("Recv", slot));
            instrument.UserBank(2)[index] = Named(SlotName("Old2", slot));
        }
    });
    Click("BtnPageBank");
    TPerfBank& bank = Window->State().ActiveBank();

    // Without retries the lost answer stops the receive; the rest of the bank is asked for
    // from the slot that did not arrive.
    Click("BtnBEBankRecvUsr1");
    WaitForTransfer();
    ASSERT_EQ(Prompts.Errors,
              QStringList({QStringLiteral("Receive-error: Midi data-receive-timeout !")}));
    EXPECT_EQ(bank.GetPerfName(2), SlotName("Recv", 2));
    EXPECT_EQ(bank.GetPerfName(3), SlotName("Kept", 3));
    const std::size_t beforeResume = Mark();
    ASSERT_TRUE(ChooseFromMenu(1, QStringLiteral("Resume receive from User-1 at 004"))
                    .contains(QStringLiteral("Resume receive from User-1 at 004")));
    WaitForTransfer();
    EXPECT_EQ(HeardSince(beforeResume).front().message, Request(1, 3, 0));
    EXPECT_EQ(HeardSince(beforeResume).size(), 7u * (BankSize - 3));
    for (int slot = 0; slot < BankSize; ++slot) {
        ASSERT_EQ(bank.GetPerfName(slot), SlotName("Recv", slot));
    }

    // Rows 3 to 5 selected with a click and a shift-click go to user bank 2 with a backup of
    // what they held there, and are read back.
    Window->Prefs().TransferRetries = 2;
    bank.CopyIn(2, Named(SlotName("Mine", 2)));
    QTest::mouseClick(List(1).viewport(), Qt::LeftButton, {}, Row(1, 2));
    QTest::mouseClick(List(1).viewport(), Qt::LeftButton, Qt::ShiftModifier, Row(1, 4));
    const QStringList items = ChooseFromMenu(1, QStringLiteral("Send selected slots to User-2"));
    EXPECT_TRUE(items.contains(QStringLiteral("Receive selected slots from User-1")))
        << items.join(", ").toStdString();
    const QStringList sendStatus = WaitForTransfer();
    EXPECT_TRUE(sendStatus.contains(QStringLiteral("Sent and verified / User-2")))
        << sendStatus.join("; ").toStdString();
    const QDir backups(UserBankTransfers::BackupFolder());
    const QStringList files = backups.entryList({QStringLiteral("User-2-*.SPB")});
    ASSERT_EQ(files.size(), 1);
    BankWorkspace workspace;
    TPerfBank backup(nullptr, workspace);
    ASSERT_TRUE(backup.LoadBankFile(backups.filePath(files[0]).toStdString()));
    EXPECT_EQ(backup.GetPerfName(1), "--");
    EXPECT_EQ(backup.GetPerfName(2), SlotName("Old2", 2));
    EXPECT_EQ(backup.GetPerfName(4), SlotName("Old2", 4));
    EXPECT_EQ(backup.GetPerfName(5), "--");
    OnInstrument([&](Zq4nEmulator& instrument) {
        EXPECT_EQ(instrument.UserBank(2)[2], Named(SlotName("Mine", 2)));
        EXPECT_EQ(instrument.UserBank(2)[4], Named(SlotName("Recv", 4)));
        EXPECT_EQ(instrument.UserBank(2)[5], Named(SlotName("Old2", 5)));
    });

    // The backup sent back puts the old slots in place again.
    ChooseFromMenu(1, QStringLiteral("Restore User-2 from backup..."), backups.filePath(files[0]));
    WaitForTransfer();
    OnInstrument([&](Zq4nEmulator& instrument) {
        for (int slot = 0; slot < BankSize; ++slot) {
            ASSERT_EQ(instrument.UserBank(2)[static_cast<std::size_t>(slot)],
                      Named(SlotName("Old2", slot)));
        }
    });
    EXPECT_EQ(Prompts.Errors.size(), 1) << Prompts.Errors.join("; ").toStdString();
}

// What user bank 1 is known to hold comes from the transfers, so a send of the changes brings
// only the slot that was edited since, backed up and read back.
TEST_F(UserBankTransfer, SendChangesSendsOnlyWhatTheUserBankIsNotKnownToHold) {
    Open(BuiltInInstrumentSettings());
    const QTemporaryDir folder;
    const QString knownFile = folder.filePath(QStringLiteral("known.json"));
    Window->Transfers().SetKnownBanksFile(knownFile);
    OnInstrument([](Zq4nEmulator& instrument) {
        for (int slot = 0; slot < BankSize; ++slot) {
            instrument.UserBank(1)[static_cast<std::size_t>(slot)] = Named(SlotName("Recv", slot));
        }
    });
    Click("BtnPageBank");

    // Nothing known yet: the whole bank is offered, and No sends nothing.
    Prompts.YesToQuestions = false;
    std::size_t mark = Mark();
    ChooseFromMenu(1, QStringLiteral("Send changes to User-1"));
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_TRUE(Prompts.Questions.front().startsWith(
        QStringLiteral("Send changes: Nothing is known of what User-1 holds")));
    EXPECT_TRUE(HeardSince(mark).empty());

    Window->Transfers().Receive(1, TransferOptions::Range(0, 3));
    WaitForTransfer();
    TPerfBank& bank = Window->State().ActiveBank();
    for (int slot = 4; slot < BankSize; ++slot) {
        bank.InitPerformance(slot, true);
    }
    bank.CopyIn(2, Named(SlotName("Mine", 2)));
    Prompts.YesToQuestions = true;
    mark = Mark();
    ChooseFromMenu(1, QStringLiteral("Send changes to User-1"));
    ASSERT_EQ(Prompts.Questions.size(), 2);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(Prompts.Questions.back().contains(QStringLiteral("when it was read on ") + today))
        << Prompts.Questions.back().toStdString();
    EXPECT_TRUE(Prompts.Questions.back().contains(QStringLiteral(": 003.")))
        << Prompts.Questions.back().toStdString();
    WaitForTransfer();
    const std::vector<Heard> heard = HeardSince(mark);
    ASSERT_EQ(heard.size(), 21u) << "slot 3 backed up, sent and read back";
    PerformanceRecord mine{};
    bank.CopyOut(2, mine);
    for (int block = 0; block < BlockCount; ++block) {
        const auto at = static_cast<std::size_t>(block);
        EXPECT_EQ(heard[at].message, Request(1, 2, block));
        EXPECT_EQ(heard[7 + at].message, Dump(mine, 1, 2, block));
        EXPECT_EQ(heard[14 + at].message, Request(1, 2, block));
    }
    OnInstrument([&](Zq4nEmulator& instrument) { EXPECT_EQ(instrument.UserBank(1)[2], mine); });
    EXPECT_EQ(KnownUserBanksFile(knownFile).Load(Window->Port().MidiOutDevice(), 1).Slots[2],
              KnownUserBank::Of(mine));

    mark = Mark();
    ChooseFromMenu(1, QStringLiteral("Send changes to User-1"));
    EXPECT_EQ(
        Window->Controls().Get<TVurxLCD>("LCDPerformance").Text(),
        QStringList({QStringLiteral("User-1 is up to date"), QStringLiteral("nothing sent")}));
    EXPECT_TRUE(HeardSince(mark).empty());
    EXPECT_EQ(Prompts.Questions.size(), 2);
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

// Slot `slot` of a user bank on the instrument, different from every other slot in every block;
// the two Effects bytes a user bank does not send back hold what a receive puts there.
PerformanceRecord DistinctRecord(int slot) {
    PerformanceRecord record = Named(SlotName("Recv", slot));
    const auto value = static_cast<std::uint8_t>(slot);
    record[9] = value;  // master volume, in the Common block
    record[72] = value; // chorus to reverb, Effects
    record[83] = value; // portamento time, Controllers
    for (int layer = 1; layer <= LayerCount; ++layer) {
        // the filter cutoff of each Layer block
        record[static_cast<std::size_t>(LayerOffset(layer) + 17)] =
            static_cast<std::uint8_t>((slot + 31 * layer) % 128);
    }
    record[73] = 40;
    record[74] = 0;
    return record;
}

// A receive takes the instrument's performances as they are, whatever the editor was doing when
// it began: the slots afterwards equal the instrument's memory byte for byte, and one undo puts
// back what the receive replaced. The instrument takes a moment for each answer, as a real one
// does, so the editor's own timers run between the answers of a performance.
class ReceiveIntegrity : public UserBankTransfer {
protected:
    ReceiveIntegrity() {
        EditingAreas = true;
        Preferences preferences = BuiltInInstrumentSettings();
        preferences.TransferRetries = 2;
        Settings = preferences;
    }
    Preferences Settings;

    void OpenOnDistinctBank(milliseconds answerDelay) {
        AnswerDelay = answerDelay;
        Open(Settings);
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        OnInstrument([](Zq4nEmulator& instrument) {
            for (int slot = 0; slot < BankSize; ++slot) {
                instrument.UserBank(1)[static_cast<std::size_t>(slot)] = DistinctRecord(slot);
            }
        });
    }
    void Turn(const char* knob, int value) {
        DragKnobTo(Window->Controls().Get<TVurxPoti>(knob), value);
    }
    void Keys(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(Window.get(), static_cast<Qt::Key>(key), modifiers);
    }
    // The display opens What changed while the original is shown.
    void ClickDisplay() {
        QWidget& display = Window->Controls().Get<TVurxLCD>("LCDPerformance");
        QTest::mouseClick(display.parentWidget(), Qt::LeftButton, {}, display.geometry().center());
    }
    void ExpectSlotsAsOnInstrument(const std::vector<int>& slotIndexes) {
        OnInstrument([&](Zq4nEmulator& instrument) {
            for (const int slot : slotIndexes) {
                PerformanceRecord received{};
                Window->State().BankEntry(1).Bank->CopyOut(slot, received);
                EXPECT_EQ(received, instrument.UserBank(1)[static_cast<std::size_t>(slot)])
                    << "slot " << slot + 1 << " holds \""
                    << Window->State().BankEntry(1).Bank->GetPerfName(slot) << "\"";
            }
        });
    }
};

TEST_F(ReceiveIntegrity, AfterCompareAndWhatChangedTheReceivedBankIsTheInstrumentsByteForByte) {
    OpenOnDistinctBank(milliseconds(5));
    Turn("PotiLPFCutoff", 30);
    Keys(Qt::Key_K);
    ClickDisplay();
    Keys(Qt::Key_K);
    ASSERT_NE(Window->findChild<ChangesWindow*>(), nullptr);
    ASSERT_TRUE(Window->findChild<ChangesWindow*>()->isVisible());

    Click("BtnPageBank");
    Click("BtnBEBankRecvUsr1");
    WaitForTransfer(std::chrono::seconds(90));
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
    ExpectSlotsAsOnInstrument(TransferOptions::AllSlots());
}

TEST_F(ReceiveIntegrity, ATableOfStatesAReceiveCanStartIn) {
    struct Case {
        const char* state;
        std::function<void()> enter;
    };
    const Case cases[] = {
        {"comparing",
         [this] {
             Turn("PotiLPFCutoff", 30);
             Keys(Qt::Key_K);
         }},
        {"What changed open",
         [this] {
             Turn("PotiLPFCutoff", 30);
             Keys(Qt::Key_K);
             ClickDisplay();
         }},
        {"a gesture still open", [this] { Turn("PotiLPFCutoff", 30); }},
        {"an undo just done",
         [this] {
             Turn("PotiLPFCutoff", 30);
             Keys(Qt::Key_Z);
         }},
        {"the history stepped back",
         [this] {
             Turn("PotiLPFCutoff", 30);
             Turn("PotiLPFRes", 90);
             Keys(Qt::Key_Z);
             Keys(Qt::Key_Z);
             Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         }},
    };
    const std::vector<int> received = TransferOptions::Range(0, 23);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        OpenOnDistinctBank(milliseconds(15));
        c.enter();
        const Slots before = BankSlots(*Window, 1);
        Window->StartUserBankReceive(1, received);
        WaitForTransfer();
        EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
        ExpectSlotsAsOnInstrument(received);

        // The receive is one step: one undo gives back every slot it replaced. (The edited
        // slot may have been shown as its original while comparing, so only the others.)
        Window->Steps().Undo();
        const Slots after = BankSlots(*Window, 1);
        for (const int slot : received) {
            if (slot != 0) {
                EXPECT_EQ(after[static_cast<std::size_t>(slot)],
                          before[static_cast<std::size_t>(slot)])
                    << "slot " << slot + 1 << " after one undo";
            }
        }
        Window.reset();
    }
}

// The knowledge of a user bank lives in one file that every transfer keeps true, whichever
// program made it and however it ended.
class KnownUserBankFile : public UserBankTransfer {
protected:
    QTemporaryDir Data;
    QString KnownFile = Data.filePath(QStringLiteral("Orvanto/Sonvirelle/known-user-banks.json"));

    void OpenKnowing() {
        ASSERT_NO_FATAL_FAILURE(Open(BuiltInInstrumentSettings()));
        Window->Transfers().SetKnownBanksFile(KnownFile);
        OnInstrument([](Zq4nEmulator& instrument) {
            for (int slot = 0; slot < BankSize; ++slot) {
                instrument.UserBank(1)[static_cast<std::size_t>(slot)] =
                    Named(SlotName("Recv", slot));
            }
        });
        Click("BtnPageBank");
    }

    // The active bank holds what was received into slots 1..count, and nothing after them.
    void ShowReceived(int count) {
        TPerfBank& bank = Window->State().ActiveBank();
        for (int slot = 0; slot < BankSize; ++slot) {
            if (slot < count) {
                bank.CopyIn(slot, Named(SlotName("Recv", slot)));
            } else {
                bank.InitPerformance(slot, true);
            }
        }
    }

    void ExpectNotUpToDate() {
        EXPECT_NE(Window->Controls().Get<TVurxLCD>("LCDPerformance").Text().value(0),
                  QStringLiteral("User-1 is up to date"));
    }
};

// The editor received slots 1..4; the command-line tool then sent another bank there.
TEST_F(KnownUserBankFile, SendChangesKnowsWhatTheCommandLineToolSent) {
    ASSERT_NO_FATAL_FAILURE(OpenKnowing());
    Window->Transfers().Receive(1, TransferOptions::Range(0, 3));
    WaitForTransfer();

    BankWorkspace workspace;
    TPerfBank other(nullptr, workspace);
    for (int slot = 0; slot < BankSize; ++slot) {
        other.CopyIn(slot, Named(SlotName("Othr", slot)));
    }
    const QString otherFile = Data.filePath(QStringLiteral("other.SPB"));
    ASSERT_TRUE(other.SaveBankFile(otherFile.toStdString(), false, 0));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Data.path());
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(SONVIRELLE_CLI),
              {QStringLiteral("send"), otherFile, QStringLiteral("--user-bank"),
               QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("4"),
               QStringLiteral("--emulator")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    ShowReceived(4);
    Prompts.YesToQuestions = false;
    const std::size_t mark = Mark();
    ChooseFromMenu(1, QStringLiteral("Send changes to User-1"));
    ExpectNotUpToDate();
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_TRUE(Prompts.Questions.front().contains(QStringLiteral(": 001-004.")))
        << Prompts.Questions.front().toStdString();
    EXPECT_TRUE(HeardSince(mark).empty()) << "No sends nothing";
}

// "Send changes" ended half-way as a killed program ends: no word of how it ended. The slots
// it was sending are unknown, so undoing the edits and sending the changes sends them again.
TEST_F(KnownUserBankFile, ASendThatNeverEndedLeavesItsSlotsUnknown) {
    ASSERT_NO_FATAL_FAILURE(OpenKnowing());
    Window->Transfers().Receive(1, TransferOptions::Range(0, 24));
    WaitForTransfer();
    ShowReceived(25);
    TPerfBank& bank = Window->State().ActiveBank();
    for (int slot = 0; slot < 20; ++slot) {
        bank.CopyIn(slot, Named(SlotName("Mine", slot)));
    }
    ChooseFromMenu(1, QStringLiteral("Send changes to User-1"));
    ASSERT_TRUE(WaitFor(
        [&] {
            bool sent = false;
            OnInstrument([&](Zq4nEmulator& instrument) {
                sent = instrument.UserBank(1)[10] == Named(SlotName("Mine", 10));
            });
            return sent;
        },
        std::chrono::seconds(30)));
    Window->Transfers().Stop();
    bool cutShort = false;
    OnInstrument([&](Zq4nEmulator& instrument) {
        cutShort = instrument.UserBank(1)[19] != Named(SlotName("Mine", 19));
    });
    ASSERT_TRUE(cutShort) << "the send was stopped before its last slot";
    Window.reset();

    ASSERT_NO_FATAL_FAILURE(OpenKnowing());
    ShowReceived(25); // the edits undone; slots 21..25 were not sent and stay known
    Prompts.Questions.clear();
    Prompts.YesToQuestions = false;
    ChooseFromMenu(1, QStringLiteral("Send changes to User-1"));
    ExpectNotUpToDate();
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_TRUE(Prompts.Questions.front().contains(QStringLiteral(": 001-020.")))
        << Prompts.Questions.front().toStdString();
}

} // namespace
} // namespace sonvirelle::testing
