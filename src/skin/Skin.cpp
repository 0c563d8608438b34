/*
 * Serves pictures, page backgrounds and the About artwork by rounding a device pixel ratio to a
 * whole scale, looking it up in a map and painting on a miss. Control pictures and page
 * backgrounds first try the one pending worker result, which is moved out when it matches, so a
 * later Skin paints its own. That result is shared by the whole process without a lock. The scope
 * object from PaintAhead must outlive the first requests for them to profit from it.
 */
#include "Skin.h"

#include "BitmapFont.h"
#include "ButtonFaces.h"
#include "CaptionStrips.h"
#include "KeyboardOctave.h"
#include "KnobStrip.h"
#include "LcdFont.h"
#include "LedLamp.h"
#include "PageArt.h"
#include "SliderThumbs.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>

namespace sonvirelle {

const SkinPicture& SkinPictures::led(LampColor color) const {
    return color == LampColor::Green ? greenLed : redLed;
}

const SkinPicture& SkinPictures::lcdGlyphs(LcdScheme scheme) const {
    return scheme == LcdScheme::Green ? greenLcdGlyphs : blueLcdGlyphs;
}

SkinPictures SkinPictures::paint(int scale) {
    SkinPictures pictures;
    pictures.scale = scale;
    pictures.knobStrip = KnobStrip::paint(scale);
    pictures.faderThumb = SliderThumbs::paintFader(scale);
    pictures.switchThumb = SliderThumbs::paintSwitch(scale);
    pictures.bitmapFont = BitmapFont::paint(scale);
    pictures.toggleFaces = ButtonFaces::paintToggleGrid(scale);
    pictures.pushFaces = ButtonFaces::paintPushGrid(scale);
    pictures.redLed = LedLamp::paint(LampColor::Red, scale);
    pictures.greenLed = LedLamp::paint(LampColor::Green, scale);
    pictures.blueLcdGlyphs = LcdFont::paint(LcdScheme::Blue, scale);
    pictures.greenLcdGlyphs = LcdFont::paint(LcdScheme::Green, scale);
    pictures.keysUp = KeyboardOctave::paint(false, scale);
    pictures.keysDown = KeyboardOctave::paint(true, scale);
    pictures.variationCaptions = CaptionStrips::paintVariation(scale);
    pictures.oscillatorCaptions = CaptionStrips::paintOscillator(scale);
    return pictures;
}

namespace {

struct PaintedPictures {
    std::unique_ptr<const SkinPictures> pictures;
    QPixmap background;
};

// The work of Skin::PaintAhead. Only the GUI thread touches this; the worker has its own copies.
struct AheadWork {
    int scale = 1;
    EditorPage page = EditorPage::Performance;
    std::future<PaintedPictures> painting;
    std::optional<PaintedPictures> painted;

    PaintedPictures& Result() {
        // A future gives its value only once, so the first call waits and stores it; later calls
        // return the stored value, from which parts may already have been taken.
        if (!painted) {
            painted = painting.get();
        }
        return *painted;
    }
};

std::optional<AheadWork>& Ahead() {
    static std::optional<AheadWork> work;
    return work;
}

// A platform that cannot make pixmaps off the GUI thread leaves them null: such pictures are
// painted again where they are asked for.
bool Drawable(const SkinPictures& pictures) {
    return !pictures.knobStrip.pixmap.isNull() && !pictures.variationCaptions.pixmap.isNull();
}

} // namespace

// Ownership moves along, so the emptied object's destructor leaves the work alone.
Skin::PaintedAhead::PaintedAhead(PaintedAhead&& other) noexcept
    : Owner(std::exchange(other.Owner, false)) {}

Skin::PaintedAhead::~PaintedAhead() {
    if (Owner && Ahead()) {
        // Waits for a worker still painting, so that its pixmaps go while the application lives.
        Ahead()->Result();
        // Drops what was not taken and lets a later PaintAhead start again.
        Ahead().reset();
    }
}

Skin::PaintedAhead Skin::PaintAhead(qreal devicePixelRatio, EditorPage page) {
    PaintedAhead scope;
    if (Ahead()) {
        return scope;
    }
    AheadWork& work = Ahead().emplace();
    // Rounded just as in pictures() and pageBackground(), since they compare scales for equality.
    work.scale = pictureScale(devicePixelRatio);
    work.page = page;
    // Scale and page are captured by value, so the worker never reads AheadWork.
    work.painting = std::async(std::launch::async, [scale = work.scale, page] {
        return PaintedPictures{std::make_unique<const SkinPictures>(SkinPictures::paint(scale)),
                               PaintPageBackground(page, scale)};
    });
    scope.Owner = true;
    return scope;
}

int Skin::pictureScale(qreal devicePixelRatio) {
    constexpr int LargestScale = 4;
    // A ratio a hair above a whole number (1.0000001 from a rounding screen) is that number.
    const auto rounded = static_cast<int>(std::ceil(devicePixelRatio - 0.01));
    // 1.25 gives ceil(1.24) = 2, 2.005 gives ceil(1.995) = 2, 0 is raised to 1 and 5 is cut to 4.
    return std::clamp(rounded, 1, LargestScale);
}

const SkinPictures& Skin::pictures(qreal devicePixelRatio) {
    const int scale = pictureScale(devicePixelRatio);
    auto& slot = byScale[scale];
    if (!slot && Ahead() && Ahead()->scale == scale) {
        // Result() blocks until the worker is done. The pointer is null once another Skin has
        // taken the set.
        if (auto& painted = Ahead()->Result().pictures; painted && Drawable(*painted)) {
            slot = std::move(painted);
        }
    }
    if (!slot) {
        slot = std::make_unique<const SkinPictures>(SkinPictures::paint(scale));
    }
    return *slot;
}

const QPixmap& Skin::pageBackground(EditorPage page, qreal devicePixelRatio) {
    const int scale = pictureScale(devicePixelRatio);
    auto [slot, added] = backgroundsByScale.try_emplace({page, scale});
    // Only the first request for this page and scale looks at the worker's result. The exchange
    // leaves a null pixmap behind, which sends the next Skin to the painting below.
    if (added && Ahead() && Ahead()->page == page && Ahead()->scale == scale) {
        slot->second = std::exchange(Ahead()->Result().background, QPixmap());
    }
    // Covers a page not painted ahead, one already taken and one the worker could not make.
    if (slot->second.isNull()) {
        slot->second = PaintPageBackground(page, scale);
    }
    return slot->second;
}

const QPixmap& Skin::aboutArtwork(qreal devicePixelRatio) {
    const int scale = pictureScale(devicePixelRatio);
    auto [slot, added] = aboutByScale.try_emplace(scale);
    // The About artwork is not part of the work done ahead, so it is painted here on first
    // request.
    if (added) {
        slot->second = PaintAboutArtwork(scale);
    }
    return slot->second;
}

} // namespace sonvirelle
