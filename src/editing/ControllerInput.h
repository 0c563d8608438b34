#pragma once

// The controller keyboard: a MIDI input of its own (ControllerInDevice) whose playing reaches the
// instrument through the editor, and whose knobs and buttons turn the parameters and run the
// actions the musician mapped to them.
//
// Notes, pitch bend, modulation, sustain, aftertouch and program change go to the instrument on
// its channel through the instrument's port, between the editor's own messages: the port hands
// every SysEx frame to the MIDI system as one message, so nothing played lands inside a frame of
// a transfer. A mapped move sets the parameter through the bank of the performance being edited
// with its own sending off and leaves the sending to the wire pacer, so a fast sweep never asks
// more of the cable than it carries and its last value always arrives; the model announces the
// change, so the controls and the history follow as for any other write. A gesture is one step
// of the history: it begins with the first move of a controller and ends after half a second
// without one.

#include "ControllerMap.h"
#include "ControllerMappingsFile.h"
#include "MidiBackend.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sonvirelle {

class EditSteps;
class EditorModel;
class InstrumentLink;
class TVurxMidiPort;
class WirePacer;
struct Preferences;

class ControllerInput : public QObject {
    Q_OBJECT
public:
    // The channel the instrument plays on, as the on-screen keyboard sends.
    static constexpr int InstrumentChannel = 1;
    // A controller resting this long ends its gesture's step of the history.
    static constexpr int GestureEndMs = 500;

    // backends: where the controller's devices come from (the instrument port's, lent).
    ControllerInput(EditorModel& model, InstrumentLink& link, EditSteps& steps, WirePacer& pacer,
                    Preferences& settings, std::vector<std::unique_ptr<MidiBackend>> backends,
                    const QString& mappingsPath, QObject* parent = nullptr);
    ~ControllerInput() override;

    // The devices a controller can be; listed anew at each call.
    QStringList Devices();
    QString Device() const;
    // Opens the named device (none when empty) and keeps the choice in the preferences; notes
    // still sounding from the one before are let go.
    void SetDevice(const QString& name);
    bool DeviceOpen() const;
    TVurxMidiPort& Port() { return *ControllerPort; }

    const ControllerMap& Map() const { return Mappings; }
    // The message the mappings file gave at start (damaged, set aside), once; else empty.
    QString TakeProblem() { return std::exchange(Problem, QString()); }
    // Removes a mapping (its position in Map().Mappings()), or a target's; saves the file.
    void Remove(std::size_t position);
    bool Forget(const ControllerTarget& target);
    // Changes a mapping's mode; saves the file.
    void SetMode(std::size_t position, ControllerMode mode);

    // The next controller moved or button pressed is mapped to target; `what` names it on the
    // display.
    void Learn(const ControllerTarget& target, const QString& what);
    void CancelLearning();
    bool Learning() const { return Awaited.has_value(); }

    // One message from the controller, as it arrives.
    void Take(std::span<const std::uint8_t> message);

    // How a target reads on the display and on the mapping page ("FilterCutoff layer 2").
    static QString TargetText(const ControllerTarget& target);
    static QString SourceText(const ControllerSource& source);

signals:
    void Status(const QString& line1, const QString& line2);
    // A mapped controller set a parameter of the performance being edited.
    void ParameterMoved(const sonvirelle::ParameterTarget& target);
    // A button or foot switch mapped to an action was pressed.
    void Action(sonvirelle::ControllerAction action);
    // The mappings changed (learned, forgotten, removed, a mode changed).
    void MappingsChanged();
    void LearningChanged(bool learning);

private:
    void PassThrough(std::span<const std::uint8_t> message);
    void Move(const ParameterMove& move);
    void LetNotesGo();
    void DeviceChange(bool present);
    void Save();

    EditorModel& Model;
    InstrumentLink& Link;
    EditSteps& Steps;
    WirePacer& Pacer;
    Preferences& Settings;
    std::unique_ptr<TVurxMidiPort> ControllerPort;
    ControllerMappingsFile File;
    ControllerMap Mappings;
    QString Problem;
    struct Pending {
        ControllerTarget Target;
        QString What;
    };
    std::optional<Pending> Awaited; // what the next controller moved is learned for
    // The gesture under way: its target, and the time of its last move.
    std::optional<ParameterTarget> GestureTarget;
    QElapsedTimer SinceLastMove;
};

} // namespace sonvirelle
