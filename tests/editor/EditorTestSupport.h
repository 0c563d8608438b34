#pragma once

#include "EditorPrompts.h"
#include "FakeMidiBackend.h"
#include "PortTestSupport.h"
#include "Preferences.h"
#include "SysExFrames.h"
#include "TMainWindow.h"
#include "TSystemSetup.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sonvirelle::testing {

// Every box the window would show, captured.
class CapturingEditorPrompts : public EditorPrompts {
public:
    QStringList Errors;    // "caption: text"
    QStringList Questions; // "caption: text", answered with YesToQuestions
    bool YesToQuestions = true;
    void ShowBankError(const std::string& text) override {
        Errors.append(QStringLiteral("BankError: ") + QString::fromStdString(text));
    }
    bool ConfirmOverwrite(const std::string&) override { return true; }
    void ShowMidiError(const QString& text) override { Errors.append(text); }
    void ShowError(const QString& text, const QString& caption) override {
        Errors.append(caption + QStringLiteral(": ") + text);
    }
    bool AskYesNo(const QString& text, const QString& caption) override {
        Questions.append(caption + QStringLiteral(": ") + text);
        return YesToQuestions;
    }
};

// A MIDI system of fake devices, each an input and an output of that name, whose traffic goes
// through midi.
inline std::function<std::vector<std::unique_ptr<MidiBackend>>()>
FakeDevices(const QStringList& names, std::shared_ptr<FakeMidiBackend::Shared> midi) {
    std::vector<std::string> devices;
    for (const QString& name : names) {
        devices.push_back(name.toStdString());
    }
    return [devices, midi] {
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::make_unique<FakeMidiBackend>(devices, devices, midi));
        return backends;
    };
}

// The window with its request to the window system to follow the mouse counted.
class CountingWindow : public TMainWindow {
public:
    using TMainWindow::TMainWindow;
    int MoveRequests = 0;

protected:
    bool StartWindowMove() override {
        ++MoveRequests;
        return false;
    }
};

inline QString CatalogueInSources() {
    return QStringLiteral(SONVIRELLE_SOURCE_DIR "/data/Patches.dat");
}

inline Bytes SystemParamChange(std::uint8_t addressLow, int value) {
    Bytes frame(SysExBufferSize);
    const std::uint8_t data[] = {static_cast<std::uint8_t>(value)};
    frame.resize(WriteParamChange(frame, {SystemHigh, 0x00, addressLow}, data));
    return frame;
}

// What a window sends when it starts: the system parameter 06 = 3, the seven blocks of bank A's
// performance 001 to the edit buffer, and the system-settings request.
inline std::vector<Bytes> StartupTraffic() {
    std::vector<Bytes> expected{SystemParamChange(TSystemSetup::StartupAddress, 3)};
    const PerformanceRecord perf = MakeInitPerf();
    for (int block = 0; block < 7; ++block) {
        const SysExAddress address = *BlockAddress(0, block, 0, 0);
        const BlockLayout& layout = Blocks[static_cast<std::size_t>(block)];
        Bytes frame(SysExBufferSize);
        frame.resize(WriteBulkDump(
            frame, address,
            std::span<const std::uint8_t>(perf).subspan(static_cast<std::size_t>(layout.offset),
                                                        static_cast<std::size_t>(layout.size))));
        expected.push_back(frame);
    }
    Bytes request(SysExBufferSize);
    request.resize(WriteDumpRequest(request, {SystemHigh, 0x00, 0x00}));
    expected.push_back(request);
    return expected;
}

// Stores the device names the window opens at start, with the plain one-request-one-answer bank
// transfers (no retries, backup or read-back) unless a test asks for them.
inline void StoreDevices(const QString& device,
                         const std::function<void(Preferences&)>& change = {}) {
    Preferences preferences;
    preferences.MidiInDevice = device;
    preferences.MidiOutDevice = device;
    preferences.TransferRetries = 0;
    preferences.BackupBeforeSend = false;
    preferences.VerifyAfterSend = false;
    if (change) {
        change(preferences);
    }
    SavePreferences(preferences);
}

// What every control of the performance page shows, a line each ("PotiLFOSpeed 64 +0"): the
// knobs' and faders' positions with their value texts, the buttons' states and the displays.
inline QStringList PerformancePageShows(TMainWindow& window) {
    QStringList shown;
    for (const ControlLayout* layout : PageLayout::Editor().OnPage(EditorPage::Performance)) {
        QWidget* widget = window.Controls().Find(layout->name);
        QString value;
        if (auto* knob = qobject_cast<TVurxPoti*>(widget)) {
            value = QStringLiteral("%1 %2").arg(knob->Position()).arg(knob->ValueText());
        } else if (auto* slider = qobject_cast<TVurxSlider*>(widget)) {
            value = QString::number(slider->Position());
        } else if (auto* button = qobject_cast<TVurxBtn*>(widget)) {
            value = button->Switched() ? QStringLiteral("on") : QStringLiteral("off");
        } else if (auto* display = qobject_cast<TVurxLCD*>(widget)) {
            value = display->Text().join(QLatin1Char('|'));
        } else if (auto* label = qobject_cast<TVurxLabel*>(widget)) {
            value = label->Text();
        } else {
            continue;
        }
        shown.append(QString::fromStdString(layout->name) + u' ' + value);
    }
    return shown;
}

// Waits for the window's creation to finish and shows it.
inline void ShowWhenCreated(TMainWindow& window) {
    ASSERT_TRUE(WaitFor([&] { return window.Created(); }, std::chrono::seconds(5)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Devices that opened in the background finish the start-up exchange after the show.
    ASSERT_TRUE(WaitFor([&] { return window.isEnabled(); }, std::chrono::seconds(5)));
}

} // namespace sonvirelle::testing
