#pragma once

// How a standard dialog looks when a window of the program opens it: the dialog is caught while
// it runs modally, its texts are measured as they are drawn, and it is closed.

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace sonvirelle::testing {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them: 4.5
// is the least for body text, 21 black on white.
inline double Luminance(QColor colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

inline double Contrast(QColor a, QColor b) {
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The contrast of a label's text against its ground as the dialog draws them: the ground is the
// commonest colour of the label's place, the ink the colour that stands out most from it.
inline double DrawnTextContrast(QWidget& dialog, const QLabel& label) {
    const QImage picture =
        dialog.grab(QRect(label.mapTo(&dialog, QPoint(0, 0)), label.size())).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    if (counts.empty()) {
        return 1.0;
    }
    const QColor ground =
        std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->first;
    double best = 1.0;
    for (const auto& [pixel, count] : counts) {
        best = std::max(best, Contrast(ground, QColor(pixel)));
    }
    return best;
}

// True when a style sheet reaches the widget: Qt then draws it through its style-sheet style.
inline bool StyledBySheet(const QWidget& widget) {
    return widget.style()->inherits("QStyleSheetStyle");
}

// Every text of the dialog stands out from its ground as body text must, and no style sheet of
// the window that opened it reaches any of its parts.
inline void ExpectDesktopLook(QDialog& dialog) {
    int measured = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_GE(DrawnTextContrast(dialog, *label), 4.5) << label->text().toStdString();
            ++measured;
        }
    }
    EXPECT_GT(measured, 0) << "a dialog with no text to read";
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        EXPECT_FALSE(StyledBySheet(*widget))
            << widget->metaObject()->className() << " " << widget->objectName().toStdString()
            << " takes a style sheet";
    }
}

// Runs open, which shows a modal dialog; inspect gets the dialog while it is up, then it is
// rejected. With SONVIRELLE_SHOTS set, the dialog is kept there as name.png to look at.
inline void InspectModalDialog(const std::function<void()>& open,
                               const std::function<void(QDialog&)>& inspect, const char* name) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        poll.stop();
        seen = true;
        const QString shots = qEnvironmentVariable("SONVIRELLE_SHOTS");
        if (!shots.isEmpty()) {
            dialog->grab().save(shots + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
        }
        inspect(*dialog);
        dialog->reject();
    });
    poll.start();
    open();
    if (!seen) {
        ADD_FAILURE() << name << ": no dialog was shown";
    }
}

} // namespace sonvirelle::testing
