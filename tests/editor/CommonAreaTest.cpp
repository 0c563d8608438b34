/*
 * Checks the controls for the values a performance has as a whole: name, category, master volume,
 * pitch bend and portamento. The name is the involved part: its button starts an entry during
 * which the window takes the keys, and Enter or a mouse click ends it, which stores and sends the
 * name. Results are read from the display, the stored record, the list row and the exact messages
 * sent, so a value that is shown but not stored, or stored but not sent, is noticed.
 */
#include "AreaTestSupport.h"

#include "CommonArea.h"
#include "ValueTables.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

namespace sonvirelle::testing {
namespace {

class CommonAreaTest : public AreaWindowTest<CommonArea> {
protected:
    void StartNameEntry() { Click("BtnPerfName"); }
    // Keys go to the window and not to a control, since the window is what collects them during a
    // name entry.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Window.get(), key, modifiers);
    }
    void PressTimes(Qt::Key key, int times) {
        for (int n = 0; n < times; ++n) {
            Press(key);
        }
    }
    QStringList ListRow(int row) {
        QTreeWidgetItem* item = Window->Lists().ActiveList().topLevelItem(row);
        return {item->text(1), item->text(2)};
    }
    // Builds the message expected for a name. The frame starts at full buffer size and is cut to
    // the length WriteBulkDump returns. Exactly eight bytes are read from the name, so it must not
    // be shorter.
    Bytes NameDump(const std::string& name) {
        Bytes frame(SysExBufferSize);
        frame.resize(WriteBulkDump(
            frame, {EditBufferHigh, 0x00, 0x00},
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(name.data()), 8)));
        return frame;
    }
    // Returns the whole name field with its padding, so expected names carry their trailing
    // blanks, as in "InitPer ".
    std::string StoredName() {
        const PerformanceRecord record = Stored();
        return {record.begin(), record.begin() + NameLength};
    }
};

TEST_F(CommonAreaTest, TypedNameKeepsEightCharactersFollowsShiftAndIsSentOnEnter) {
    StartNameEntry();
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPerf_"));
    Press(Qt::Key_Q); // a ninth letter
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPerf_"));
    // Two steps back leave InitPe. The A key then adds a, with Shift it adds A, and neither the
    // exclamation mark nor F1 adds anything, which gives InitPeaA.
    PressTimes(Qt::Key_Backspace, 2);
    Press(Qt::Key_A);
    Press(Qt::Key_A, Qt::ShiftModifier);
    Press(Qt::Key_Exclam); // not a name character
    Press(Qt::Key_F1);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPeaA_"));
    EXPECT_TRUE(Sent().empty()) << "nothing is sent before Enter";
    Press(Qt::Key_Return);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPeaA"));
    EXPECT_EQ(StoredName(), "InitPeaA");
    // Compares everything that was sent, so Enter must produce one name message and nothing else.
    EXPECT_EQ(Sent(), std::vector<Bytes>{NameDump("InitPeaA")});
    EXPECT_EQ(ListRow(0), (QStringList{QStringLiteral("--"), QStringLiteral("InitPeaA")}));
    // Idle again: keys reach the window's controls untouched and change nothing.
    Press(Qt::Key_B);
    EXPECT_EQ(StoredName(), "InitPeaA");
}

TEST_F(CommonAreaTest, NameTakesTheKeyNotTheCharacterItMakes) {
    // Key events as X11 and Wayland deliver them: Qt's key names the character made, the native
    // scan code the key's place (10..19 is the digit row 1..9, 0).
    const struct {
        Qt::Key key;
        bool shift;
        quint32 scanCode;
        const char* text;
        const char* name;
    } cases[] = {
        {Qt::Key_1, false, 10, "1", "1       "},
        {Qt::Key_Exclam, true, 10, "!", "1       "},     // Shift+1 on a US keyboard
        {Qt::Key_ParenRight, true, 19, ")", "0       "}, // Shift+0
        {Qt::Key_Ampersand, false, 10, "&", "1       "}, // the 1 key of a French keyboard
        {Qt::Key_7, true, 16, "7", "7       "},          // a layout whose digits need Shift
        {Qt::Key_A, true, 38, "A", "A       "},
        {Qt::Key_A, false, 38, "a", "a       "},
        {Qt::Key_Exclam, true, 0, "!", "        "}, // no place known: a character, not a key
        {Qt::Key_Minus, false, 20, "-", "        "},
    };
    // Builds the key events by hand, because QTest::keyClick offers no way to set the native scan
    // code that tells the digit keys apart.
    const auto send = [this](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
                             quint32 scanCode, const QString& text) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(Window.get(), &event);
    };
    // In the digit row the digit is the scan code less 9, with 19 for 0: code 10 gives 1 and code
    // 16 gives 7, whatever character the layout makes of the key. Code 20 lies beyond the row, so
    // the minus adds nothing.
    for (const auto& typed : cases) {
        SCOPED_TRACE(typed.text);
        StartNameEntry();
        // A name has at most eight characters, so eight steps back empty the entry whatever the
        // case before has stored.
        PressTimes(Qt::Key_Backspace, 8);
        const Qt::KeyboardModifiers modifiers = typed.shift ? Qt::ShiftModifier : Qt::NoModifier;
        // Shift arrives as a key event of its own around the typed key, and must neither add a
        // character nor end the entry.
        if (typed.shift) {
            send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, {});
        }
        send(QEvent::KeyPress, typed.key, modifiers, typed.scanCode,
             QString::fromLatin1(typed.text));
        send(QEvent::KeyRelease, typed.key, modifiers, typed.scanCode,
             QString::fromLatin1(typed.text));
        if (typed.shift) {
            send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50, {});
        }
        Press(Qt::Key_Return);
        EXPECT_EQ(StoredName(), typed.name);
    }
}

TEST_F(CommonAreaTest, EmptyNameStoresEightBlanksAndAnEmptySlotStartsFromDashes) {
    StartNameEntry();
    // One step more than the name has characters; at an empty name it must do nothing.
    PressTimes(Qt::Key_Backspace, 9);
    Press(Qt::Key_Enter);
    EXPECT_EQ(StoredName(), "        ");
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 "));
    EXPECT_EQ(ListRow(0).value(1), QString());

    Bank().InitPerformance(0, true);
    StartNameEntry();
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 --_"));
    // The dashes shown for an empty slot are taken as the beginning of the name, so adding X
    // stores --X and five blanks.
    Press(Qt::Key_X, Qt::ShiftModifier);
    Press(Qt::Key_Return);
    EXPECT_EQ(StoredName(), "--X     ");
}

TEST_F(CommonAreaTest, CursorBlinksEveryTwoHundredMillisecondsAndShowsAfterEveryKey) {
    StartNameEntry();
    const QString on = QStringLiteral("001 InitPerf_");
    const QString off = QStringLiteral("001 InitPerf");
    ASSERT_TRUE(WaitFor([&] { return Line("LCDPerformance", 1) == off; }, std::chrono::seconds(2)));
    ASSERT_TRUE(WaitFor([&] { return Line("LCDPerformance", 1) == on; }, std::chrono::seconds(2)));
    ASSERT_TRUE(WaitFor([&] { return Line("LCDPerformance", 1) == off; }, std::chrono::seconds(2)));
    // The wait above ended with the cursor off, so seeing it right after this key shows that a key
    // switches it on at once.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPer_"));
    Press(Qt::Key_Return);
    // Lets more than two blink periods pass (2 * 200 + 50 = 450 ms) before the display is read
    // again.
    QTest::qWait(2 * CommonArea::CursorBlinkMs + 50);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPer")) << "blinking stops";
}

TEST_F(CommonAreaTest, LeftClickOnAnotherControlEndsTheEntryAndStillWorksThatControl) {
    StartNameEntry();
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Z, Qt::ShiftModifier);
    // One click ends the entry and opens the popup. The order of the expected messages is part of
    // the check: first the name, then the category. Item 4 is category 3, as items count from one.
    const int offered = ClickAndPick("BtnPerfCath", 4);
    EXPECT_EQ(offered, static_cast<int>(Categories().size()));
    EXPECT_EQ(StoredName(), "InitPerZ");
    EXPECT_EQ(Bank().GetCategory(0), 3);
    EXPECT_EQ(Sent(),
              (std::vector<Bytes>{NameDump("InitPerZ"), CommonChange(Param::Category, 0, {3})}));
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPerZ"));
    EXPECT_EQ(Line("LCDPerformance", 2), QString::fromStdString(Categories()[3]));
    EXPECT_EQ(ListRow(0),
              (QStringList{QString::fromStdString(CategoryCode(3)), QStringLiteral("InitPerZ")}));
}

TEST_F(CommonAreaTest, NameButtonWhileTypingStoresAndStartsAgainOtherButtonsOnlyStore) {
    StartNameEntry();
    Press(Qt::Key_Backspace);
    // The second click stores InitPer and starts a new entry from it, so the same text appears
    // with the cursor behind it.
    StartNameEntry();
    EXPECT_EQ(StoredName(), "InitPer ");
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPer_"));
    Press(Qt::Key_Backspace);
    // A right click is swallowed: it ends the entry and reaches nothing.
    Click("BtnPerfCath", Qt::RightButton);
    EXPECT_EQ(StoredName(), "InitPe  ");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(StoredName(), "InitPe  ");
}

TEST_F(CommonAreaTest, CategoryZeroStoresZeroShowsDashesAndDismissingChangesNothing) {
    Bank().SetCategory(0, 7);
    ClearSent();
    // Item 0 closes the popup without a choice. Real items start at one, so item 1 further down is
    // category 0, which is stored and sent like the others though it shows as dashes.
    EXPECT_EQ(ClickAndPick("BtnPerfCath", 0), static_cast<int>(Categories().size()));
    EXPECT_EQ(Bank().GetCategory(0), 7);
    EXPECT_TRUE(Sent().empty());

    ClickAndPick("BtnPerfCath", 1);
    EXPECT_EQ(RecordByte(Stored(), Param::Category), 0);
    EXPECT_EQ(Line("LCDPerformance", 2), QStringLiteral("--"));
    EXPECT_EQ(ListRow(0), (QStringList{QStringLiteral("--"), QStringLiteral("InitPerf")}));
    EXPECT_EQ(Sent(), std::vector<Bytes>{CommonChange(Param::Category, 0, {0})});
}

TEST_F(CommonAreaTest, MasterVolumePitchBendAndPortamentoStoreAndSendWhatTheyShow) {
    // The slider is upside down: position 0 is the top and gives the highest value, 127.
    MoveSlider("SliderMasterVolume", 0); // the top
    EXPECT_EQ(Get<TVurxLabel>("PosLblMasterVolume").Text(), QStringLiteral("127"));
    TurnKnob("PotiMainPitchBend", 64);
    EXPECT_EQ(Get<TVurxPoti>("PotiMainPitchBend").ValueText(), QStringLiteral("0"));
    // The label shows the distance from the middle position 64, so 88 reads +24, while the record
    // keeps 88 itself.
    TurnKnob("PotiMainPitchBend", 88);
    EXPECT_EQ(Get<TVurxPoti>("PotiMainPitchBend").ValueText(), QStringLiteral("+24"));
    TurnKnob("PotiMainPortaTm", 127);
    const PerformanceRecord record = Stored();
    EXPECT_EQ(RecordByte(record, Param::MasterVolume), 127);
    EXPECT_EQ(RecordByte(record, Param::PitchBendRange), 88);
    EXPECT_EQ(RecordByte(record, Param::PortaTime), 127);
    const std::vector<Bytes> sent = Sent();
    ASSERT_FALSE(sent.empty());
    // Only the newest message has a known place; the others are searched for. The pitch bend
    // looked for is the earlier turn to 64, not the final 88.
    EXPECT_EQ(sent.back(), CommonChange(Param::PortaTime, 0, {127}));
    EXPECT_NE(std::find(sent.begin(), sent.end(), CommonChange(Param::MasterVolume, 0, {127})),
              sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), CommonChange(Param::PitchBendRange, 0, {64})),
              sent.end());
}

TEST_F(CommonAreaTest, ShowingAPerformancePutsItsValuesOnTheControlsAndSendsNoChange) {
    Bank().SetMasterVolume(5, 30);
    Bank().SetPitchBendRange(5, 20); // below the knob's range: shown clamped, kept stored
    Bank().SetPortaTime(5, 99);
    Window->SelectPerformance(5);
    // Emptied between selecting and showing, so the check covers only what ShowPerformance sends.
    ClearSent();
    Window->ShowPerformance();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Get<TVurxSlider>("SliderMasterVolume").PositionReverse(), 30);
    // The knob ends at 40, which is 24 below its middle of 64, so the stored 20 cannot be shown.
    // It has to stay in the bank all the same, as showing a performance must not write back what
    // the knob displays.
    EXPECT_EQ(Get<TVurxPoti>("PotiMainPitchBend").Position(), 40);
    EXPECT_EQ(Get<TVurxPoti>("PotiMainPortaTm").Position(), 99);
    EXPECT_EQ(Bank().GetPitchBendRange(5), 20);
}

} // namespace
} // namespace sonvirelle::testing
