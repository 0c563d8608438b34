#pragma once

// What the page areas and the editor's helpers may ask of the window, without the window: the
// status display and its results, the popup lists, showing the performance being edited on the
// controls, input on or off, commands and the page menu.

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace sonvirelle {

class EditorArea;
class PageContextMenu;
struct AreaContext;

class EditorView {
public:
    virtual ~EditorView() = default;

    // What the areas work with; complete once the window is.
    virtual AreaContext& Context() = 0;
    // Adds a page area and wires its handlers.
    virtual void AddArea(std::unique_ptr<EditorArea> area) = 0;
    // A command beyond the faceplate: a shortcut of the window and an item of the page menu.
    virtual void AddCommand(const QString& text, const QKeySequence& keys,
                            const std::function<void()>& action) = 0;
    virtual PageContextMenu& ContextMenu() = 0;

    virtual void ShowStatus(const QString& line1, const QString& line2) = 0;
    // Writes line 1 or 2 of the performance display, or while a status shows, the line it gives
    // back when it ends.
    virtual void SetPerformanceLine(int line, const QString& text) = 0;
    virtual int PopupChoice(const QStringList& items, int current, int maxLines) = 0;

    // Makes slot index of the active bank the one being edited and sends it; the Show calls
    // then put it on the controls, sending nothing.
    virtual void SelectPerformance(int index) = 0;
    virtual void ShowPerformance() = 0;
    virtual void ShowLayerControls() = 0;
    virtual void ShowMixControls() = 0;
    // Re-reads the edit layer's caches after its block was replaced and shows it.
    virtual void ReloadActLayer() = 0;
    // The performance being edited changed under the controls: every layer's caches re-read and
    // shown, keeping the edit layer and sending nothing.
    virtual void ReshowPerformance() = 0;

    // Receives user bank 1 or 2, or some of its slots, into the active bank.
    virtual void StartUserBankReceive(int userBank, std::vector<int> slotNumbers) = 0;
    virtual bool ReceivingUserBank() const = 0;

    // Whether the window takes input: off while a transfer runs.
    virtual bool InputEnabled() const = 0;
    virtual void SetInputEnabled(bool enabled) = 0;
    virtual bool Created() const = 0;
    // The window, for the tool windows and dialogs that belong to it, and the widgets on it.
    virtual QWidget& Widget() = 0;
};

} // namespace sonvirelle
