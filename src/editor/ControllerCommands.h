#pragma once

// The controller keyboard in the window: "Learn controller" and "Forget controller" in the menu
// of a control, Escape to stop learning, the status display saying what is awaited and what was
// learned, the controls following what a mapped knob turns, the actions of buttons and foot
// switches (next and previous performance, compare, undo), the message of a damaged mappings
// file, and the mapping window (the page menu's "Controller mappings...").

#include "ControllerInput.h"
#include "ControllerMappingsWindow.h"
#include "WirePacer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

#include <memory>
#include <optional>

class QWidget;

namespace sonvirelle {

struct AreaContext;

class ControllerCommands : public QObject {
    Q_OBJECT
public:
    // The controls show a knob's turns at most this often.
    static constexpr int ReshowIntervalMs = 16;

    ControllerCommands(AreaContext& editor, const QString& mappingsPath);
    ~ControllerCommands() override;

    ControllerInput& Input() { return *Controller; }
    WirePacer& Pacer();

    // What a control of the page edits now (its layer follows the edit layer), or nothing.
    std::optional<ParameterTarget> TargetOf(const QWidget& control) const;
    // The page control a widget is or belongs to, or nothing.
    QWidget* ControlAt(QWidget* widget) const;

    void ShowMappings();
    ControllerMappingsWindow* MappingsWindow() { return Window; }

    // What a button or foot switch mapped to an action does.
    void Run(ControllerAction action);
    // Takes next (1) or previous (-1) before the bank does, when it can (the stage view shown).
    std::function<bool(int step)> StageStep;

protected:
    // Escape, wherever the keyboard is, while a controller is awaited.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddMenuItems();
    void SelectNeighbour(int step);

    AreaContext& Editor;
    std::unique_ptr<ControllerInput> Controller;
    QTimer Reshow;
    QPointer<ControllerMappingsWindow> Window;
};

} // namespace sonvirelle
