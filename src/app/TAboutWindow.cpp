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

TVurxFlashLabel* AddLink(QWidget* parent, const QString& text, QRect place) {
    auto* link = new TVurxFlashLabel(parent);
    link->setText(text);
    link->setGeometry(place);
    link->setFont(ArialBold(11, true));
    link->SetFontColor(Qt::darkBlue);
    link->SetTransparent(true);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

} // namespace

TAboutWindow::TAboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      AboutImage(new QLabel(this)) {
    setWindowTitle(QStringLiteral("AboutWindow"));
    setFixedSize(Side, Side);
    AboutImage->setGeometry(0, 0, Side, Side);
    AboutImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    AboutImage->setAutoFillBackground(true);
    QPalette panel = AboutImage->palette();
    panel.setColor(QPalette::Window, QColor(Palette::Panel));
    AboutImage->setPalette(panel);
    ShowArtwork();

    const QColor caption(Palette::Caption);
    VersionLabel = AddLabel(this, QStringLiteral("Version 1.0"), {28, 196, 245, 13},
                            Qt::AlignHCenter, ArialBold(13), caption);
    SplashLabel = AddLabel(this, QStringLiteral("initializing environment..."), {60, 228, 189, 17},
                           Qt::AlignHCenter, ArialBold(13), caption);
    InternetLabel = AddLabel(this, QStringLiteral("Internet"), {54, 220, 49, 14}, Qt::AlignRight,
                             ArialBold(11), Qt::black);
    EmailLabel = AddLabel(this, QStringLiteral("E-Mail"), {54, 236, 49, 14}, Qt::AlignRight,
                          ArialBold(11), Qt::black);
    WebLink = AddLink(this, WebAddress(), {110, 220, 133, 14});
    MailLink = AddLink(this, MailAddress(), {110, 236, 96, 14});
    WebLink->OnClick = [](TVurxFlashLabel& sender) {
        QDesktopServices::openUrl(QUrl(sender.text(), QUrl::StrictMode));
    };
    MailLink->OnClick = [](TVurxFlashLabel&) { QDesktopServices::openUrl(MailUrl()); };

    // The square artwork shows through an ellipse.
    setMask(QRegion(0, 0, Side, Side, QRegion::Ellipse));
}

void TAboutWindow::SetSplashMode(bool splash) {
    SplashLabel->setVisible(splash);
    for (QWidget* link : {static_cast<QWidget*>(InternetLabel), static_cast<QWidget*>(EmailLabel),
                          static_cast<QWidget*>(WebLink), static_cast<QWidget*>(MailLink)}) {
        link->setVisible(!splash);
    }
}

QString TAboutWindow::WebAddress() {
    return QStringLiteral(SONVIRELLE_WEB_ADDRESS);
}

QString TAboutWindow::MailAddress() {
    return QStringLiteral(SONVIRELLE_MAIL_ADDRESS);
}

// "mailto:" directly followed by the address; a blank after the colon would be part of it.
QUrl TAboutWindow::MailUrl() {
    return QUrl(QStringLiteral("mailto:") + MailAddress(), QUrl::StrictMode);
}

void TAboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        close();
    }
}

void TAboutWindow::ShowArtwork() {
    AboutImage->setPixmap(Artwork.aboutArtwork(devicePixelRatioF()));
}

} // namespace sonvirelle
