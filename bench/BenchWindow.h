#pragma once

// The real editor window, offscreen, on the built-in emulator, with every page area, and the
// gestures the soak run and the window benchmarks make on it: knob drags, bank list picks, a
// user-bank receive. Also the process's resident memory.

#include "BuiltInEmulatorBackend.h"
#include "EditorAreas.h"
#include "EditorPrompts.h"
#include "KnobGesture.h"
#include "Preferences.h"
#include "ResidentMemory.h"
#include "TMainWindow.h"
#include "TVurxBtn.h"
#include "TVurxPoti.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace sonvirelle::bench {

using testing::ResidentKilobytes;

inline double Milliseconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Offscreen unless a platform was chosen, and preferences in a scratch folder that name the
// built-in emulator as the MIDI device. Call before the QApplication is created.
class ScratchEnvironment {
public:
    ScratchEnvironment() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qputenv("XDG_CONFIG_HOME", Configuration.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", Data.path().toLocal8Bit());
    }
    // The MIDI device the window opens for input and output.
    static void UseDevice(const char* name) {
        Preferences preferences;
        preferences.MidiInDevice = QString::fromLatin1(name);
        preferences.MidiOutDevice = preferences.MidiInDevice;
        SavePreferences(preferences);
    }

private:
    QTemporaryDir Configuration;
    QTemporaryDir Data; // backups
};

// A message box would stop an unattended run: every message is printed and counted instead.
class PrintingPrompts : public EditorPrompts {
public:
    int Shown = 0;
    // Questions a benchmark expects (the send of changes asks before it sends) are answered yes
    // and not counted.
    bool AgreeToQuestions = false;
    void ShowBankError(const std::string& text) override { Print("bank error", text.c_str()); }
    bool ConfirmOverwrite(const std::string&) override { return true; }
    void ShowMidiError(const QString& text) override { Print("MIDI error", qPrintable(text)); }
    void ShowError(const QString& text, const QString& caption) override {
        Print(qPrintable(caption), qPrintable(text));
    }
    bool AskYesNo(const QString& text, const QString& caption) override {
        if (AgreeToQuestions) {
            return true;
        }
        Print(qPrintable(caption), qPrintable(text));
        return false;
    }

private:
    void Print(const char* caption, const char* text) {
        ++Shown;
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
};

// Runs the event loop until done() or the time-out; false on time-out.
template <class Condition> bool WaitUntil(Condition done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline std::vector<std::unique_ptr<MidiBackend>> BuiltInEmulatorOnly() {
    std::vector<std::unique_ptr<MidiBackend>> backends;
    backends.push_back(std::make_unique<BuiltInEmulatorBackend>());
    return backends;
}

// The window with every area, created and shown on the device ScratchEnvironment::UseDevice
// named, from the given backends.
class BenchWindow {
public:
    static constexpr int CreationTimeoutMs = 10000;

    // With a session folder, the window keeps its session there as the program does.
    explicit BenchWindow(std::function<std::vector<std::unique_ptr<MidiBackend>>()> makeBackends =
                             BuiltInEmulatorOnly,
                         QString sessionFolder = {}) {
        EditorEnvironment environment;
        environment.MakeBackends = std::move(makeBackends);
        environment.SessionFolder = std::move(sessionFolder);
        environment.Prompts = &Prompts;
        environment.CatalogueFile = QStringLiteral(SONVIRELLE_SOURCE_DIR "/data/Patches.dat");
        Window = std::make_unique<TMainWindow>(environment);
        AddEditorAreas(*Window);
        if (!WaitUntil([&] { return Window->Created(); }, CreationTimeoutMs)) {
            throw std::runtime_error("the window was not created");
        }
        Window->show();
        if (!QTest::qWaitForWindowExposed(Window.get())) {
            throw std::runtime_error("the window was not shown");
        }
        // The window takes input once the start-up exchange is over.
        WaitUntil([&] { return Window->isEnabled(); }, CreationTimeoutMs);
        WaitUntil([&] { return !Window->StatusShown(); }, CreationTimeoutMs);
    }

    TMainWindow& operator*() { return *Window; }
    TMainWindow* operator->() { return Window.get(); }

    template <class Control> Control& Get(const std::string& name) {
        return Window->Controls().Get<Control>(name);
    }

    void Click(const std::string& button) {
        QTest::mouseClick(&Get<TVurxBtn>(button), Qt::LeftButton);
    }

    // The knobs a user can reach on a page (the window's own, or a panel over it) as it is
    // shown now, each with more than one value.
    std::vector<TVurxPoti*> VisibleKnobs(const char* panel = nullptr) {
        QWidget* page = panel == nullptr ? Window.get()
                                         : Window->findChild<QWidget*>(QString::fromLatin1(panel));
        std::vector<TVurxPoti*> knobs;
        for (TVurxPoti* knob : page->findChildren<TVurxPoti*>()) {
            if (knob->isVisibleTo(Window.get()) && knob->Maximum() > knob->Minimum()) {
                knobs.push_back(knob);
            }
        }
        return knobs;
    }

    static void TurnKnob(TVurxPoti& knob, int value) { testing::DragKnobTo(knob, value); }

    // Clicks the row of the slot in bank A's list on the bank page and presses "edit", as a
    // user picks a performance to work on.
    void PickPerformance(int slot) {
        QTreeWidget& list = Window->Lists().List(1);
        QTreeWidgetItem* row = list.topLevelItem(slot);
        list.scrollToItem(row);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(row).center());
        Click("BtnBEPerfPerfEdit");
    }

    // Receives user bank 1 through the bank page's button; false on a time-out.
    bool ReceiveUserBank(int timeoutMs) {
        Click("BtnBEBankRecvUsr1");
        return WaitUntil([&] { return !Window->ReceivingUserBank(); }, timeoutMs);
    }

    PrintingPrompts Prompts;

private:
    std::unique_ptr<TMainWindow> Window;
};

} // namespace sonvirelle::bench
