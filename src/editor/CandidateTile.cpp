/*
 * Draws a performance as a small bar picture on a button, with a key caption and a star button in
 * the corner. Show reduces a record to a list of heights and stores it with the playing state;
 * paintEvent draws from those stored values and never reads the record. KeyOf and IndexOfKey are
 * each other's inverse and have to change together.
 */
#include "CandidateTile.h"

#include "ParameterCatalogue.h"
#include "SkinPalette.h"

#include <QPainter>

namespace sonvirelle {

namespace {

constexpr int DigitKeys = 9;
// Nine digits and 23 letters, A to W, make up the 32 keys.
constexpr int MaxCandidates = 32;

// What the picture shows, layer by layer: where the filter sits and how the sound moves.
constexpr Param Pictured[] = {Param::FilterCutoff, Param::FilterResonance, Param::AEGAttack,
                              Param::AEGDecay, Param::AEGRelease};

// Returns the pictured values layer after layer, each scaled by its parameter's range: 15 in a
// range of 10 to 20 becomes 0.5. paintEvent relies on this order to find where a layer ends.
std::vector<double> ShapeOf(const PerformanceRecord& record) {
    std::vector<double> shape;
    for (int layer = 1; layer <= LayerCount; ++layer) {
        for (const Param param : Pictured) {
            const ParameterDescriptor& row = Describe(param);
            // At least 1, so a parameter whose minimum equals its maximum does not divide by zero.
            const int span = std::max(1, row.MaximumValue() - row.MinimumValue());
            shape.push_back(
                static_cast<double>(ReadParameter(record, row, layer) - row.MinimumValue()) / span);
        }
    }
    return shape;
}

} // namespace

// The index counts from 0, while names and tooltips count from 1. The star is a child of the tile
// and is deleted with it.
CandidateTile::CandidateTile(int index, QWidget* parent)
    : QToolButton(parent), Index(index), StarKey(new QToolButton(this)) {
    setObjectName(QStringLiteral("Candidate%1").arg(index + 1));
    setAccessibleName(QStringLiteral("Candidate %1").arg(index + 1));
    setToolTip(QStringLiteral("Play candidate %1 on the instrument (key %2)")
                   .arg(index + 1)
                   .arg(KeyOf(index)));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    StarKey->setObjectName(QStringLiteral("Favourite%1").arg(index + 1));
    StarKey->setAccessibleName(QStringLiteral("Favourite %1").arg(index + 1));
    StarKey->setToolTip(QStringLiteral("Mark candidate %1 as a favourite").arg(index + 1));
    StarKey->setText(QStringLiteral("\u2605"));
    StarKey->setCheckable(true);
    // Reached by Tab only, so clicking the star leaves the keyboard focus where it was.
    StarKey->setFocusPolicy(Qt::TabFocus);
}

// Index 8 gives "9", index 9 gives "A" and index 31 gives "W".
QString CandidateTile::KeyOf(int index) {
    return index < DigitKeys ? QString::number(index + 1)
                             : QString(QChar(u'A' + (index - DigitKeys)));
}

int CandidateTile::IndexOfKey(int key) {
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        return key - Qt::Key_1;
    }
    const int letter = key - Qt::Key_A;
    // Key A gives 9 and W gives 31; X, 0 and other keys outside the range give -1.
    return letter >= 0 && letter < MaxCandidates - DigitKeys ? DigitKeys + letter : -1;
}

void CandidateTile::Show(const PerformanceRecord& record, bool playing, bool favourite) {
    Shape = ShapeOf(record);
    Playing = playing;
    Favourite = favourite;
    // Emits toggled when the state changes, but not clicked, which tells a user's click from this
    // update.
    StarKey->setChecked(favourite);
    setAccessibleDescription(playing ? QStringLiteral("playing") : QString());
    update();
}

QSize CandidateTile::sizeHint() const {
    const int line = fontMetrics().height();
    return {line * 6, line * 4};
}

void CandidateTile::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    const QSize star = StarKey->sizeHint();
    // No layout manages the star, so it is put back in the top right corner, 3 pixels from the
    // edges, at every resize.
    StarKey->setGeometry(width() - star.width() - 3, 3, star.width(), star.height());
}

// The base class does not paint here, so the pressed, focused and playing states show only through
// what is drawn below.
void CandidateTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the widest pen, 3 pixels, so the frame of a playing tile is not cut off at the
    // edge.
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor lamp(Palette::KeyCaptionExit);
    painter.setPen(QPen(Playing ? lamp : QColor(Palette::PanelDeep), Playing ? 3 : 2));
    painter.setBrush(QColor(isDown() ? Palette::LcdGreenBacklightOff : Palette::LcdGreenBacklight));
    painter.drawRoundedRect(frame, 4, 4);
    if (hasFocus()) {
        painter.setPen(QPen(QColor(Palette::LcdGreenDot), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(3, 3, -3, -3), 3, 3);
    }
    const qreal line = fontMetrics().height();
    painter.setPen(QColor(Palette::LcdGreenDot));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(frame.adjusted(6, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, KeyOf(Index));
    // The bars: five values of each layer, the layers side by side.
    const QRectF bars = frame.adjusted(6, line * 1.4, -6, -5);
    // Nothing to draw without a shape, or when the caption leaves no height for bars.
    if (Shape.empty() || bars.height() <= 0) {
        return;
    }
    const qreal width = bars.width() / static_cast<qreal>(Shape.size());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Palette::LcdGreenDot));
    for (std::size_t i = 0; i < Shape.size(); ++i) {
        // At least one pixel high, so a value at its minimum still shows.
        const qreal height = std::max(1.0, Shape[i] * bars.height());
        // The last bar of each layer, i = 4, 9, 14 and so on, gives up 60 % of its width to set
        // the layers apart. With 10 pixels per bar it is 4 wide and the others 9.
        const qreal gap = (i % std::size(Pictured)) == std::size(Pictured) - 1 ? width * 0.6 : 1;
        painter.drawRect(QRectF(bars.left() + width * static_cast<qreal>(i), bars.bottom() - height,
                                std::max(1.0, width - gap), height));
    }
}

} // namespace sonvirelle
