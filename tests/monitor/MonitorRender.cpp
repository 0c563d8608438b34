// Not a test: renders the MIDI monitor with the traffic of an editing session to
// midi-monitor.png in the folder given (the current folder when none), to look at.

#include "MidiMonitorWindow.h"
#include "PerformanceRecord.h"
#include "RenderToolStart.h"
#include "TPerfBank.h"
#include "TSystemSetup.h"

#include <QTableView>

using namespace sonvirelle;

namespace {

// Everything the bank and the setup send goes to the monitor as outgoing.
class MonitorLink : public MidiLink {
public:
    explicit MonitorLink(MidiMonitorWindow& window) : Window(window) {}
    void SendLongMsg(std::span<const std::uint8_t> message) override {
        Window.Record(MidiDirection::Out, message);
    }
    // Nothing arrives through this link, so there is no held buffer to give back.
    void ReleaseSysEx(std::span<std::uint8_t>) override {}

private:
    MidiMonitorWindow& Window;
};

void RecordSession(MidiMonitorWindow& window) {
    // The link and the workspace are handed to bank and setup, so they are declared first and
    // destroyed last.
    MonitorLink link(window);
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    TSystemSetup setup(&link);
    setup.SendStartupParam();
    bank.SendPerformance(0, 0, 0, 0);
    setup.RequestSettings();
    std::vector<std::uint8_t> system = {0xF0, 0x43, 0x00, 0x63, 0x00, 0x1A, 0x50, 0x00, 0x00};
    // 26 data bytes, matching the count 0x1A in the header above.
    for (int i = 0; i < 26; ++i) {
        system.push_back(i == 12 ? 1 : i == 13 ? 16 : 0);
    }
    int sum = 0x1A + 0x50;
    // The header takes indexes 0 to 8, so the sum goes on with the first data byte at 9.
    for (std::size_t i = 9; i < system.size(); ++i) {
        sum += system[i];
    }
    // Makes the sum a multiple of 128: 0x1A + 0x50 is 106, the data adds 1 + 16, and 123 needs 5.
    // The outer % 128 turns 128 into 0 when the sum already is a multiple, so the byte stays
    // within seven bits.
    system.push_back(static_cast<std::uint8_t>((128 - sum % 128) % 128));
    system.push_back(0xF7);
    window.Record(MidiDirection::In, system);
    for (int speed = 100; speed <= 106; ++speed) {
        bank.SetLFOSpeed(0, 1, false, speed);
    }
    bank.SetFilterCutoff(0, 2, false, 70);
    bank.SetReverbType(0, 2 * 128 + 1);
    // The first note ends with a note-off, the second with a note-on of velocity 0.
    const std::vector<std::vector<std::uint8_t>> played = {
        {0x90, 0x3C, 0x64}, {0x90, 0x40, 0x5A}, {0x80, 0x3C, 0x40}, {0x90, 0x40, 0x00}};
    for (const auto& message : played) {
        window.Record(MidiDirection::In, message);
    }
    bank.RequestBlock(true, 3, 9, 1);
    window.Record(MidiDirection::In, std::vector<std::uint8_t>{0xF0, 0x43, 0x00, 0x63, 0x00, 0x2D,
                                                               0x71, 0x09, 0x00, 0x00, 0xF7});
    window.Record(MidiDirection::In, std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
}

} // namespace

int main(int argc, char** argv) {
    sonvirelle::testing::RenderToolStart start(argc, argv);
    MidiMonitorWindow window;
    window.resize(820, 470);
    window.show();
    RecordSession(window);
    window.RefreshList();
    // The row is counted from the end, so the list has to be refreshed first; before that it may
    // lack the recorded rows.
    window.List().selectRow(window.List().model()->rowCount() - 12);
    const QString file = start.Output.filePath(QStringLiteral("midi-monitor.png"));
    return window.grab().save(file) ? 0 : 1;
}
