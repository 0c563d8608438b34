#pragma once

#include "Skin.h"

#include <QDialog>

class QLabel;
class QUrl;

namespace sonvirelle {

class TVurxFlashLabel;

// Where the About box links to. An empty address has no row: a build that knows no web site or
// mail address shows none rather than a made-up one.
struct AboutLinks {
    QString Web;
    QString Mail;
    // The build's settings, SONVIRELLE_WEB_ADDRESS and SONVIRELLE_MAIL_ADDRESS, each left empty
    // when it lies in a domain kept for examples (example.org, .com, .net, .example, .invalid).
    static AboutLinks OfBuild();
    static bool IsPlaceholder(const QString& address);
};

// The elliptic window with the program's artwork: the splash while the editor window is being
// created, and later the About box with the links to the web site and the author.
class TAboutWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int Side = 300;

    // zoom: the editor window's zoom, 0.75 to 3; the artwork is painted at that size.
    explicit TAboutWindow(QWidget* parent = nullptr, qreal zoom = 1.0,
                          const AboutLinks& links = AboutLinks::OfBuild());

    // "Version " and the version the program was built as.
    static QString VersionText();

    // Splash: the start-up text, no links. About box: the links, no start-up text.
    void SetSplashMode(bool splash);

    QLabel& Label1() const { return *VersionLabel; }
    QLabel& LabelSplash() const { return *SplashLabel; }
    QLabel& LblInternet() const { return *InternetLabel; }
    QLabel& LblEmail() const { return *EmailLabel; }
    TVurxFlashLabel& LabelURLWeb() const { return *WebLink; }
    TVurxFlashLabel& LabelURLMail() const { return *MailLink; }

    // "mailto:" and the address, as the mail link opens it.
    static QUrl MailUrl(const QString& address);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowArtwork();
    // A place of the 300-pixel artwork at the zoom.
    QRect Zoomed(QRect place) const;
    int Zoomed(int pixels) const;
    TVurxFlashLabel* AddLinkRow(QLabel*& caption, const QString& captionText,
                                const QString& address, int top);

    qreal Zoom;
    AboutLinks Links;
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
