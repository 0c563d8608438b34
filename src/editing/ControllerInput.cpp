/*
 * Turns the messages of a separate MIDI input into parameter edits, editor actions or new
 * mappings, and plays the rest through to the instrument. Take decides for each message: a pending
 * Learn gets it first, otherwise the mappings do, and what neither uses goes to PassThrough if it
 * is Playable. Move writes into the active performance and gathers a run of moves into one step.
 * Changes made to the mappings after loading end in Save, which also tells the listeners.
 */
#include "ControllerInput.h"

#include "EditSteps.h"
#include "EditorModel.h"
#include "InstrumentLink.h"
#include "Preferences.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "WirePacer.h"

namespace sonvirelle {

namespace {

// The upper four bits of a status byte, as message[0] >> 4 yields them and SendShortMsg takes
// them: 0x93 is a NoteOn.
constexpr int NoteOff = 0x8;
constexpr int NoteOn = 0x9;
constexpr int PolyPressure = 0xA;
constexpr int ControlChange = 0xB;
constexpr int ProgramChange = 0xC;
constexpr int ChannelPressure = 0xD;
constexpr int PitchBend = 0xE;
constexpr int ModulationCc = 1;
constexpr int SustainCc = 64;
constexpr int AllNotesOffCc = 123;

// What a player's hands make that the instrument should hear; control changes only those two.
bool Playable(std::span<const std::uint8_t> message) {
    // Only channel messages, 0x80 to 0xEF, get past this; stray data bytes and system messages do
    // not.
    if (message.empty() || message[0] < 0x80 || message[0] >= 0xF0) {
        return false;
    }
    switch (message[0] >> 4) {
    case NoteOff:
    case NoteOn:
    case PolyPressure:
    case ProgramChange:
    case ChannelPressure:
    case PitchBend:
        return true;
    case ControlChange:
        // The size is tested before the controller number is read, since a cut-off message may
        // hold the status byte alone.
        return message.size() >= 2 && (message[1] == ModulationCc || message[1] == SustainCc);
    default:
        return false;
    }
}

} // namespace

ControllerInput::ControllerInput(EditorModel& model, InstrumentLink& link, EditSteps& steps,
                                 WirePacer& pacer, Preferences& settings,
                                 std::vector<std::unique_ptr<MidiBackend>> backends,
                                 const QString& mappingsPath, QObject* parent)
    : QObject(parent), Model(model), Link(link), Steps(steps), Pacer(pacer), Settings(settings),
      ControllerPort(std::make_unique<TVurxMidiPort>(std::move(backends))), File(mappingsPath) {
    TVurxMidiPort& port = *ControllerPort;
    port.SetMidiTrayIcon(false); // the instrument's port shows the activity
    port.OwnPortsFor = "controller";
    port.AwaitAbsentInput = true;
    port.OnWireMessage = [this](MidiDirection direction, std::span<const std::uint8_t> message) {
        if (direction == MidiDirection::In) {
            Take(message);
        }
    };
    // A keyboard's own SysEx (an identity reply, a dump) is no business of the editor's.
    port.OnMidiReceive = [](TVurxMidiPort& sender, const TMidiMsg& message) {
        if (message.Kind == static_cast<std::uint8_t>(TMidiInFType::ftSysEx)) {
            sender.ReleaseSysEx({});
        }
    };
    // Only the input matters here, because SetMidiDevices is always given an empty output name.
    port.OnDeviceChange = [this](TVurxMidiPort&, bool input, bool present) {
        if (input) {
            DeviceChange(present);
        }
    };
    // The mappings and the handlers above are in place before the device is selected below, so the
    // first message already meets them.
    ControllerMappingsFile::Loaded loaded = File.Load();
    Problem = loaded.Problem;
    for (const ControllerMapping& mapping : loaded.Mappings) {
        Mappings.Add(mapping);
    }
    // Selecting a performance changes the values behind the controllers without moving them, so
    // the mappings are told each time. With this object as context, the connection ends when it is
    // destroyed.
    connect(&Model, &EditorModel::PerformanceSelected, this, [this] { Mappings.ArmTakeover(); });
    if (!Settings.ControllerInDevice.isEmpty()) {
        port.EnumerateDevices();
        port.SetMidiDevices(Settings.ControllerInDevice, QString());
    }
}

// This still sends through Link, so the InstrumentLink must outlive this object.
ControllerInput::~ControllerInput() {
    LetNotesGo();
}

QStringList ControllerInput::Devices() {
    ControllerPort->EnumerateDevices();
    return ControllerPort->InDevices();
}

QString ControllerInput::Device() const {
    return ControllerPort->MidiInDevice();
}

bool ControllerInput::DeviceOpen() const {
    return ControllerPort->InputOpen();
}

void ControllerInput::SetDevice(const QString& name) {
    // Keys held on the old device can no longer deliver their note-offs once the port has
    // switched, so their notes are ended first.
    LetNotesGo();
    ControllerPort->EnumerateDevices();
    ControllerPort->SetMidiDevices(name, QString());
    // The name is stored without asking whether the device opened; DeviceOpen tells that
    // separately.
    Settings.ControllerInDevice = name;
}

void ControllerInput::DeviceChange(bool present) {
    if (!present) {
        LetNotesGo();
    }
    emit Status(present ? QStringLiteral("Controller back") : QStringLiteral("Controller gone"),
                Device());
}

// All notes off and the sustain pedal up: nothing keeps sounding that the keys no longer hold.
void ControllerInput::LetNotesGo() {
    TVurxMidiPort& port = Link.Port();
    port.SendShortMsg(ControlChange, InstrumentChannel, SustainCc, 0);
    port.SendShortMsg(ControlChange, InstrumentChannel, AllNotesOffCc, 0);
}

void ControllerInput::Take(std::span<const std::uint8_t> message) {
    if (Awaited) {
        // A message that Hear does not accept leaves the learning pending and falls through to
        // Playable, so the keyboard can still be played meanwhile. Existing mappings do not act
        // during that time.
        if (const auto source = Mappings.Hear(message)) {
            // Awaited is emptied before anything is emitted, so a slot that calls Learn again
            // keeps its new request.
            const Pending learned = *std::exchange(Awaited, std::nullopt);
            Mappings.Add({*source, ControllerMode::Absolute, learned.Target});
            Save();
            emit LearningChanged(false);
            emit Status(QStringLiteral("Learned ") + SourceText(*source), learned.What);
            return;
        }
    } else {
        const EditorState& state = Model.State();
        PerformanceRecord edited{};
        // The mappings judge the message against a fresh copy of the slot being edited, so edits
        // made elsewhere in the editor are taken into account.
        state.BankEntry(state.ActBank).Bank->CopyOut(state.ActPerf, edited);
        const ControllerOutcome outcome = Mappings.Take(message, edited);
        if (const auto* move = std::get_if<ParameterMove>(&outcome)) {
            Move(*move);
            return;
        }
        if (const auto* action = std::get_if<ControllerAction>(&outcome)) {
            emit Action(*action);
            return;
        }
        // A monostate outcome means that no mapping claimed the message, and only then may it be
        // played through.
        if (!std::holds_alternative<std::monostate>(outcome)) {
            return; // a mapped controller is never played through
        }
    }
    if (Playable(message)) {
        PassThrough(message);
    }
}

void ControllerInput::PassThrough(std::span<const std::uint8_t> message) {
    // The controller's own channel is dropped and missing data bytes become 0: 0xC2 with data 5
    // goes out as kind 0xC on InstrumentChannel with 5 and 0. The message must not be empty, which
    // Playable has checked.
    Link.Port().SendShortMsg(message[0] >> 4, InstrumentChannel,
                             message.size() > 1 ? message[1] : 0,
                             message.size() > 2 ? message[2] : 0);
}

void ControllerInput::Move(const ParameterMove& move) {
    EditorState& state = Model.State();
    TPerfBank& bank = *state.BankEntry(state.ActBank).Bank;
    const ParameterTarget& target = move.Target;
    // A step begins when the target changes, on the very first move, or after a pause of at least
    // GestureEndMs.
    const bool newGesture = GestureTarget != target || !SinceLastMove.isValid() ||
                            SinceLastMove.elapsed() >= GestureEndMs;
    if (newGesture) {
        Steps.Begin(QStringLiteral("Controller ") + TargetText(target));
        GestureTarget = target;
    }
    // Restarted on each move, so the pause counts from the last one and a long unbroken sweep
    // stays a single step.
    SinceLastMove.start();
    const int perf = state.ActPerf;
    // The lambda refers to locals of this method, so it has to run before Move returns.
    Pacer.WriteQuietly(
        [&] { bank.SetParam(target.Parameter, perf, target.Index, target.AllLayers, move.Value); });
    // An all-layers move is marked under index 0, whatever target.Index holds.
    Pacer.Mark(target.Parameter, target.AllLayers ? 0 : target.Index);
    emit ParameterMoved(target);
}

void ControllerInput::Learn(const ControllerTarget& target, const QString& what) {
    // A second Learn replaces a request still waiting, so only the latest target gets the next
    // controller.
    Awaited = Pending{target, what};
    emit LearningChanged(true);
    emit Status(QStringLiteral("Move a controller"), what);
}

void ControllerInput::CancelLearning() {
    if (Awaited) {
        Awaited.reset();
        emit LearningChanged(false);
        emit Status(QStringLiteral("Learn cancelled"), QString());
    }
}

void ControllerInput::Remove(std::size_t position) {
    Mappings.Remove(position);
    Save();
}

bool ControllerInput::Forget(const ControllerTarget& target) {
    // When nothing was mapped to the target, the file is not written and MappingsChanged is not
    // emitted.
    if (!Mappings.Forget(target)) {
        return false;
    }
    Save();
    return true;
}

void ControllerInput::SetMode(std::size_t position, ControllerMode mode) {
    // A position past the end is ignored without saving.
    if (position >= Mappings.Mappings().size()) {
        return;
    }
    Mappings.SetMode(position, mode);
    Save();
}

void ControllerInput::Save() {
    if (!File.Save(Mappings.Mappings())) {
        emit Status(QStringLiteral("Mappings not saved"), File.Where());
    }
    // Emitted even when writing failed, because the mappings in memory have changed all the same.
    emit MappingsChanged();
}

QString ControllerInput::TargetText(const ControllerTarget& target) {
    if (const auto* action = std::get_if<ControllerAction>(&target)) {
        return QString::fromUtf8(ActionName(*action));
    }
    // A target that is not an action must hold a ParameterTarget, or std::get throws. The index is
    // shown only for a single layer or an indexed common parameter.
    const auto& parameter = std::get<ParameterTarget>(target);
    const ParameterDescriptor& row = Describe(parameter.Parameter);
    const QString name = QString::fromUtf8(row.name);
    if (row.scope == Scope::Layer) {
        return parameter.AllLayers ? name + QStringLiteral(" all layers")
                                   : name + QStringLiteral(" layer %1").arg(parameter.Index);
    }
    return row.scope == Scope::CommonIndexed ? name + QStringLiteral(" %1").arg(parameter.Index)
                                             : name;
}

QString ControllerInput::SourceText(const ControllerSource& source) {
    // Channel 2, number 74 without Nrpn reads "ch 2 CC 74".
    return QStringLiteral("ch %1 %2 %3")
        .arg(source.Channel)
        .arg(source.Nrpn ? QStringLiteral("NRPN") : QStringLiteral("CC"))
        .arg(source.Number);
}

} // namespace sonvirelle
