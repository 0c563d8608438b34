/*
 * Checks the about window in both its modes, splash screen and about box, by building one per test
 * and reading its labels, mask and visibility. The mode is set before show(), and the tests that
 * look at visibility or click wait until the window is exposed. Link clicks go to a recorder that
 * takes over the desktop's URL handlers, so no browser or mail program starts. The zoom test
 * compares geometry with the 300 pixel layout multiplied by the zoom.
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
    // Qt looks the handler up by slot name at run time, so "Open" must match the slot below, which
    // must keep its QUrl parameter.
    OpenedUrls() {
        for (const char* scheme : {"https", "http", "mailto"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
        }
    }
    // Handlers are registered for the whole process; left in place, a link opened by a later test
    // would be sent to a destroyed object.
    ~OpenedUrls() override {
        for (const char* scheme : {"https", "http", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> Urls;

public slots:
    void Open(const QUrl& url) { Urls.append(url); }
};

// Addresses wider than the old fixed link boxes (never opened: the tests catch the URLs).
const AboutLinks SomeLinks{QStringLiteral("https://sonvirelle.net/"),
                           QStringLiteral("mail@sonvirelle.net")};

TEST(AboutWindow, SplashShowsTheStartupTextAndNoLinks) {
    TAboutWindow splash(nullptr, 1.0, SomeLinks);
    splash.SetSplashMode(true);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("About Sonvirelle"));
    EXPECT_EQ(splash.size(), QSize(300, 300));
    EXPECT_EQ(splash.Label1().text(), QStringLiteral("Version " SONVIRELLE_VERSION));
    EXPECT_TRUE(splash.LabelSplash().isVisible());
    EXPECT_EQ(splash.LabelSplash().text(), QStringLiteral("initializing environment..."));
    for (QWidget* hidden :
         {static_cast<QWidget*>(&splash.LblInternet()), static_cast<QWidget*>(&splash.LblEmail()),
          static_cast<QWidget*>(&splash.LabelURLWeb()),
          static_cast<QWidget*>(&splash.LabelURLMail())}) {
        EXPECT_FALSE(hidden->isVisible());
    }
}

TEST(AboutWindow, AboutBoxShowsBothLinksWholeAndNotTheStartupText) {
    TAboutWindow about(nullptr, 1.0, SomeLinks);
    about.SetSplashMode(false);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_FALSE(about.LabelSplash().isVisible());
    EXPECT_EQ(about.LblInternet().text(), QStringLiteral("Internet"));
    EXPECT_EQ(about.LblEmail().text(), QStringLiteral("E-Mail"));
    for (const auto& [link, address] : {std::pair(&about.LabelURLWeb(), SomeLinks.Web),
                                        std::pair(&about.LabelURLMail(), SomeLinks.Mail)}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_TRUE(link->isVisible());
        EXPECT_EQ(link->text(), address);
        EXPECT_EQ(link->x(), 110);
        EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance(address)) << "not cut";
        // geometry() counts from the parent's corner and the mask from the window's, so the two
        // compare directly for a label placed in the window itself. bottomRight() is the last
        // pixel inside the label.
        EXPECT_TRUE(about.mask().contains(link->geometry().bottomRight())) << "inside the ellipse";
    }
}

TEST(AboutWindow, AnAddressTheBuildDoesNotKnowHasNoRow) {
    TAboutWindow about(nullptr, 1.0, {QString(), SomeLinks.Mail});
    about.SetSplashMode(false);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_FALSE(about.LblInternet().isVisible());
    EXPECT_FALSE(about.LabelURLWeb().isVisible());
    EXPECT_TRUE(about.LabelURLMail().isVisible());
}

TEST(AboutWindow, AddressesKeptForExamplesAreNoLinks) {
    const std::pair<const char*, bool> cases[] = {{"https://www.example.org/sonvirelle", true},
                                                  {"sonvirelle@example.org", true},
                                                  {"https://example.com", true},
                                                  {"someone@mail.example", true},
                                                  {"https://sonvirelle.invalid/", true},
                                                  {"https://sonvirelle-editor.org", false},
                                                  {"dev@sonvirelle-editor.org", false},
                                                  {"https://example.org.evil.net", false}};
    for (const auto& [address, placeholder] : cases) {
        EXPECT_EQ(AboutLinks::IsPlaceholder(QString::fromLatin1(address)), placeholder) << address;
    }
}

TEST(AboutWindow, LinksOpenTheWebAddressAndAMailtoWithoutABlank) {
    // Declared before the window, so the window is destroyed first and the handlers outlast its
    // links.
    OpenedUrls opened;
    TAboutWindow about(nullptr, 1.0, SomeLinks);
    about.SetSplashMode(false);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(&about.LabelURLWeb(), Qt::LeftButton);
    QTest::mouseClick(&about.LabelURLMail(), Qt::LeftButton);
    ASSERT_EQ(opened.Urls.size(), 2);
    EXPECT_EQ(opened.Urls[0], QUrl(SomeLinks.Web));
    EXPECT_EQ(opened.Urls[1].toString(), QStringLiteral("mailto:") + SomeLinks.Mail);
    // path() is what follows "mailto:", so a blank after the colon would show up here.
    EXPECT_EQ(opened.Urls[1].path(), SomeLinks.Mail);
    EXPECT_TRUE(about.isVisible());
}

TEST(AboutWindow, IsAnEllipseThatAClickOnTheArtworkCloses) {
    TAboutWindow about;
    about.SetSplashMode(false);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_TRUE(about.mask().contains(QPoint(150, 150)));
    EXPECT_TRUE(about.mask().contains(QPoint(150, 2)));
    // The point lies 145 pixels from the centre both across and down, about 205 in a straight
    // line, well beyond the radius of 150.
    EXPECT_FALSE(about.mask().contains(QPoint(5, 5)));
    EXPECT_FALSE(about.mask().contains(QPoint(295, 295)));
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_FALSE(about.isVisible());
}

// At the editor's zoom the box, its ellipse, its texts and its artwork grow alike; the artwork
// is painted for the size, so its picture has the window's own pixels.
TEST(AboutWindow, GrowsWithTheZoomArtworkTextsAndEllipse) {
    // Each edge is rounded on its own. At 0.75 the side is 225 and the label's rectangle is 21,
    // 147, 184, 10, because 183.75 and 9.75 round up; the link font's 8.25 rounds down to 8.
    for (const qreal zoom : {0.75, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(zoom);
        TAboutWindow about(nullptr, zoom, SomeLinks);
        about.SetSplashMode(false);
        const int side = qRound(300 * zoom);
        EXPECT_EQ(about.size(), QSize(side, side));
        EXPECT_EQ(about.Label1().geometry(), QRect(qRound(28 * zoom), qRound(196 * zoom),
                                                   qRound(245 * zoom), qRound(13 * zoom)));
        EXPECT_EQ(about.Label1().font().pixelSize(), qRound(13 * zoom));
        EXPECT_EQ(about.LabelURLWeb().font().pixelSize(), qRound(11 * zoom));
        EXPECT_FALSE(about.mask().contains(QPoint(side - 5, side - 5)));
        EXPECT_TRUE(about.mask().contains(QPoint(side / 2, side - 3)));
        // Relies on the artwork being the first QLabel found among the window's children. value(0)
        // yields null for an empty list, which the next line catches.
        const auto* artwork = about.findChildren<QLabel*>().value(0);
        ASSERT_NE(artwork, nullptr);
        const QPixmap picture = artwork->pixmap();
        // A pixmap's size is in device pixels. On a screen with ratio 2 and at zoom 1.5 it must be
        // 900 wide to cover the window's 450.
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(side, side));
    }
}

} // namespace
} // namespace sonvirelle

#include "AboutWindowTest.moc"
