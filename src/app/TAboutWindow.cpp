/*
 * Builds one frameless window that serves as both splash and About box. The constructor lays out
 * the artwork, captions and links in the coordinates of a 300-pixel square, and Zoomed scales each
 * of them once, so a later change of zoom needs a new window. SetSplashMode then shows either the
 * start-up text or the links; the constructor hides neither, so it has to be called before the
 * window is shown. The links open their addresses through the desktop, while clicks on the artwork
 * and captions reach the window and close it.
 */
#include "TAboutWindow.h"

#include "SkinPalette.h"
#include "TVurxFlashLabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <QUrl>

namespace sonvirelle {

namespace {

// Sizes are in pixels, not points, so that the text keeps fitting its zoomed rectangle whatever
// the screen's DPI is.
QFont ArialBold(int pixelSize, bool underline = false) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    font.setUnderline(underline);
    return font;
}

// A transparent label of the artwork: clicks fall through to the window, which closes.
QLabel* AddLabel(QWidget* parent, const QString& text, QRect place, Qt::Alignment alignment,
                 const QFont& font, const QColor& color) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    // Callers pass only the horizontal part of the alignment.
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Unlike the captions, a link keeps its mouse events, since OnClick depends on them. Place and
// font size have to be zoomed by the caller.
TVurxFlashLabel* AddLink(QWidget* parent, const QString& text, QRect place, int fontPixels) {
    auto* link = new TVurxFlashLabel(parent);
    link->setText(text);
    link->setGeometry(place);
    link->setFont(ArialBold(fontPixels, true));
    link->SetFontColor(Qt::darkBlue);
    link->SetTransparent(true);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

} // namespace

// The image label is the first child created, so the captions and links made later are stacked
// above it.
TAboutWindow::TAboutWindow(QWidget* parent, qreal zoom)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Zoom(zoom),
      AboutImage(new QLabel(this)) {
    setWindowTitle(QStringLiteral("AboutWindow"));
    setFixedSize(Zoomed(Side), Zoomed(Side));
    AboutImage->setGeometry(0, 0, Zoomed(Side), Zoomed(Side));
    AboutImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The panel colour fills whatever the pixmap leaves uncovered or transparent.
    AboutImage->setAutoFillBackground(true);
    QPalette panel = AboutImage->palette();
    panel.setColor(QPalette::Window, QColor(Palette::Panel));
    AboutImage->setPalette(panel);
    ShowArtwork();

    const QColor caption(Palette::Caption);
    VersionLabel = AddLabel(this, QStringLiteral("Version 1.0"), Zoomed({28, 196, 245, 13}),
                            Qt::AlignHCenter, ArialBold(Zoomed(13)), caption);
    SplashLabel =
        AddLabel(this, QStringLiteral("initializing environment..."), Zoomed({60, 228, 189, 17}),
                 Qt::AlignHCenter, ArialBold(Zoomed(13)), caption);
    InternetLabel = AddLabel(this, QStringLiteral("Internet"), Zoomed({54, 220, 49, 14}),
                             Qt::AlignRight, ArialBold(Zoomed(11)), Qt::black);
    EmailLabel = AddLabel(this, QStringLiteral("E-Mail"), Zoomed({54, 236, 49, 14}), Qt::AlignRight,
                          ArialBold(Zoomed(11)), Qt::black);
    WebLink = AddLink(this, WebAddress(), Zoomed({110, 220, 133, 14}), Zoomed(11));
    MailLink = AddLink(this, MailAddress(), Zoomed({110, 236, 96, 14}), Zoomed(11));
    // The link's visible text is itself the URL that is opened, so changing the text changes the
    // target. Strict mode rejects a malformed address instead of repairing it.
    WebLink->OnClick = [](TVurxFlashLabel& sender) {
        QDesktopServices::openUrl(QUrl(sender.text(), QUrl::StrictMode));
    };
    MailLink->OnClick = [](TVurxFlashLabel&) { QDesktopServices::openUrl(MailUrl()); };

    // The square artwork shows through an ellipse.
    setMask(QRegion(0, 0, Zoomed(Side), Zoomed(Side), QRegion::Ellipse));
}

// The start-up text covers rows 228 to 244, the links 220 to 233 and 236 to 249, so the two sets
// overlap and only one may be visible. The version stays in both modes.
void TAboutWindow::SetSplashMode(bool splash) {
    SplashLabel->setVisible(splash);
    // The casts give the list one element type, which a braced list in a range-for needs.
    for (QWidget* link : {static_cast<QWidget*>(InternetLabel), static_cast<QWidget*>(EmailLabel),
                          static_cast<QWidget*>(WebLink), static_cast<QWidget*>(MailLink)}) {
        link->setVisible(!splash);
    }
}

QString TAboutWindow::WebAddress() {
    // The macro has to expand to a string literal, because QStringLiteral builds the string at
    // compile time.
    return QStringLiteral(SONVIRELLE_WEB_ADDRESS);
}

QString TAboutWindow::MailAddress() {
    return QStringLiteral(SONVIRELLE_MAIL_ADDRESS);
}

// "mailto:" directly followed by the address; a blank after the colon would be part of it.
QUrl TAboutWindow::MailUrl() {
    return QUrl(QStringLiteral("mailto:") + MailAddress(), QUrl::StrictMode);
}

// Works in both modes; the other buttons are ignored.
void TAboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        close();
    }
}

// The artwork is painted at the next whole scale of the zoomed size; at a zoom between two
// whole ones it is blended down to the size, never stretched up.
void TAboutWindow::ShowArtwork() {
    const qreal ratio = devicePixelRatioF();
    const QPixmap& painted = Artwork.aboutArtwork(ratio * Zoom);
    // The side in device pixels: at zoom 1.5 on a screen of ratio 2, 300 becomes 450 and then 900.
    const int side = qRound(Zoomed(Side) * ratio);
    QPixmap shown = painted.width() == side ? painted
                                            : painted.scaled(side, side, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
    // Set on the local copy, so the skin's pixmap keeps its own ratio. Without it the 900 pixels
    // of that example would count as 900 logical ones, twice the label's width.
    shown.setDevicePixelRatio(ratio);
    AboutImage->setPixmap(shown);
}

// Each number is rounded on its own: at zoom 0.75, {54, 220, 49, 14} becomes {41, 165, 37, 11}.
// Neighbouring edges can therefore shift by a pixel against each other.
QRect TAboutWindow::Zoomed(QRect place) const {
    return {Zoomed(place.x()), Zoomed(place.y()), Zoomed(place.width()), Zoomed(place.height())};
}

int TAboutWindow::Zoomed(int pixels) const {
    return qRound(pixels * Zoom);
}

} // namespace sonvirelle
