#pragma once

#include "EditorArea.h"
#include "PerformanceRecord.h"

#include <QString>
#include <QStringList>

#include <random>
#include <utility>

namespace sonvirelle {

class TMainWindow;
class TPerfBank;
class TVurxBtn;
class TVurxPoti;

// The edit layer's controls (oscillator, pitch EG, LFO, filter and amplifier EG), the layer
// buttons with their operations (select, all layers, initialise, copy, paste, randomize) and the
// mod-wheel and foot-controller knobs beside them.
class LayerArea : public EditorArea {
public:
    explicit LayerArea(TMainWindow& window);

    void Wire() override;
    void ShowLayerControls() override;
    // The mod-wheel and foot-controller knobs: the common values this area shows.
    void ShowPerformance() override;

    // The bank select pair of catalogue entry index: msb from the key's first three characters,
    // lsb from characters five to seven; a part that is no number, and every later one, stays 0.
    static std::pair<int, int> VoiceBankCode(const QStringList& keys, int index);
    // The same sequence of draws on every call, for tests; the clock otherwise.
    void FixRandomSeed(unsigned seed) { FixedSeed = seed; }

private:
    TPerfBank& Bank();
    int RandomRange(int low, int high);
    bool NoteView();

    void BtnOscBankMouseUp();
    void BtnOscPatchMouseUp();
    void BtnOscPolyMouseUp(TVurxBtn& sender);
    void BtnOscNoteMouseUp();
    void BtnOscVelocityMouseUp();
    void ShowDualUseKnobs(bool noteView);
    void PotiOscNoteLowChange(TVurxPoti& sender);
    void PotiOscNoteHighChange(TVurxPoti& sender);
    void KeepNoteLimitsInOrder(bool lowMoved);

    void BtnLayer1EditMouseUp(TVurxBtn& sender);
    void BtnLayerAllEditMouseUp();
    void BtnLayerInitMouseUp();
    void BtnLayerCopyMouseUp();
    void BtnLayerPasteMouseUp();
    void BtnLayerRndMouseUp();
    int DrawNamedVoice(const QStringList& patches);

    TMainWindow& Window;
    LayerBlock LayerBuffer{};
    std::mt19937 Random;
    unsigned FixedSeed = 0;
};

} // namespace sonvirelle
