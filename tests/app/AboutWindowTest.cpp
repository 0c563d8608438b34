/*
 * Shows the about window in its two modes, startup splash and about box, and reads back its
 * labels, size and mask. SetSplashMode picks the mode before the window is shown, and the tests
 * wait for the window to be exposed before they click or ask what is visible. OpenedUrls stands in
 * for the desktop, so a clicked link ends in a list the test can read. The zoom test passes its
 * factor to the constructor and needs no shown window.
 */
#include "TAboutWindow.h"
#include "TVurxFlashLabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

// Records what the links ask the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt looks the handler up by its name when a link opens, so "Open" has to stay a slot taking a
    // QUrl.
    OpenedUrls() {
        for (const char* scheme : {"https", "http", "mailto"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
        }
    }
    // The handlers are registered for the whole process, so they are given back here and later
    // tests find the desktop's own again.
    ~OpenedUrls() override {
        for (const char* scheme : {"https", "http", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> Urls;

public slots:
    void Open(const QUrl& url) { Urls.append(url); }
};

TEST(AboutWindow, SplashShowsTheStartupTextAndNoLinks) {
    TAboutWindow splash;
    splash.SetSplashMode(true);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("AboutWindow"));
    EXPECT_EQ(splash.size(), QSize(300, 300));
    EXPECT_EQ(splash.Label1().text(), QStringLiteral("Version 1.0"));
    EXPECT_TRUE(splash.LabelSplash().isVisible());
    EXPECT_EQ(splash.LabelSplash().text(), QStringLiteral("initializing environment..."));
    // The casts give the list a single element type, which the loop needs whatever class a label
    // has. Children of an unshown window are invisible anyway, so these checks mean something only
    // after the wait above.
    for (QWidget* hidden :
         {static_cast<QWidget*>(&splash.LblInternet()), static_cast<QWidget*>(&splash.LblEmail()),
          static_cast<QWidget*>(&splash.LabelURLWeb()),
          static_cast<QWidget*>(&splash.LabelURLMail())}) {
        EXPECT_FALSE(hidden->isVisible());
    }
}

TEST(AboutWindow, AboutBoxShowsBothLinksAndNotTheStartupText) {
    TAboutWindow about;
    about.SetSplashMode(false);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_FALSE(about.LabelSplash().isVisible());
    EXPECT_EQ(about.LblInternet().text(), QStringLiteral("Internet"));
    EXPECT_EQ(about.LblEmail().text(), QStringLiteral("E-Mail"));
    EXPECT_TRUE(about.LabelURLWeb().isVisible());
    EXPECT_EQ(about.LabelURLWeb().text(), TAboutWindow::WebAddress());
    EXPECT_EQ(about.LabelURLMail().text(), TAboutWindow::MailAddress());
    EXPECT_EQ(about.LabelURLWeb().geometry(), QRect(110, 220, 133, 14));
}

TEST(AboutWindow, LinksOpenTheWebAddressAndAMailtoWithoutABlank) {
    // Registered before the window exists, so that both clicks are caught.
    OpenedUrls opened;
    TAboutWindow about;
    about.SetSplashMode(false);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(&about.LabelURLWeb(), Qt::LeftButton);
    QTest::mouseClick(&about.LabelURLMail(), Qt::LeftButton);
    // Asserted rather than expected, because the entries are indexed below.
    ASSERT_EQ(opened.Urls.size(), 2);
    EXPECT_EQ(opened.Urls[0], QUrl(TAboutWindow::WebAddress()));
    EXPECT_EQ(opened.Urls[1].toString(), QStringLiteral("mailto:") + TAboutWindow::MailAddress());
    // A blank after "mailto:" would turn up at the start of the path.
    EXPECT_EQ(opened.Urls[1].path(), TAboutWindow::MailAddress());
    // A click on a link leaves the box open, unlike one on the artwork.
    EXPECT_TRUE(about.isVisible());
}

TEST(AboutWindow, IsAnEllipseThatAClickOnTheArtworkCloses) {
    TAboutWindow about;
    about.SetSplashMode(false);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // In a circle of radius 150 about (150, 150), the point (150, 2) lies 148 from the centre and
    // is inside, while (5, 5) and (295, 295) lie about 205 away and are cut off.
    EXPECT_TRUE(about.mask().contains(QPoint(150, 150)));
    EXPECT_TRUE(about.mask().contains(QPoint(150, 2)));
    EXPECT_FALSE(about.mask().contains(QPoint(5, 5)));
    EXPECT_FALSE(about.mask().contains(QPoint(295, 295)));
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_FALSE(about.isVisible());
}

// At the editor's zoom the box, its ellipse, its texts and its artwork grow alike; the artwork
// is painted for the size, so its picture has the window's own pixels.
TEST(AboutWindow, GrowsWithTheZoomArtworkTextsAndEllipse) {
    for (const qreal zoom : {0.75, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(zoom);
        TAboutWindow about(nullptr, zoom);
        about.SetSplashMode(false);
        // Positions and lengths are rounded one by one: at 0.75 the side is 225 and the version
        // label's 28, 196, 245, 13 become 21, 147, 184, 10.
        const int side = qRound(300 * zoom);
        EXPECT_EQ(about.size(), QSize(side, side));
        EXPECT_EQ(about.Label1().geometry(), QRect(qRound(28 * zoom), qRound(196 * zoom),
                                                   qRound(245 * zoom), qRound(13 * zoom)));
        EXPECT_EQ(about.Label1().font().pixelSize(), qRound(13 * zoom));
        EXPECT_EQ(about.LabelURLWeb().font().pixelSize(), qRound(11 * zoom));
        EXPECT_FALSE(about.mask().contains(QPoint(side - 5, side - 5)));
        EXPECT_TRUE(about.mask().contains(QPoint(side / 2, side - 3)));
        // The artwork has to be the first label among the children; value(0) gives null when there
        // is none.
        const auto* artwork = about.findChildren<QLabel*>().value(0);
        ASSERT_NE(artwork, nullptr);
        const QPixmap picture = artwork->pixmap();
        // Dividing by the pixel ratio compares in window units, so a picture painted for a dense
        // screen passes too.
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(side, side));
    }
}

} // namespace
} // namespace sonvirelle

#include "AboutWindowTest.moc"
