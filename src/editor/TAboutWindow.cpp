/*
 * Builds a fixed-size, frameless dialog from one picture with labels laid over it, cut to an
 * ellipse by a mask. Places are given in a 300-pixel square and go through Zoomed, so a new label
 * needs only its place at 100 %. The constructor creates the start-up text and both link rows
 * together; SetSplashMode then picks which of them show and should run before the window appears.
 * Link addresses pass through AboutLinks first, where reserved example domains become empty, and
 * an empty address hides its row.
 */
#include "TAboutWindow.h"

#include "SkinPalette.h"
#include "TVurxFlashLabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <QUrl>

#include <algorithm>
#include <array>

namespace sonvirelle {

namespace {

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
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Links start at x 110 and may reach x 260, where the ellipse still holds their line.
constexpr int LinkLeft = 110;
constexpr int LinkRoom = 150;

} // namespace

bool AboutLinks::IsPlaceholder(const QString& address) {
    // A mail address is told by an @ without a slash, and the part after the last @ is its domain.
    // Anything else is read as a URL, whose host is compared.
    const QString host = address.contains(u'@') && !address.contains(u'/')
                             ? address.section(u'@', -1)
                             : QUrl(address).host();
    const QString domain = host.toLower();
    const auto inDomain = [&domain](const QString& reserved) {
        // The added dot limits the match to real sub-domains: a host whose name merely ends in the
        // same letters as a reserved domain does not count.
        return domain == reserved || domain.endsWith(u'.' + reserved);
    };
    return std::ranges::any_of(
        std::array{u"example.org", u"example.com", u"example.net", u"example", u"invalid"},
        [&](const char16_t* reserved) { return inDomain(QString::fromUtf16(reserved)); });
}

AboutLinks AboutLinks::OfBuild() {
    const auto real = [](const QString& address) {
        return AboutLinks::IsPlaceholder(address) ? QString() : address;
    };
    // Both build macros must expand to string literals, because QStringLiteral accepts nothing
    // else.
    return {real(QStringLiteral(SONVIRELLE_WEB_ADDRESS)),
            real(QStringLiteral(SONVIRELLE_MAIL_ADDRESS))};
}

TAboutWindow::TAboutWindow(QWidget* parent, qreal zoom, const AboutLinks& links)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Zoom(zoom),
      Links(links), AboutImage(new QLabel(this)) {
    setWindowTitle(QStringLiteral("About Sonvirelle"));
    setFixedSize(Zoomed(Side), Zoomed(Side));
    // The picture is the first child, so the labels created later lie on top of it. Like them it
    // lets the mouse through, so a click on it reaches mouseReleaseEvent of the window.
    AboutImage->setGeometry(0, 0, Zoomed(Side), Zoomed(Side));
    AboutImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    AboutImage->setAutoFillBackground(true);
    QPalette panel = AboutImage->palette();
    panel.setColor(QPalette::Window, QColor(Palette::Panel));
    AboutImage->setPalette(panel);
    ShowArtwork();

    const QColor caption(Palette::Caption);
    VersionLabel = AddLabel(this, VersionText(), Zoomed({28, 196, 245, 13}), Qt::AlignHCenter,
                            ArialBold(Zoomed(13)), caption);
    SplashLabel =
        AddLabel(this, QStringLiteral("initializing environment..."), Zoomed({60, 228, 189, 17}),
                 Qt::AlignHCenter, ArialBold(Zoomed(13)), caption);
    WebLink = AddLinkRow(InternetLabel, QStringLiteral("Internet"), Links.Web, 220);
    MailLink = AddLinkRow(EmailLabel, QStringLiteral("E-Mail"), Links.Mail, 236);
    // The handlers open the stored address, not the text of the label, which may have been
    // shortened to fit.
    WebLink->OnClick = [this](TVurxFlashLabel&) {
        QDesktopServices::openUrl(QUrl(Links.Web, QUrl::StrictMode));
    };
    MailLink->OnClick = [this](TVurxFlashLabel&) {
        QDesktopServices::openUrl(MailUrl(Links.Mail));
    };

    // The square artwork shows through an ellipse.
    setMask(QRegion(0, 0, Zoomed(Side), Zoomed(Side), QRegion::Ellipse));
}

// A caption and its link on one line; the link as wide as its address, so that none is cut, up
// to the edge of the ellipse.
TVurxFlashLabel* TAboutWindow::AddLinkRow(QLabel*& caption, const QString& captionText,
                                          const QString& address, int top) {
    caption = AddLabel(this, captionText, Zoomed({54, top, 49, 14}), Qt::AlignRight,
                       ArialBold(Zoomed(11)), Qt::black);
    auto* link = new TVurxFlashLabel(this);
    link->setFont(ArialBold(Zoomed(11), true));
    // The font must be set before it is measured. At zoom 1, a text 90 pixels wide gives a link of
    // 92, and one of 149 is held at the limit of 150. A longer address loses its middle, and the
    // tooltip still shows it whole.
    const QFontMetrics metrics(link->font());
    const int room = Zoomed(LinkRoom);
    link->setText(metrics.elidedText(address, Qt::ElideMiddle, room));
    link->setToolTip(address);
    link->setGeometry(Zoomed(LinkLeft), Zoomed(top),
                      std::min(room, metrics.horizontalAdvance(link->text()) + Zoomed(2)),
                      Zoomed(14));
    link->SetFontColor(Qt::darkBlue);
    link->SetTransparent(true);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

void TAboutWindow::SetSplashMode(bool splash) {
    SplashLabel->setVisible(splash);
    const std::pair<QString, std::array<QWidget*, 2>> rows[] = {
        {Links.Web, {InternetLabel, WebLink}}, {Links.Mail, {EmailLabel, MailLink}}};
    for (const auto& [address, widgets] : rows) {
        for (QWidget* widget : widgets) {
            // A row needs both the About mode and an address. With only a mail address known, the
            // About box shows that row alone, and the splash shows neither.
            widget->setVisible(!splash && !address.isEmpty());
        }
    }
}

QString TAboutWindow::VersionText() {
    return QStringLiteral("Version ") + QStringLiteral(SONVIRELLE_VERSION);
}

// "mailto:" directly followed by the address; a blank after the colon would be part of it.
QUrl TAboutWindow::MailUrl(const QString& address) {
    return QUrl(QStringLiteral("mailto:") + address, QUrl::StrictMode);
}

void TAboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Closing also ends exec() when the box was opened as a modal dialog.
        close();
    }
}

// The artwork is painted at the next whole scale of the zoomed size; at a zoom between two
// whole ones it is blended down to the size, never stretched up.
void TAboutWindow::ShowArtwork() {
    // Works in device pixels: zoom 1.25 on a screen of ratio 2 asks for artwork at scale 2.5 and
    // needs a side of 750. Setting the ratio on the finished picture makes those 750 pixels cover
    // the 375 of the label; without it the picture would appear twice as large and be cut off.
    const qreal ratio = devicePixelRatioF();
    const QPixmap& painted = Artwork.aboutArtwork(ratio * Zoom);
    const int side = qRound(Zoomed(Side) * ratio);
    QPixmap shown = painted.width() == side ? painted
                                            : painted.scaled(side, side, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
    shown.setDevicePixelRatio(ratio);
    AboutImage->setPixmap(shown);
}

QRect TAboutWindow::Zoomed(QRect place) const {
    return {Zoomed(place.x()), Zoomed(place.y()), Zoomed(place.width()), Zoomed(place.height())};
}

int TAboutWindow::Zoomed(int pixels) const {
    return qRound(pixels * Zoom);
}

} // namespace sonvirelle
