#pragma once

#include "Controls.h"
#include "Skin.h"
#include "SkinHolders.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace sonvirelle {

// Every skinned control in its states on one faceplate, wired so that the mouse works: knobs,
// faders and switches write their labels, buttons switch their LEDs and groups, the TYPE button
// opens the popup list, the keyboard plays into the status display.
class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Caption {
        QPoint centre;
        QString text;
    };
    struct Section {
        QRect frame;
        QString title;
    };

    // Hands every control the skin's pictures for the window's current device pixel ratio.
    void LoadPictures();
    void AddKnobs();
    void AddSliders();
    void AddDisplays();
    void AddToggleButtons();
    void AddPushButtons();
    void AddKeyboard();
    void AddCaptionStrips();
    TVurxPoti* AddKnob(QPoint place, const QString& caption);
    TVurxLabel* AddValueLabel(QPoint centreTop, int width);
    TVurxLed* AddLed(QPoint place, bool red);
    void ShowStatus(const QString& line1, const QString& line2);
    void PickArpeggioType(TVurxBtn& sender);

    Skin Artwork;
    SkinHolders Holders;
    TVurxPopup Popup;

    TVurxLCD* Status = nullptr;
    TVurxLCD* Arpeggio = nullptr;
    TVurxImg* VariationCaptions = nullptr;
    TVurxImg* OscillatorCaptions = nullptr;
    std::vector<std::pair<TVurxLed*, LampColor>> Leds;
    TVurxKeybd* Keyboard = nullptr;
    std::vector<Caption> Captions;
    std::vector<Section> Sections;
    std::vector<QRect> Tracks;
    int ArpeggioType = 1;
    bool FollowsScreen = false;
};

} // namespace sonvirelle
