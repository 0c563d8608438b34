// A knob drag step as the window sees it: a mouse move with the button held turns the knob, the
// knob picks its frame and writes its value label, and both are painted over the panel.

#include "Skin.h"
#include "SkinPalette.h"
#include "TVurxLabel.h"
#include "TVurxPoti.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace sonvirelle;

// A panel with one knob as the window has them: transparent, the skin's strip, a value label.
struct KnobPanel {
    QWidget Panel;
    Skin Artwork;
    TVurxBmp Strip;
    TVurxBmp Font;
    TVurxPoti* Knob;
    TVurxLabel* Label;

    KnobPanel() : Knob(new TVurxPoti(&Panel)), Label(new TVurxLabel(&Panel)) {
        QPalette colours = Panel.palette();
        colours.setColor(QPalette::Window, QColor(Palette::Panel));
        Panel.setPalette(colours);
        Panel.setAutoFillBackground(true);
        Panel.resize(200, 100);
        const SkinPictures& pictures = Artwork.pictures(Panel.devicePixelRatioF());
        Strip.SetBitmap(pictures.knobStrip.pixmap);
        Font.SetBitmap(pictures.bitmapFont.pixmap);
        Label->SetVurxBitmap(&Font);
        Label->setGeometry(40, 20, 31, 7);
        Knob->SetVurxBitmap(&Strip);
        Knob->SetTransparent(true);
        Knob->SetPosLabelOffset(-64);
        Knob->SetPosLabelPositiveSign(true);
        Knob->SetPosVurxLabel(Label);
        Knob->move(43, 30);
        Panel.show();
        QApplication::processEvents();
        Send(QEvent::MouseButtonPress, {12, 12}, Qt::LeftButton);
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, at, Knob->mapToGlobal(at), button, Qt::LeftButton, {});
        QApplication::sendEvent(Knob, &event);
    }
};

void KnobDragStep(benchmark::State& state) {
    KnobPanel panel;
    // Left and right of the centre: every step changes the value.
    const QPoint points[] = {{0, 12}, {24, 12}};
    int step = 0;
    for (auto _ : state) {
        panel.Send(QEvent::MouseMove, points[step++ % 2], Qt::NoButton);
        // The controls' updates wait for the event loop: delivered, then painted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        panel.Knob->repaint();
        panel.Label->repaint();
    }
    benchmark::DoNotOptimize(panel.Knob->Position());
}
BENCHMARK(KnobDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
