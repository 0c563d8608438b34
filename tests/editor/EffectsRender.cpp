// Renders the performance page with a few variation types laid out, to PNG files for looking at
// them: the whole page and the effects section enlarged.
//   effects_render OUTPUT_FOLDER

#include "EffectsArea.h"
#include "RenderToolStart.h"
#include "TMainWindow.h"
#include "ValueTables.h"

#include <QDir>

#include <memory>

// Lays out each chosen type in a real window and grabs the page as a picture; no test compares the
// results.
int main(int argc, char** argv) {
    using namespace sonvirelle;
    testing::RenderToolStart start(argc, argv);
    const QDir& output = start.Output;

    EditorEnvironment environment;
    environment.CatalogueFile = QStringLiteral(SONVIRELLE_SOURCE_DIR "/data/Patches.dat");
    TMainWindow window(environment);
    auto area = std::make_unique<EffectsArea>(window.Context());
    // Taken before the move below, which leaves `area` empty; the object itself lives on in the
    // window.
    EffectsArea& effects = *area;
    window.AddArea(std::move(area));
    window.OnCreated = [&] {
        window.show();
        // In page pixels; tripled, the section becomes 660 by 525, and the fast transformation
        // keeps its pixels sharp-edged.
        const QRect section(355, 305, 220, 175);
        // Rows of VariationTypes(), counted from 0; type 1 gives variation-01-page.png and
        // variation-01-effects.png.
        for (const int type : {1, 13, 17, 39, 44, 60, 63}) {
            effects.LayoutVariKnobs(type, true);
            window.Controls()
                .Get<TVurxLCD>("LCDEffects")
                .SetLine(3,
                         QString::fromStdString(VariationTypes()[static_cast<std::size_t>(type)]));
            const QPixmap page = window.grab();
            const QString name = QStringLiteral("variation-%1").arg(type, 2, 10, QLatin1Char('0'));
            page.save(output.filePath(name + QStringLiteral("-page.png")));
            page.copy(section)
                .scaled(section.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
                .save(output.filePath(name + QStringLiteral("-effects.png")));
        }
        // With its last window closed, Qt leaves exec() and the program ends.
        window.close();
    };
    return start.Application.exec();
}
