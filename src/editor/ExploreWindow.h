#pragma once

#include "ExploreSession.h"
#include "LibraryStore.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace sonvirelle {

class CandidateTile;
class MorphPad;

// The Explore window (Ctrl+E), in the look of the other tool windows, with a tab for each way of
// exploring: Randomize (amount, seed, the sections and parameters kept as they are), Morph (A and
// B with a slider; four corners on a pad) and Climb (a grid of candidates played by a click or
// their key, favourites, the next round, back, and keeping one). It only shows the session and
// hands it the musician's moves.
class ExploreWindow : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Randomize, Morph, Climb };
    enum class TestSound { Silent, Note, Chord };

    explicit ExploreWindow(ExploreSession& session, QWidget* parent = nullptr);

    // A candidate was played: the owner lets the test note or chord sound.
    std::function<void(TestSound sound)> OnPlayed;
    // Choosers, dialogs unless replaced (tests answer in place); none when cancelled.
    std::function<QString()> ChooseFile;
    // A bank file's slot (0..127).
    std::function<std::optional<int>(const QString& fileName)> ChooseFileSlot;
    std::function<std::optional<LibraryEntry>()> ChooseLibraryEntry;
    // Bank 1 or 2 and a slot.
    std::function<std::optional<std::pair<int, int>>()> ChooseSlot;
    std::function<void(const QString& text)> ShowMessage;

    void ShowMode(Mode mode);
    Mode CurrentMode() const;
    // The session changed: the controls show it again.
    void Refresh();

    // Corner 0..3: the choices of its chooser (none, the edit, every slot, a file, the library).
    QComboBox& CornerChooser(int corner) { return *Corners[static_cast<std::size_t>(corner)]; }
    QSlider& AmountSlider() { return *Amount; }
    QSpinBox& SeedField() { return *Seed; }
    QToolButton& RandomizeKey() { return *RandomizeButton; }
    QTableWidget& LockList() { return *Locks; }
    QSlider& PairSlider() { return *Pair; }
    MorphPad& Pad() { return *PadView; }
    CandidateTile& Tile(int index) { return *Tiles[static_cast<std::size_t>(index)]; }
    QToolButton& Key(const QString& objectName);
    QLabel& MessageLine() { return *Message; }

    // The chooser's rows before and after the slots.
    static constexpr int ChoiceNone = 0;
    static constexpr int ChoiceEdit = 1;
    static constexpr int ChoiceFirstSlot = 2;
    static constexpr int ChoiceFile = ChoiceFirstSlot + 2 * BankSize;
    static constexpr int ChoiceLibrary = ChoiceFile + 1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A drag the window loses with it ends there, as one step.
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildRandomize();
    QWidget* BuildMorph();
    QWidget* BuildClimb();
    QToolButton* AddKey(QWidget& row, const QString& objectName, const QString& caption,
                        const QString& tip, const std::function<void()>& action);
    void FitAmountShown();
    void FillLocks();
    void LocksEdited();
    void FillCornerChoosers();
    void CornerChosen(int corner, int choice);
    void ShowCorners();
    void PlayCandidate(int index);
    void KeepToSlot();
    void Say(const QString& text);

    ExploreSession& Session;
    QTabWidget* Tabs = nullptr;
    QLabel* Message = nullptr;

    QSlider* Amount = nullptr;
    QLabel* AmountShown = nullptr;
    QSpinBox* Seed = nullptr;
    QToolButton* RandomizeButton = nullptr;
    QTableWidget* Locks = nullptr;
    bool FillingLocks = false;

    std::array<QComboBox*, ExploreSession::CornerCount> Corners{};
    std::array<QLabel*, ExploreSession::CornerCount> CornerTitles{};
    std::array<int, ExploreSession::CornerCount> CornerChoice{};
    QSlider* Pair = nullptr;
    MorphPad* PadView = nullptr;

    QLabel* RoundShown = nullptr;
    QComboBox* Test = nullptr;
    std::vector<CandidateTile*> Tiles;
};

} // namespace sonvirelle
