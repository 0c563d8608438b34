#pragma once

// A window on a scripted MIDI system with only the areas under test added, and real mouse
// gestures on its controls.

#include "EditorTestSupport.h"
#include "KnobGesture.h"

#include "ParameterCatalogue.h"
#include "TPerfBank.h"

#include <QTimer>

#include <cmath>
#include <initializer_list>

namespace sonvirelle::testing {

template <class... Areas> class AreaWindowTest : public ::testing::Test {
protected:
    static inline const QString Synth = QStringLiteral("Fake Synth");
    std::shared_ptr<FakeMidiBackend::Shared> Midi = std::make_shared<FakeMidiBackend::Shared>();
    CapturingEditorPrompts Prompts;
    std::unique_ptr<TMainWindow> Window;
    std::vector<QRect> PopupItemPlaces; // of the last popup, item 1 first

    void SetUp() override {
        StoreDevices(Synth);
        EditorEnvironment environment;
        environment.MakeBackends = FakeDevices({Synth}, Midi);
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        Prepare(environment);
        Window = std::make_unique<TMainWindow>(environment);
        (Window->AddArea(std::make_unique<Areas>(Window->Context())), ...);
        ShowWhenCreated(*Window);
        AfterStartupStatus();
        ClearSent();
    }

    // What a test's window needs beyond the made-up devices (a library file, say).
    virtual void Prepare(EditorEnvironment&) {}

    // The start-up message puts the display's old lines back when it ends.
    void AfterStartupStatus() {
        ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(5)));
    }

    void TearDown() override { Window.reset(); }

    template <class Control> Control& Get(const char* name) {
        return Window->Controls().Get<Control>(name);
    }
    TPerfBank& Bank() { return Window->State().ActiveBank(); }
    int Perf() { return Window->State().ActPerf; }
    PerformanceRecord Stored() {
        PerformanceRecord record{};
        Bank().CopyOut(Perf(), record);
        return record;
    }
    QString Line(const char* display, int line) {
        return Get<TVurxLCD>(display).Text().value(line - 1);
    }

    std::vector<Bytes> Sent() {
        std::lock_guard lock(Midi->Mutex);
        return Midi->Sent;
    }
    void ClearSent() {
        std::lock_guard lock(Midi->Mutex);
        Midi->Sent.clear();
    }

    void Click(const char* button, Qt::MouseButton mouseButton = Qt::LeftButton) {
        QTest::mouseClick(&Get<TVurxBtn>(button), mouseButton);
    }

    // Clicks a button that opens a popup and clicks item (1-based) in it, or dismisses the
    // popup when item is 0. Returns the number of items the popup offered.
    int ClickAndPick(const char* button, int item) {
        int offered = 0;
        QTimer::singleShot(0, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            PopupItemPlaces.clear();
            while (auto* shown =
                       popup->findChild<QWidget*>(QStringLiteral("item%1").arg(offered + 1))) {
                PopupItemPlaces.push_back(shown->geometry());
                ++offered;
            }
            if (item == 0) {
                popup->close();
            } else {
                QTest::mouseClick(popup->findChild<QWidget*>(QStringLiteral("item%1").arg(item)),
                                  Qt::LeftButton);
            }
        });
        Click(button);
        return offered;
    }

    // Turns the knob as a user does and checks it landed on the value.
    void TurnKnob(const char* name, int value) {
        auto& knob = Get<TVurxPoti>(name);
        DragKnobTo(knob, value);
        ASSERT_EQ(knob.Position(), value) << name;
    }

    // Drags the thumb of a slider or switch until it stands at position.
    void MoveSlider(const char* name, int position) {
        auto& slider = Get<TVurxSlider>(name);
        const QRect thumb = slider.ThumbRect();
        const bool vertical = slider.height() > slider.width();
        const int track =
            vertical ? slider.height() - thumb.height() : slider.width() - thumb.width();
        const int pixels = static_cast<int>(
            std::lround(static_cast<double>((position - slider.Position()) * track) /
                        (slider.Max() - slider.Min())));
        const QPoint to = thumb.center() + (vertical ? QPoint(0, pixels) : QPoint(pixels, 0));
        QTest::mousePress(&slider, Qt::LeftButton, {}, thumb.center());
        QTest::mouseMove(&slider, to);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, to);
        ASSERT_EQ(slider.Position(), position) << name;
    }
};

// The parameter change a setter of a common parameter sends: data from the record offset of
// param's index on.
inline Bytes CommonChange(Param param, int index, std::initializer_list<std::uint8_t> data) {
    Bytes frame(SysExBufferSize);
    const int offset = Describe(param).RecordOffset(index);
    frame.resize(WriteParamChange(frame, {EditBufferHigh, 0x00, CommonAddressLow(offset)},
                                  std::span<const std::uint8_t>(data.begin(), data.size())));
    return frame;
}

inline int RecordByte(const PerformanceRecord& record, Param param, int index = 0) {
    return record[static_cast<std::size_t>(Describe(param).RecordOffset(index))];
}

} // namespace sonvirelle::testing
