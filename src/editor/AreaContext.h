#pragma once

// Everything a page area and the editor's helpers work with, handed to them instead of the
// window: the model and the instrument link below, the prompts, the controls and the window's
// view services.

#include "BankLists.h"
#include "Controls.h"
#include "EditHistory.h"
#include "EditorLibrary.h"
#include "EditorModel.h"
#include "EditorPrompts.h"
#include "EditorView.h"
#include "InstrumentLink.h"
#include "PageContextMenu.h"
#include "PageControls.h"
#include "Preferences.h"
#include "UserBankTransfers.h"

namespace sonvirelle {

class OnScreenKeyboard;
class WirePacer;

struct AreaContext {
    EditorModel& Model;
    InstrumentLink& Link;
    EditorPrompts& Prompts;
    PageControls& Controls;
    BankListViews& Lists;
    Preferences& Prefs;
    EditorView& View;
    // Made after the context, by the window.
    EditHistory* HistoryItem = nullptr;
    UserBankTransfers* TransfersItem = nullptr;
    EditorLibrary* LibraryItem = nullptr;
    WirePacer* PacerItem = nullptr;
    OnScreenKeyboard* KeyboardItem = nullptr;

    EditHistory& Steps() const { return *HistoryItem; }
    UserBankTransfers& Transfers() const { return *TransfersItem; }
    EditorLibrary& Library() const { return *LibraryItem; }
    WirePacer& Pacer() const { return *PacerItem; }
    OnScreenKeyboard& Keyboard() const { return *KeyboardItem; }
};

} // namespace sonvirelle
