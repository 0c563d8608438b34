/*
 * Ties the controls that concern the whole performance to the active bank and runs the typing of
 * its name. ShowPerformance copies the bank's values onto the controls, and the handlers set up in
 * Wire write the other way. Name entry hangs on Editing: BtnPerfNameMouseUp fills EditText, the
 * event filter turns events into key codes, TypeNameKey changes the text and EndNameEntry stores
 * it. Until that last step the bank keeps the old name.
 */
#include "CommonArea.h"

#include "AreaContext.h"
#include "BankLists.h"
#include "PerformanceRecord.h"
#include "TPerfBank.h"
#include "VoiceCatalogue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace sonvirelle {

namespace {

constexpr int EnterKey = 13;
// Qt's own code for Backspace lies far above the character range, so KeyDownCode maps it to this
// small one.
constexpr int BackspaceKey = 8;
// Any other key: swallowed while a name is typed, but not a character of a name.
constexpr int OtherKey = 255;
constexpr int LowerCaseStep = 'a' - 'A';
// Capitals suffice here, because TypeNameKey raises the typed character to upper case before
// looking it up.
const QString NameCharacters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 ");

// The digit a key of the digit row stands for, or 0. Qt names the character a key makes, so with
// Shift (or on layouts whose digits need Shift) the digit comes from the key's place: Linux's
// keyboard layer numbers the row 1..9, 0 as the key codes 10..19 on X11 and Wayland alike.
int DigitRowKey(const QKeyEvent& event) {
    // Qt::Key_0 to Qt::Key_9 equal the character codes of the digits, so the result can be
    // appended to the name as it is.
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return key;
    }
#ifdef Q_OS_LINUX
    constexpr quint32 FirstDigitRowCode = 10;
    constexpr quint32 DigitsInRow = 10;
    // The subtraction is unsigned and wraps for codes below 10, hence the separate lower check.
    // Code 14 gives place 4 and the digit 5; code 19 gives place 9, the last in the row, which is
    // 0.
    const quint32 place = event.nativeScanCode() - FirstDigitRowCode;
    if (event.nativeScanCode() >= FirstDigitRowCode && place < DigitsInRow) {
        return place == DigitsInRow - 1 ? Qt::Key_0 : Qt::Key_1 + static_cast<int>(place);
    }
#endif
    return 0;
}

// The wheel counts as a button here, so scrolling ends a name entry as well.
bool IsMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
}

} // namespace

QStringList PopupItems(const ValueTable& table) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(table.size()));
    for (const std::string& entry : table) {
        items.append(QString::fromStdString(entry));
    }
    return items;
}

QString TableEntry(const ValueTable& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size())
               ? QString::fromStdString(table[static_cast<std::size_t>(index)])
               : QString();
}

CommonArea::CommonArea(AreaContext& editor) : Editor(editor), Panel(FindControls(editor.Controls)) {
    CursorTimer.setSingleShot(true);
    connect(&CursorTimer, &QTimer::timeout, this, [this] { CursorTimerTimer(); });
}

// The application object may already be gone when the area is destroyed; qApp is null then.
CommonArea::~CommonArea() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

CommonArea::Controls CommonArea::FindControls(const PageControls& pages) {
    return {pages.Get<TVurxLCD>("LCDPerformance"),     pages.Get<TVurxBtn>("BtnPerfName"),
            pages.Get<TVurxBtn>("BtnPerfCath"),        pages.Get<TVurxSlider>("SliderMasterVolume"),
            pages.Get<TVurxPoti>("PotiMainPitchBend"), pages.Get<TVurxPoti>("PotiMainPortaTm")};
}

// The event filter is installed once and stays for the life of the area; while Editing is false it
// lets everything through.
void CommonArea::Wire() {
    Panel.Name.OnMouseUp = [this](TVurxBtn&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        BtnPerfNameMouseUp();
    };
    Panel.Category.OnMouseUp = [this](TVurxBtn&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        BtnPerfCathMouseUp();
    };
    Panel.MasterVolume.OnChange = [this](TVurxSlider& slider) { SliderMasterVolumeChange(slider); };
    Panel.PitchBend.OnChange = [this](TVurxPoti& knob) { PotiMainPitchBendChange(knob); };
    Panel.PortaTime.OnChange = [this](TVurxPoti& knob) { PotiMainPortaTmChange(knob); };
    qApp->installEventFilter(this);
}

void CommonArea::ShowPerformance() {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    Panel.MasterVolume.SetPositionReverse(bank.GetMasterVolume(perf));
    Panel.PitchBend.SetPosition(bank.GetPitchBendRange(perf));
    Panel.PortaTime.SetPosition(bank.GetPortaTime(perf));
}

void CommonArea::BtnPerfNameMouseUp() {
    // Spaces around the stored name are cut off, so that typing goes on right after its last
    // visible character and they don't use up the length limit.
    EditText = QString::fromStdString(Bank().GetPerfName(Perf())).trimmed();
    CursorOn = true;
    CursorTimer.start(CursorBlinkMs);
    ShowNameLine();
    Editing = true;
}

// The timer is single-shot, so each blink has to start the next one. TypeNameKey calls this too,
// to redraw at once and begin a fresh interval.
void CommonArea::CursorTimerTimer() {
    CursorTimer.stop();
    CursorOn = !CursorOn;
    ShowNameLine();
    CursorTimer.start(CursorBlinkMs);
}

void CommonArea::ShowNameLine() {
    // Slots count from 0 and the display from 1: slot 0 is shown as number 1.
    Panel.Display.SetLine(1, QString::fromStdString(ThreeDigits(Perf() + 1)) + u' ' + EditText +
                                 (CursorOn ? QStringLiteral("_") : QString()));
}

// Returning true swallows the event, false lets it go on to its receiver. Code 0 passes, which
// covers Shift, key releases and events such as painting and timers; blocking those would freeze
// the window during an entry.
bool CommonArea::eventFilter(QObject*, QEvent* event) {
    if (!Editing) {
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        return true;
    }
    const int keyCode = NameKeyCode(*event);
    if (keyCode <= 0) {
        return false;
    }
    if (keyCode == EnterKey) {
        EndNameEntry();
    } else {
        TypeNameKey(keyCode);
    }
    // The left click that ends the entry goes on to the control under the mouse.
    const bool leftPress = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    return !leftPress;
}

int CommonArea::NameKeyCode(const QEvent& event) {
    if (IsMouseButtonEvent(event.type())) {
        return EnterKey;
    }
    const auto* key = dynamic_cast<const QKeyEvent*>(&event);
    if (key == nullptr) {
        return 0;
    }
    // Shift is tracked from its own press and release, as KeyDownCode reads ShiftDown to choose
    // the case of a letter.
    if (event.type() == QEvent::KeyRelease && key->key() == Qt::Key_Shift) {
        ShiftDown = false;
    }
    // Other event types can carry a QKeyEvent as well, such as a release or a shortcut override.
    // Taking just the press keeps one stroke from typing twice.
    return event.type() == QEvent::KeyPress ? KeyDownCode(*key) : 0;
}

int CommonArea::KeyDownCode(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
    case Qt::Key_Shift:
        ShiftDown = true;
        return 0;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EnterKey;
    case Qt::Key_Backspace:
        return BackspaceKey;
    default:
        break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Qt's letter codes are the capitals whatever the case typed: A arrives as 65 and becomes
        // 97, a small a, unless Shift is down.
        return ShiftDown ? key : key + LowerCaseStep;
    }
    // A name takes the key, not the character it makes: Shift+1 is "1", not "!".
    if (const int digit = DigitRowKey(event); digit != 0) {
        return digit;
    }
    // Printable keys carry their character code; the others are no character of a name.
    return key > 0 && key < OtherKey ? key : OtherKey;
}

void CommonArea::EndNameEntry() {
    // The blinking stops and the cursor is cleared before the line is drawn, so that no underscore
    // stays behind the finished name.
    CursorTimer.stop();
    Editing = false;
    CursorOn = false;
    ShowNameLine();
    TPerfBank& bank = Bank();
    const int perf = Perf();
    bank.SetPerfName(perf, EditText.toStdString());
    UpdateListRow(EditText, bank.GetCategory(perf));
    // The keys typed may each have looked like a gesture of their own; the name is one step.
    Editor.Steps().CommitStep(QStringLiteral("Performance name"));
}

void CommonArea::TypeNameKey(int keyCode) {
    // OtherKey becomes a character outside NameCharacters, so it changes nothing in the text. A
    // valid character beyond NameLength is dropped in the same silent way.
    const QChar typed(keyCode);
    if (NameCharacters.contains(typed.toUpper())) {
        if (EditText.size() < static_cast<qsizetype>(NameLength)) {
            EditText.append(typed);
        }
    } else if (keyCode == BackspaceKey && !EditText.isEmpty()) {
        EditText.chop(1);
    }
    // CursorTimerTimer flips the flag, so clearing it first makes the cursor visible right after
    // each key.
    CursorOn = false;
    CursorTimerTimer();
}

void CommonArea::UpdateListRow(const QString& name, int category) {
    BankLists::SetListRow(Editor.Lists.ActiveList(), Perf(), name,
                          QString::fromStdString(CategoryCode(category)));
}

void CommonArea::BtnPerfCathMouseUp() {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    // Popup entries count from 1, categories from 0. Category 4 is passed as 5, and choosing entry
    // 6 stores category 5. A result of 0 or less means that nothing was chosen and leaves the bank
    // alone.
    const int choice =
        Editor.View.PopupChoice(PopupItems(Categories()), bank.GetCategory(perf) + 1, 32);
    if (choice <= 0) {
        return;
    }
    bank.SetCategory(perf, choice - 1);
    Panel.Display.SetLine(2, TableEntry(Categories(), choice - 1));
    UpdateListRow(QString::fromStdString(bank.GetPerfName(perf)), choice - 1);
}

void CommonArea::SliderMasterVolumeChange(const TVurxSlider& slider) {
    // The reversed position is stored, matching SetPositionReverse in ShowPerformance; both have
    // to use the same direction.
    Bank().SetMasterVolume(Perf(), slider.PositionReverse());
}

void CommonArea::PotiMainPitchBendChange(const TVurxPoti& knob) {
    Bank().SetPitchBendRange(Perf(), knob.Position());
}

void CommonArea::PotiMainPortaTmChange(const TVurxPoti& knob) {
    Bank().SetPortaTime(Perf(), knob.Position());
}

TPerfBank& CommonArea::Bank() {
    return Editor.Model.State().ActiveBank();
}

int CommonArea::Perf() const {
    return Editor.Model.State().ActPerf;
}

} // namespace sonvirelle
