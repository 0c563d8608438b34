#pragma once

#include "MonitorLog.h"
#include "MonitorModel.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QTableView;
class QToolButton;

namespace sonvirelle {

// The MIDI monitor window: the messages that went out to the instrument and came in from it, with
// time, direction, the decoded line and, on demand, the bytes. Filters by direction and class,
// pause, clear, copy, and save as text or as a SysEx file.
class MidiMonitorWindow : public QWidget {
    Q_OBJECT
public:
    // The list takes new messages at most this often.
    static constexpr int RefreshIntervalMs = 16;

    explicit MidiMonitorWindow(QWidget* parent = nullptr);

    // One message that crossed the port; cheap, for every message of a flood.
    void Record(MidiDirection direction, std::span<const std::uint8_t> message);

    // Asks for the file to save to: the dialog's filter list in, the chosen name (empty when
    // cancelled) and filter out. A file dialog unless replaced.
    std::function<QString(const QString& filters, QString& chosenFilter)> ChooseSaveFile;
    // Says why saving failed. A message box unless replaced.
    std::function<void(const QString& text)> ShowError;

    // The file's extension decides: ".syx" writes the SysEx messages listed, byte for byte, one
    // after the other; anything else the listed lines as text. False, with the reason shown,
    // when nothing could be written.
    bool SaveTo(const QString& path);
    void CopyToClipboard();
    void SetPaused(bool paused);
    bool Paused() const { return PausedNow; }
    void Clear();

    const MonitorLog& Log() const { return Messages; }
    MonitorModel& Model() { return Rows; }
    QTableView& List() { return *ListView; }
    // Takes what arrived since the last refresh into the list now.
    void RefreshList();

private:
    QToolButton* AddToggle(const QString& caption, const QString& tip, bool checked);
    QToolButton* AddButton(const QString& caption, const QString& tip);
    // The window's controls, on the tool-window panel.
    void BuildControls(QWidget& panel);
    void ApplyFilter();
    void Save();
    void ShowCount();

    MonitorLog Messages;
    MonitorModel Rows;
    QElapsedTimer Clock;
    QTimer RefreshTimer;
    bool PausedNow = false;
    std::uint64_t Skipped = 0;

    QTableView* ListView = nullptr;
    QLabel* CountLabel = nullptr;
    QWidget* ButtonRow = nullptr;
    QToolButton* InButton = nullptr;
    QToolButton* OutButton = nullptr;
    std::array<QToolButton*, 5> KindButtons{};
    QToolButton* BytesButton = nullptr;
    QToolButton* PauseButton = nullptr;
};

} // namespace sonvirelle
