/*
 * Opens the layer controls on empty or broken voice catalogues and checks that the window still
 * works, offers what could be read and shows no error box. OpenWith writes the catalogue before
 * the window opens it, and Offer picks from a popup and reports how many items it had, so one
 * table can state the expected result for each text.
 */
#include "LayerTestSupport.h"

#include <QTemporaryDir>

#include <fstream>
#include <random>

namespace sonvirelle::testing {
namespace {

// The layer controls on a window whose voice catalogue is empty or malformed.
class CatalogueFaults : public LayerWindow {
protected:
    QTemporaryDir Folder;

    void OpenWith(const std::string& catalogue) {
        const QString path = Folder.filePath(QStringLiteral("Patches.dat"));
        // The stream is a temporary, so it is closed at the end of this statement, before Open is
        // given the path.
        std::ofstream(path.toStdString(), std::ios::binary) << catalogue;
        Open(path);
    }

    // Clicks a button that may open a popup list and picks item (1-based) when one opens.
    // Returns the number of items offered, 0 when no popup opened.
    int Offer(const std::string& button, int item) {
        // Stays -1 until the timer has run; 0 then means that it ran and found no popup.
        int offered = -1;
        // Queued before the click, because an open popup can keep Click from returning and must be
        // answered from inside.
        QTimer::singleShot(0, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            offered = 0;
            if (popup == nullptr) {
                return;
            }
            while (popup->findChild<QWidget*>(QStringLiteral("item%1").arg(offered + 1))) {
                ++offered;
            }
            QTest::mouseClick(popup->findChild<QWidget*>(QStringLiteral("item%1").arg(item)),
                              Qt::LeftButton);
        });
        Click(button);
        // Without a popup, Click can return before the timer has fired. Waiting here also keeps
        // offered alive until the handler is done with it.
        while (offered < 0) {
            QCoreApplication::processEvents();
        }
        return offered;
    }

    QStringList Oscillator() { return Get<TVurxLCD>("LCDOscillator").Text(); }
};

std::string RandomBytes() {
    // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::string bytes(4096, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    return bytes;
}

TEST_F(CatalogueFaults, AnEmptyOrMalformedCatalogueGivesAWorkingWindowWithWhatItHolds) {
    const struct {
        const char* name;
        std::string catalogue;
        int banksOffered;
        QStringList shownAtStart;
        int voicesOffered;
        QStringList shownAfterVoiceThree;
    } cases[] = {
        {"empty", "", 0, {"", ""}, 0, {"", ""}},
        {"random bytes", RandomBytes(), 0, {"", ""}, 0, {"", ""}},
        {"a bank without its voice section",
         "[BankNames]\r\n000-000=Lonely\r\n",
         1,
         {"Lonely", "001 --"},
         128,
         {"Lonely", "003 --"}},
        {"keys out of range or malformed, a line without =, a section never closed",
         "[BankNames]\n999-999=Too High\n[999-999]\n1=One\n003=Three\nno equals sign\n[unclosed\n"
         "004=Four\n",
         1,
         {"Too High", "001 --"},
         128,
         {"Too High", "003 Three"}},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        OpenWith(bad.catalogue);
        EXPECT_EQ(Oscillator(), bad.shownAtStart);
        EXPECT_EQ(Offer("BtnOscBank", 1), bad.banksOffered);
        EXPECT_EQ(Offer("BtnOscPatch", 3), bad.voicesOffered);
        EXPECT_EQ(Oscillator(), bad.shownAfterVoiceThree);
        // The popup counts from one and the bank from zero, so item 3 is stored as voice 2. Where
        // no voices were offered, the number stays 0.
        EXPECT_EQ(Bank().GetVoiceNumber(0, 1), bad.voicesOffered > 0 ? 2 : 0);
        Click("BtnLayerRnd");
        PerformanceRecord record{};
        Bank().CopyOut(0, record);
        EXPECT_TRUE(std::ranges::all_of(record, [](std::uint8_t byte) { return byte < 0x80; }))
            << "a byte the instrument cannot take";
        EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
        // The window must be gone before the next case overwrites the catalogue at the same path.
        Window.reset();
    }
}

} // namespace
} // namespace sonvirelle::testing
