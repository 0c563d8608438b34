/*
 * Runs one-line text commands that operate the editor with mouse and key input and report what it
 * shows. Run picks a method by the first word; the method parses the rest and returns a reply
 * starting with "ok" or "error", or an empty string, which Run turns into a usage error. Methods
 * that make input hand it to Gestures through Later, so their "ok" means that the gesture was
 * taken on, not that it had an effect. Queries read the state at once, so a caller should see "ok
 * idle" before reading what a gesture changed.
 */
#include "AutomationCommands.h"

#include "ControlDescriptions.h"
#include "Controls.h"
#include "TMainWindow.h"
#include "TPerfBank.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>

namespace sonvirelle {

namespace {

using ControlDescriptions::Joined;

const QString Ok = QStringLiteral("ok");

QString Failure(const QString& reason) {
    return QStringLiteral("error ") + reason;
}

// Runs of blanks count as one, and there is no quoting, so a word taken from here, such as a
// control name or the path for grab, cannot contain a blank.
QStringList Words(const QString& argument) {
    return argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// An empty optional keeps "not a number" apart from a real 0: "-5" gives -5, "12px" gives nothing.
std::optional<int> Number(const QString& word) {
    bool isNumber = false;
    const int value = word.toInt(&isNumber);
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

// Drops the mark of the keyboard shortcut, so "&Save" is reported and matched as "Save".
QString ButtonText(const QAbstractButton& button) {
    return button.text().remove(QLatin1Char('&'));
}

// The shown buttons of a dialog that carry a text, in the order the dialog made them.
QList<QAbstractButton*> TextButtons(const QWidget& dialog) {
    QList<QAbstractButton*> buttons;
    // The search goes through all levels of children, so buttons inside a button box are found
    // too.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !ButtonText(*button).isEmpty()) {
            buttons.append(button);
        }
    }
    return buttons;
}

// A popup list's items, column by column and top to bottom as the user reads them.
QList<QLabel*> PopupItems(const QWidget& popup) {
    QList<QLabel*> items = popup.findChildren<QLabel*>();
    // Pairs compare x first and y only on a tie: items at (0, 0), (0, 20) and (60, 0) come out in
    // that order. The labels have to share a parent for these positions to be comparable.
    std::sort(items.begin(), items.end(), [](const QLabel* left, const QLabel* right) {
        return std::pair(left->x(), left->y()) < std::pair(right->x(), right->y());
    });
    return items;
}

// Two upper-case digits per byte, without separators, so the text is 2 * PerfSize characters long.
QString Hex(const PerformanceRecord& record) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(record.data()), PerfSize).toHex().toUpper());
}

} // namespace

// A new command needs a row here and a method with the same signature. The usage text is what the
// caller gets when the method returns an empty string.
const AutomationCommands::Command AutomationCommands::Commands[] = {
    {"click", &AutomationCommands::Click, "click <place> [left|right|middle]"},
    {"dclick", &AutomationCommands::DoubleClick, "dclick <place>"},
    {"drag", &AutomationCommands::Drag, "drag <place> dx dy"},
    {"drop", &AutomationCommands::Drop, "drop <place> <place>"},
    {"key", &AutomationCommands::Key, "key <key sequence>"},
    {"type", &AutomationCommands::Type, "type <printable ASCII text>"},
    {"popup", &AutomationCommands::Popup, "popup"},
    {"pick", &AutomationCommands::Pick, "pick <item text>"},
    {"modal", &AutomationCommands::Modal, "modal"},
    {"press-button", &AutomationCommands::PressButton, "press-button <text>"},
    {"file-dialog", &AutomationCommands::FileDialog, "file-dialog <path>"},
    {"value", &AutomationCommands::Value, "value <name> [row N]"},
    {"perf", &AutomationCommands::Perf, "perf [bank slot]"},
    {"status", &AutomationCommands::Status, "status"},
    {"focus", &AutomationCommands::Focus, "focus"},
    {"activate", &AutomationCommands::Activate, "activate [name]"},
    {"title", &AutomationCommands::Title, "title"},
    {"window", &AutomationCommands::WindowState, "window [minimize]"},
    {"grab", &AutomationCommands::Grab, "grab <png path> [name]"},
    {"idle", &AutomationCommands::Idle, "idle"},
    {"quit", &AutomationCommands::Quit, "quit"},
};

// The display is looked up once, so the window has to have its controls before this object is
// made, and has to outlive it.
AutomationCommands::AutomationCommands(TMainWindow& window)
    : Window(window), PerformanceDisplay(window.Controls().Get<TVurxLCD>("LCDPerformance")) {}

QString AutomationCommands::Run(const QString& line) {
    // Only the first blank separates; the rest is passed on untouched, so "type a  b" keeps both
    // of its blanks.
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString name = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    for (const Command& command : Commands) {
        if (name == QLatin1String(command.Name)) {
            // An empty reply is reserved for wrong usage, so a method with nothing to report still
            // has to return Ok.
            const QString reply = (this->*command.Run)(argument);
            return reply.isEmpty()
                       ? Failure(QStringLiteral("usage: ") + QLatin1String(command.Usage))
                       : reply;
        }
    }
    return Failure(QStringLiteral("unknown command \"%1\"").arg(name));
}

QObject& AutomationCommands::Owner() {
    return Window;
}

QWidget* AutomationCommands::ActiveModal() {
    return QApplication::activeModalWidget();
}

// Returns the first visible widget with exactly this object name, so a control in an open dialog
// wins over one of the same name in the window. Null when none is shown.
QWidget* AutomationCommands::Find(const QString& name) const {
    // Popup lists and dialogs first: they sit above the window.
    QList<QWidget*> tops = {QApplication::activePopupWidget(), ActiveModal(), &Window};
    // This may repeat widgets already in the list, which costs a second look but cannot change the
    // result, as the first match returns.
    tops.append(QApplication::topLevelWidgets());
    for (QWidget* top : tops) {
        if (top == nullptr || !top->isVisible()) {
            continue;
        }
        if (top->objectName() == name) {
            return top;
        }
        // All matches are tried, because a hidden widget may share its name with a shown one
        // further on.
        for (QWidget* child : top->findChildren<QWidget*>(name)) {
            if (child->isVisible()) {
                return child;
            }
        }
    }
    return nullptr;
}

// Takes a control name and an optional "row N", "thumb" or "x y" off the front of words and leaves
// the rest to the caller: "list row 3 right" leaves "right". On failure, an empty error means that
// the name is missing, which callers answer with the usage; otherwise error says what is wrong.
std::optional<AutomationCommands::Place> AutomationCommands::TakePlace(QStringList& words,
                                                                       QString& error) const {
    if (words.isEmpty()) {
        return std::nullopt;
    }
    const QString name = words.takeFirst();
    QWidget* widget = Find(name);
    if (widget == nullptr) {
        // Hidden controls are searched only to choose the message: one that exists but is not
        // shown is told apart from a wrong name.
        error = Window.findChild<QWidget*>(name) != nullptr
                    ? QStringLiteral("%1 is not shown").arg(name)
                    : QStringLiteral("no control %1").arg(name);
        return std::nullopt;
    }
    Place place{widget, widget->rect().center()};
    if (words.size() >= 2 && words[0] == QLatin1String("row")) {
        const auto* view = qobject_cast<QAbstractItemView*>(widget);
        const std::optional<int> row = Number(words[1]);
        // A widget that is no item view and a word that is no number both give an invalid index,
        // so one message covers them and rows the model does not have.
        const QModelIndex index =
            view != nullptr && row ? view->model()->index(*row, 0) : QModelIndex();
        if (!index.isValid()) {
            error = QStringLiteral("%1 has no row %2").arg(name, words[1]);
            return std::nullopt;
        }
        const QRect rect = view->visualRect(index);
        // Only the row's centre has to be visible, since that is where the gesture lands; a partly
        // hidden row can pass.
        if (!view->viewport()->rect().contains(rect.center())) {
            error = QStringLiteral("row %1 of %2 is scrolled out of view").arg(*row).arg(name);
            return std::nullopt;
        }
        // visualRect counts from the viewport, while a place counts from the widget, whose frame
        // or header shifts the two apart.
        place.Point = view->viewport()->mapTo(widget, rect.center());
        words.remove(0, 2);
    } else if (!words.isEmpty() && words[0] == QLatin1String("thumb")) {
        const auto* slider = qobject_cast<TVurxSlider*>(widget);
        if (slider == nullptr) {
            error = QStringLiteral("%1 has no thumb").arg(name);
            return std::nullopt;
        }
        place.Point = slider->ThumbRect().center();
        words.removeFirst();
    } else if (words.size() >= 2 && Number(words[0]) && Number(words[1])) {
        // Coordinates count from the widget's top left corner and are not checked against its
        // size. Both words have to be numbers; otherwise they stay in the list and the centre is
        // used.
        place.Point = QPoint(*Number(words[0]), *Number(words[1]));
        words.remove(0, 2);
    }
    return place;
}

// Whatever a gesture captures must still be valid, or be checkable, when it runs; the callers
// therefore test their widgets again inside it.
void AutomationCommands::Later(std::function<void()> gesture) {
    Gestures.Add(std::move(gesture));
}

QString AutomationCommands::Click(const QString& argument) {
    QStringList words = Words(argument);
    QString error;
    const std::optional<Place> place = TakePlace(words, error);
    if (!place) {
        // The pattern of all commands that take a place: a known reason becomes an error, and no
        // reason becomes the usage.
        return error.isEmpty() ? QString() : Failure(error);
    }
    static const QMap<QString, Qt::MouseButton> buttons = {
        {QStringLiteral("left"), Qt::LeftButton},
        {QStringLiteral("right"), Qt::RightButton},
        {QStringLiteral("middle"), Qt::MiddleButton}};
    // Checked before anything is queued, so a misspelt button gives the usage instead of a left
    // click.
    if (words.size() > 1 || (words.size() == 1 && !buttons.contains(words[0]))) {
        return {};
    }
    const Qt::MouseButton button = words.isEmpty() ? Qt::LeftButton : buttons.value(words[0]);
    Later([place = *place, button] {
        // The widget may be gone by now; the gesture is then dropped without a further reply.
        if (place.Widget) {
            UserInput::Click(*place.Widget, place.Point, button);
        }
    });
    return Ok;
}

QString AutomationCommands::DoubleClick(const QString& argument) {
    QStringList words = Words(argument);
    QString error;
    const std::optional<Place> place = TakePlace(words, error);
    // Words left over after a valid place leave error empty, and so end as the usage.
    if (!place || !words.isEmpty()) {
        return error.isEmpty() ? QString() : Failure(error);
    }
    Later([place = *place] {
        if (place.Widget) {
            UserInput::DoubleClick(*place.Widget, place.Point);
        }
    });
    return Ok;
}

QString AutomationCommands::Drag(const QString& argument) {
    QStringList words = Words(argument);
    if (words.size() < 3) {
        return {};
    }
    // The offset is taken off the end before the place is read; otherwise "drag knob 0 10" would
    // have 0 10 read as a point in the control. With "drag pad 5 5 10 0" the point is 5 5 and the
    // offset 10 0.
    const std::optional<int> dy = Number(words.takeLast());
    const std::optional<int> dx = Number(words.takeLast());
    QString error;
    const std::optional<Place> place = TakePlace(words, error);
    // A bad place is reported ahead of a bad number, because error is looked at first.
    if (!place || !dx || !dy || !words.isEmpty()) {
        return error.isEmpty() ? QString() : Failure(error);
    }
    Later([place = *place, offset = QPoint(*dx, *dy)] {
        if (place.Widget) {
            UserInput::Drag(*place.Widget, place.Point, offset);
        }
    });
    return Ok;
}

QString AutomationCommands::Drop(const QString& argument) {
    QStringList words = Words(argument);
    QString error;
    const std::optional<Place> from = TakePlace(words, error);
    // Reads on where the first place ended: in "drop a row 2 b row 5" the first call takes three
    // words and the second the other three. It is skipped when the first fails, so that the first
    // error is kept.
    const std::optional<Place> to = from ? TakePlace(words, error) : std::nullopt;
    if (!from || !to || !words.isEmpty()) {
        return error.isEmpty() ? QString() : Failure(error);
    }
    Later([from = *from, to = *to] {
        // The reply does not wait for the drag's outcome, so a failed start can only be reported
        // on standard error.
        if (from.Widget && to.Widget &&
            !UserInput::DragAndDrop(*from.Widget, from.Point, *to.Widget, to.Point)) {
            std::fprintf(stderr, "sonvirelle: automation: the drop gesture started no drag\n");
        }
    });
    return Ok;
}

QString AutomationCommands::Key(const QString& argument) {
    // Expects Qt's portable notation, such as "Ctrl+S", which does not depend on the user's
    // language.
    const QKeySequence keys = QKeySequence::fromString(argument.trimmed());
    if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown) {
        return {};
    }
    Later([keys] { UserInput::PressKeys(keys); });
    return Ok;
}

QString AutomationCommands::Type(const QString& argument) {
    // Accepts 0x20 to 0x7E, so a blank passes while a tab (0x09) or "é" (0xE9) refuses the whole
    // text before any of it is typed.
    if (argument.isEmpty() || std::any_of(argument.begin(), argument.end(), [](QChar character) {
            return character.unicode() < 0x20 || character.unicode() > 0x7E;
        })) {
        return {};
    }
    Later([argument] { UserInput::Type(argument); });
    return Ok;
}

QString AutomationCommands::Popup(const QString&) {
    const QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) {
        return Failure(QStringLiteral("no popup list is open"));
    }
    QStringList texts;
    for (const QLabel* item : PopupItems(*popup)) {
        texts.append(item->text());
    }
    return Ok + QLatin1Char(' ') + Joined(texts);
}

QString AutomationCommands::Pick(const QString& argument) {
    if (argument.isEmpty()) {
        return {};
    }
    const QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) {
        return Failure(QStringLiteral("no popup list is open"));
    }
    // The text has to match exactly, including case. Of two equal items, the first in reading
    // order is picked.
    for (QLabel* item : PopupItems(*popup)) {
        if (item->text() == argument) {
            Later([item = QPointer<QWidget>(item)] {
                if (item) {
                    UserInput::Click(*item, item->rect().center());
                }
            });
            return Ok;
        }
    }
    return Failure(QStringLiteral("the popup list has no item \"%1\"").arg(argument));
}

QString AutomationCommands::Modal(const QString&) {
    const QWidget* dialog = ActiveModal();
    if (dialog == nullptr) {
        return Ok + QStringLiteral(" none");
    }
    QStringList buttons;
    for (const QAbstractButton* button : TextButtons(*dialog)) {
        buttons.append(ButtonText(*button));
    }
    // The reply's fields have fixed places: class, title, text, buttons. A file dialog adds its
    // folder and name filter after them.
    QStringList fields = {QString::fromLatin1(dialog->metaObject()->className()),
                          dialog->windowTitle()};
    if (const auto* box = qobject_cast<const QMessageBox*>(dialog)) {
        fields << box->text() << buttons.join(QLatin1Char(','));
    } else if (const auto* files = qobject_cast<const QFileDialog*>(dialog)) {
        // This is the object name inside Qt's own file dialog. Without such a field the text is
        // reported as empty, so the places of the others do not move.
        const auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        fields << (name != nullptr ? name->text() : QString()) << buttons.join(QLatin1Char(','))
               << files->directory().absolutePath() << files->selectedNameFilter();
    } else {
        // The empty text keeps the buttons in fourth place for dialogs of other kinds.
        fields << QString() << buttons.join(QLatin1Char(','));
    }
    return Ok + QLatin1Char(' ') + Joined(fields);
}

QString AutomationCommands::PressButton(const QString& argument) {
    if (argument.isEmpty()) {
        return {};
    }
    const QWidget* dialog = ActiveModal();
    if (dialog == nullptr) {
        return Failure(QStringLiteral("no dialog is open"));
    }
    for (QAbstractButton* button : TextButtons(*dialog)) {
        if (ButtonText(*button) == argument) {
            Later([button = QPointer<QWidget>(button)] {
                if (button) {
                    UserInput::Click(*button, button->rect().center());
                }
            });
            return Ok;
        }
    }
    return Failure(QStringLiteral("the dialog has no button \"%1\"").arg(argument));
}

// Types the path into the dialog's file name field, as a user does, and confirms with Return.
QString AutomationCommands::FileDialog(const QString& argument) {
    const QString path = argument.trimmed();
    if (path.isEmpty()) {
        return {};
    }
    // The cast gives null both when no dialog is open and when the open one is of another kind, so
    // one message serves both.
    auto* dialog = qobject_cast<QFileDialog*>(ActiveModal());
    if (dialog == nullptr) {
        return Failure(QStringLiteral("no file dialog is open"));
    }
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr || !field->isVisible()) {
        return Failure(QStringLiteral("the file dialog shows no file name field"));
    }
    Later([field = QPointer<QWidget>(field), path] {
        if (!field) {
            return;
        }
        // The order matters: the click gives the field the focus, and selecting all makes the
        // typed path replace a suggested name instead of joining it.
        UserInput::Click(*field, field->rect().center());
        UserInput::PressKeys(QKeySequence(QKeySequence::SelectAll));
        // Return is pressed only if the typing reports success, so that a partly typed path is not
        // confirmed.
        if (UserInput::Type(path)) {
            UserInput::PressKeys(QKeySequence(Qt::Key_Return));
        }
    });
    return Ok;
}

QString AutomationCommands::Value(const QString& argument) {
    QStringList words = Words(argument);
    // Either a name alone or a name with "row N"; the other forms of a place have no meaning here.
    if (words.size() != 1 && !(words.size() == 3 && words[1] == QLatin1String("row"))) {
        return {};
    }
    // Controls of a hidden page still hold their values.
    QWidget* widget = Find(words[0]);
    // Shown widgets are tried first, so an open dialog's control is preferred to a hidden one of
    // the window with the same name.
    if (widget == nullptr) {
        widget = Window.findChild<QWidget*>(words[0]);
    }
    if (widget == nullptr) {
        return Failure(QStringLiteral("no control %1").arg(words[0]));
    }
    if (words.size() == 1) {
        return Ok + QLatin1Char(' ') + ControlDescriptions::Describe(*widget);
    }
    const auto* view = qobject_cast<const QAbstractItemView*>(widget);
    const std::optional<int> row = Number(words[2]);
    const QString text =
        view != nullptr && row ? ControlDescriptions::DescribeRow(*view, *row) : QString();
    // An empty description stands for every failure here: no item view, no number, or no such row.
    if (text.isEmpty()) {
        return Failure(QStringLiteral("%1 has no row %2").arg(words[0], words[2]));
    }
    return Ok + QLatin1Char(' ') + text;
}

QString AutomationCommands::Perf(const QString& argument) {
    const QStringList words = Words(argument);
    EditorState& state = Window.State();
    // Without arguments the current bank and slot are used.
    int bank = state.ActBank;
    int slot = state.ActPerf;
    if (words.size() == 2) {
        const std::optional<int> bankWord = Number(words[0]);
        const std::optional<int> slotWord = Number(words[1]);
        // Banks count from 1 and slots from 0, so "perf 2 0" reads the first slot of the second
        // bank. The check has to come before BankEntry and CopyOut, which get these numbers as
        // they are.
        if (!bankWord || !slotWord || *bankWord < 1 || *bankWord > 2 || *slotWord < 0 ||
            *slotWord >= BankSize) {
            return {};
        }
        bank = *bankWord;
        slot = *slotWord;
    } else if (!words.isEmpty()) {
        return {};
    }
    PerformanceRecord record{};
    state.BankEntry(bank).Bank->CopyOut(slot, record);
    // Bank and slot are repeated so that a caller who named none learns which record this is.
    return QStringLiteral("ok %1 %2 %3").arg(bank).arg(slot).arg(Hex(record));
}

QString AutomationCommands::Status(const QString&) {
    const QStringList lines = PerformanceDisplay.Text();
    // The first field holds two words, for example "enabled idle"; the display's lines follow as
    // fields of their own. This "idle" concerns the reception of a user bank, not the gestures.
    const QString state = QStringLiteral("%1 %2").arg(
        Window.isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
        Window.ReceivingUserBank() ? QStringLiteral("receiving") : QStringLiteral("idle"));
    return Ok + QLatin1Char(' ') + Joined(QStringList{state} + lines);
}

QString AutomationCommands::Focus(const QString&) {
    const QWidget* focused = QApplication::focusWidget();
    // Null when no widget of this program has the keyboard focus, for instance while another
    // program is active.
    if (focused == nullptr) {
        return Ok + QStringLiteral(" none");
    }
    return Ok + QLatin1Char(' ') + Joined({focused->objectName(), focused->accessibleName()});
}

// What a click on a window's frame does on a desktop: the window of the named control, or the
// editor's, gets the keys.
QString AutomationCommands::Activate(const QString& argument) {
    const QString name = argument.trimmed();
    QWidget* widget = name.isEmpty() ? &Window : Find(name);
    if (widget == nullptr) {
        return Failure(QStringLiteral("no shown control %1").arg(name));
    }
    // This is a request to the window system, which may refuse or delay it; "ok" does not prove
    // that the window is active.
    widget->window()->activateWindow();
    return Ok;
}

QString AutomationCommands::Title(const QString&) {
    return Ok + QLatin1Char(' ') + Window.windowTitle();
}

// Whether the window is minimized and active; "minimize" first minimizes it, as the title bar's
// button does.
QString AutomationCommands::WindowState(const QString& argument) {
    // Minimizes at once instead of going through Later, and then falls through to the same report
    // as the plain query.
    if (argument == QStringLiteral("minimize")) {
        Window.showMinimized();
    } else if (!argument.isEmpty()) {
        return {};
    }
    return Ok + QLatin1Char(' ') +
           Joined(
               {Window.isMinimized() ? QStringLiteral("minimized") : QStringLiteral("normal"),
                Window.isActiveWindow() ? QStringLiteral("active") : QStringLiteral("inactive")});
}

QString AutomationCommands::Grab(const QString& argument) {
    const QStringList words = Words(argument);
    if (words.isEmpty() || words.size() > 2) {
        return {};
    }
    QWidget* shown = nullptr;
    if (words.size() == 2) {
        shown = Find(words[1]);
        if (shown == nullptr) {
            return Failure(QStringLiteral("no shown control %1").arg(words[1]));
        }
    } else {
        // Without a name the topmost shown widget is taken: a popup list, then a dialog, then the
        // editor window.
        for (QWidget* top :
             {QApplication::activePopupWidget(), ActiveModal(), static_cast<QWidget*>(&Window)}) {
            if (top != nullptr && top->isVisible()) {
                shown = top;
                break;
            }
        }
    }
    if (shown == nullptr) {
        return Failure(QStringLiteral("nothing is shown"));
    }
    // grab renders the widget and its children, not the screen, so other windows lying over it do
    // not appear in the picture.
    const QPixmap picture = shown->grab();
    // The format is given explicitly, so the file is a PNG whatever its name ends in.
    if (!picture.save(words[0], "PNG")) {
        return Failure(QStringLiteral("cannot write %1").arg(words[0]));
    }
    // The size is in the pixmap's own pixels: a 300-wide widget on a screen of ratio 2 reports
    // 600.
    return QStringLiteral("ok %1x%2").arg(picture.width()).arg(picture.height());
}

// Answers directly so that it can be polled; a query queued as a gesture would itself keep the
// queue busy.
QString AutomationCommands::Idle(const QString&) {
    return Gestures.Idle() ? QStringLiteral("ok idle") : QStringLiteral("ok busy");
}

QString AutomationCommands::Quit(const QString&) {
    // Queued like other input, so it keeps its place behind earlier gestures. The window can still
    // refuse to close, so "ok" does not mean that the program has ended.
    Later([this] { Window.close(); });
    return Ok;
}

} // namespace sonvirelle
