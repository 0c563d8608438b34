#pragma once

#include "EditorArea.h"
#include "ValueTables.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QKeyEvent;

namespace sonvirelle {

class PageControls;
struct AreaContext;
class TPerfBank;
class TVurxBtn;
class TVurxLCD;
class TVurxPoti;
class TVurxSlider;

// A value table as popup items, and one entry as display text (empty outside the table).
QStringList PopupItems(const ValueTable& table);
QString TableEntry(const ValueTable& table, int index);

// What belongs to the performance as a whole: its name, typed straight onto the performance
// display, its category, master volume, pitch-bend range and portamento time. While a name is
// typed, the area filters every event of the application: keys build the name, mouse movement is
// dropped and any mouse button ends the entry.
class CommonArea : public QObject, public EditorArea {
    Q_OBJECT
public:
    static constexpr int CursorBlinkMs = 200;

    explicit CommonArea(AreaContext& editor);
    ~CommonArea() override;

    void Wire() override;
    void ShowPerformance() override;

    bool NameEditing() const { return Editing; }
    const QString& NameEditText() const { return EditText; }
    bool NameCursorOn() const { return CursorOn; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BtnPerfNameMouseUp();
    void CursorTimerTimer();
    void BtnPerfCathMouseUp();
    void SliderMasterVolumeChange(const TVurxSlider& slider);
    void PotiMainPitchBendChange(const TVurxPoti& knob);
    void PotiMainPortaTmChange(const TVurxPoti& knob);

    // The key code an event stands for while a name is typed: 13 ends the entry, 0 leaves the
    // event alone.
    int NameKeyCode(const QEvent& event);
    int KeyDownCode(const QKeyEvent& event);
    void EndNameEntry();
    void TypeNameKey(int keyCode);
    void ShowNameLine();
    void UpdateListRow(const QString& name, int category);
    TPerfBank& Bank();
    int Perf() const;

    // The area's controls, found once when the area is made: a name the layout lacks fails there.
    struct Controls {
        TVurxLCD& Display;
        TVurxBtn& Name;
        TVurxBtn& Category;
        TVurxSlider& MasterVolume;
        TVurxPoti& PitchBend;
        TVurxPoti& PortaTime;
    };
    static Controls FindControls(const PageControls& pages);

    AreaContext& Editor;
    const Controls Panel;
    QTimer CursorTimer;
    bool Editing = false;
    QString EditText;
    bool CursorOn = false;
    bool ShiftDown = false;
};

} // namespace sonvirelle
