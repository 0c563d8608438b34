#pragma once

#include "Skin.h"

#include <QDialog>

class QLabel;
class QUrl;

namespace sonvirelle {

class TVurxFlashLabel;

// The elliptic window with the program's artwork: the splash while the editor window is being
// created, and later the About box with the links to the web site and the author.
class TAboutWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int Side = 300;

    // zoom: the editor window's zoom, 0.75 to 3; the artwork is painted at that size.
    explicit TAboutWindow(QWidget* parent = nullptr, qreal zoom = 1.0);

    // Splash: the start-up text, no links. About box: the links, no start-up text.
    void SetSplashMode(bool splash);

    QLabel& Label1() const { return *VersionLabel; }
    QLabel& LabelSplash() const { return *SplashLabel; }
    QLabel& LblInternet() const { return *InternetLabel; }
    QLabel& LblEmail() const { return *EmailLabel; }
    TVurxFlashLabel& LabelURLWeb() const { return *WebLink; }
    TVurxFlashLabel& LabelURLMail() const { return *MailLink; }

    // The addresses the two links open.
    static QString WebAddress();
    static QString MailAddress();
    static QUrl MailUrl();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowArtwork();
    // A place of the 300-pixel artwork at the zoom.
    QRect Zoomed(QRect place) const;
    int Zoomed(int pixels) const;

    qreal Zoom;
    Skin Artwork;
    QLabel* AboutImage;
    QLabel* VersionLabel;
    QLabel* SplashLabel;
    QLabel* InternetLabel;
    QLabel* EmailLabel;
    TVurxFlashLabel* WebLink;
    TVurxFlashLabel* MailLink;
};

} // namespace sonvirelle
