/*
 * Paints a set list large enough to read from a distance and turns keys into calls on the player.
 * A key changes nothing here directly: the player answers with Moved, Status or DeliveryChanged,
 * and those handlers refresh the text and ask for a repaint. The repaint calls Arrange, which
 * measures the current texts and picks rectangles and fonts for them, so layout is never stored
 * and cannot go stale. The only state of its own is the zoom and the last refusal.
 */
#include "StageView.h"

#include "SetListPlayer.h"
#include "SkinPalette.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace sonvirelle {

namespace {

// Shares of the height; the current performance takes what the others leave.
constexpr qreal HeaderShare = 0.08;
constexpr qreal NextShare = 0.16;
constexpr qreal HintShare = 0.04;
// The smaller lines at 100 %, in pixels, before they are fitted to their share.
constexpr int HeaderPixels = 28;
constexpr int NextPixels = 56;
constexpr int HintPixels = 14;
constexpr int MarginPixels = 16;
constexpr const char* KeysText = "Space, Right or Page Down: next    Left or Page Up: previous    "
                                 "Enter: send again    Escape: leave";

QFont StageFont(bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    return font;
}

// The largest pixel size, up to `most`, at which `text` fits in `box`.
QFont Fitted(QFont font, const QString& text, QSize box, int most) {
    int size = std::max(1, std::min(most, box.height()));
    font.setPixelSize(size);
    for (int tries = 0; tries < 4; ++tries) {
        const QFontMetrics metrics(font);
        const int width = std::max(1, metrics.horizontalAdvance(text));
        const int height = std::max(1, metrics.height());
        if (width <= box.width() && height <= box.height()) {
            break;
        }
        const qreal shrink = std::min(static_cast<qreal>(box.width()) / width,
                                      static_cast<qreal>(box.height()) / height);
        // Font widths do not scale exactly with the size, so the result is measured again, up to
        // four times in all. Taking at least one pixel off makes each try differ from the one
        // before, even when the ratio rounds to no change.
        size = std::max(1, std::min(size - 1, static_cast<int>(size * shrink)));
        font.setPixelSize(size);
    }
    return font;
}

// Three digits, as the editor numbers performances.
QString Numbered(int position, const LibraryEntry& entry) {
    // Positions count from 0 and are shown from 1, so position 4 gives "005" and the name. The
    // name goes in last, so a percent sign followed by a digit inside it is left as it is.
    return QStringLiteral("%1 %2").arg(position + 1, 3, 10, QLatin1Char('0')).arg(entry.Name);
}

} // namespace

StageView::StageView(SetListPlayer& player, QWidget* parent)
    : QWidget(parent, Qt::Window), Player(player) {
    setObjectName(QStringLiteral("StageView"));
    setWindowTitle(QStringLiteral("Stage - Sonvirelle"));
    setAccessibleName(QStringLiteral("Stage view"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then does not clear the window before painting, so paintEvent has to cover the whole area
    // itself; its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A successful move also ends the last refusal, so the bottom line goes back to the list of
    // keys.
    connect(&Player, &SetListPlayer::Moved, this, [this] {
        Refusal.clear();
        Described();
        update();
    });
    // The editor's display is behind this window: what a key could not do is said here.
    connect(&Player, &SetListPlayer::Status, this,
            [this](const QString& line1, const QString& line2) {
                Refusal = line2.isEmpty() ? line1 : line1 + QStringLiteral(": ") + line2;
                update();
            });
    connect(&Player, &SetListPlayer::DeliveryChanged, this, [this] { update(); });
    Described();
}

void StageView::SetZoom(int percent) {
    // Kept as a factor, so 150 becomes 1.5. The range is not checked here; the caller passes a
    // percentage that is already within the editor's limits.
    Zoom = percent / 100.0;
    update();
}

QString StageView::CurrentText() const {
    const LibraryEntry* entry = Player.Current();
    return entry != nullptr ? Numbered(Player.Position(), *entry) : QStringLiteral("No set list");
}

QString StageView::NextText() const {
    const LibraryEntry* entry = Player.Following();
    // The following entry is one position further on, and Numbered adds one more for display: at
    // position 2 the current line starts with "003" and this one with "004".
    return entry != nullptr ? QStringLiteral("Next: ") + Numbered(Player.Position() + 1, *entry)
                            : QStringLiteral("End of the set");
}

QString StageView::PositionText() const {
    // A negative position means that no set list is being played, and the line stays empty. At
    // position 2 of 12 it ends in "3 / 12".
    return Player.Position() < 0 ? QString()
                                 : QStringLiteral("%1  %2 / %3")
                                       .arg(Player.Playing().Name)
                                       .arg(Player.Position() + 1)
                                       .arg(Player.Count());
}

QString StageView::DeliveryText() const {
    // The switch has no default, so a compiler can warn when a new delivery state is not handled.
    // None leaves the switch and gives an empty text.
    switch (Player.Sending()) {
    case SetListPlayer::Delivery::Sending:
        return QStringLiteral("SENDING");
    case SetListPlayer::Delivery::Sent:
        return QStringLiteral("SENT");
    case SetListPlayer::Delivery::NotSent:
        return QStringLiteral("NOT SENT");
    case SetListPlayer::Delivery::None:
        break;
    }
    return {};
}

QString StageView::HintText() const {
    return Refusal.isEmpty() ? QString::fromLatin1(KeysText) : Refusal;
}

// Header and hint are fixed to the top and bottom, the next line sits above the hint, and the
// current performance gets the space between. At zoom 1 on a height of 1080 the margin is 16 and
// 1048 remain: header 41, next 83, hint 20, and with three gaps of 8 the current one gets 880.
StageView::Arrangement StageView::Arrange() const {
    const int margin = static_cast<int>(MarginPixels * Zoom);
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    const int gap = margin / 2;
    // A line takes its size at the zoom, or a third of its share of a large screen, whichever
    // is more, and never more than its share.
    const auto share = [&](qreal part, int pixels) {
        const int most = static_cast<int>(area.height() * part);
        return std::min(most, std::max(static_cast<int>(pixels * Zoom), most / 3));
    };
    const int headerHeight = share(HeaderShare * 1.5, HeaderPixels + 8);
    const int nextHeight = share(NextShare * 1.5, NextPixels + 12);
    const int hintHeight = share(HintShare * 1.5, HintPixels + 6);
    Arrangement layout;
    layout.Header = QRect(area.left(), area.top(), area.width(), headerHeight);
    // QRect::bottom() is the last row inside the rectangle, not the one after it, hence the + 1
    // here and the extra 1 in the lines for the current performance.
    layout.Hint = QRect(area.left(), area.bottom() - hintHeight + 1, area.width(), hintHeight);
    layout.Next =
        QRect(area.left(), layout.Hint.top() - gap - nextHeight, area.width(), nextHeight);
    layout.Current = QRect(area.left(), layout.Header.bottom() + 1 + gap, area.width(),
                           layout.Next.top() - gap - layout.Header.bottom() - 1 - gap);
    // Both header texts are drawn into the same rectangle, one from the left and one from the
    // right. Fitting them as one string with blanks between keeps them from running into each
    // other.
    const QString header = PositionText() + QStringLiteral("    ") + DeliveryText();
    layout.HeaderFont = Fitted(StageFont(true), header, layout.Header.size(), headerHeight);
    // The name fills the width of the green display, inside its own margin.
    const QSize inside = layout.Current.size() - QSize(2 * margin, 2 * margin);
    layout.CurrentFont = Fitted(StageFont(true), CurrentText(), inside, inside.height());
    // The next one reads as what follows: at most half the size of the current one.
    layout.NextFont = Fitted(StageFont(false), NextText(), layout.Next.size(),
                             std::min(nextHeight, layout.CurrentFont.pixelSize() / 2));
    layout.HintFont = Fitted(StageFont(false), HintText(), layout.Hint.size(), hintHeight);
    return layout;
}

void StageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), QColor(Palette::PanelDeep));
    const Arrangement layout = Arrange();

    painter.setFont(layout.HeaderFont);
    painter.setPen(QColor(Palette::Caption));
    painter.drawText(layout.Header, Qt::AlignLeft | Qt::AlignVCenter, PositionText());
    const SetListPlayer::Delivery delivery = Player.Sending();
    // Only Sending and NotSent need a colour of their own. Sent and None share the green, which
    // does not show for None because its text is empty.
    painter.setPen(QColor(delivery == SetListPlayer::Delivery::NotSent ? QColor(Qt::red).rgb()
                          : delivery == SetListPlayer::Delivery::Sending
                              ? Palette::KeyCaptionExit
                              : Palette::LcdGreenBacklight));
    painter.drawText(layout.Header, Qt::AlignRight | Qt::AlignVCenter, DeliveryText());

    // The instrument's display, large: near-black letters on the backlit green.
    const qreal corner = 6 * Zoom;
    // The pen and brush here are for the frame and its fill; the text below needs its own pen, so
    // the ink must be set after the rectangle is drawn. The frame stays at least one pixel wide at
    // small zooms.
    painter.setPen(QPen(QColor(Palette::Rule), std::max(1.0, 2 * Zoom)));
    painter.setBrush(QColor(Palette::LcdGreenBacklight));
    painter.drawRoundedRect(layout.Current, corner, corner);
    painter.setFont(layout.CurrentFont);
    QColor ink(Palette::LcdGreenDot);
    if (delivery == SetListPlayer::Delivery::Sending) {
        ink = QColor(Palette::LcdGreenBacklightOff); // not on the instrument yet
    }
    painter.setPen(ink);
    painter.drawText(layout.Current, Qt::AlignCenter, CurrentText());

    painter.setFont(layout.NextFont);
    painter.setPen(QColor(Palette::Caption));
    painter.drawText(layout.Next, Qt::AlignLeft | Qt::AlignVCenter, NextText());
    painter.setFont(layout.HintFont);
    painter.setPen(Refusal.isEmpty() ? QColor(Palette::Rule) : QColor(Palette::KeyCaptionExit));
    painter.drawText(layout.Hint, Qt::AlignCenter, HintText());
}

// The keys only call the player or emit Leave; the view does not close itself. A key not listed
// goes to the base class, so it is not swallowed.
void StageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        Next();
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        Previous();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // After NOT SENT (a cable pulled and put back): the same performance once more.
        Player.GoTo(Player.Position());
        break;
    case Qt::Key_Escape:
        emit Leave();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Nothing is repainted here: the player reports a move through Moved and a refusal through Status,
// and both lead to a repaint. Calls from a pedal or foot switch therefore show the same result as
// a key.
void StageView::Next() {
    Player.Next();
}

void StageView::Previous() {
    Player.Previous();
}

// A screen reader reads what the stage shows.
void StageView::Described() {
    // Refreshed at construction and after a move only, so the description holds position and names
    // but not the delivery state, which changes in between.
    setAccessibleDescription(PositionText() + QStringLiteral(": ") + CurrentText() +
                             QStringLiteral(". ") + NextText());
}

} // namespace sonvirelle
