/*
 * Turns a widget into one line of text by trying a fixed list of describers, each bound to one
 * control type, until one answers. Describe falls back to the widget's visibility when none does.
 * DescribeRow reads its texts straight from the list's model and joins them as the display's lines
 * are joined.
 */
#include "ControlDescriptions.h"

#include "Controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QStringList>

#include <functional>

namespace sonvirelle::ControlDescriptions {

namespace {

QString OnOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// One describer per kind of control; the first whose kind matches answers.
template <class Control>
std::function<std::optional<QString>(const QWidget&)>
Describer(std::function<QString(const Control&)> describe) {
    // An empty optional means the widget is of another type, which differs from an empty text: a
    // label without text still answers. The describe function is captured by value because it
    // outlives this call.
    return [describe](const QWidget& widget) -> std::optional<QString> {
        if (const auto* control = qobject_cast<const Control*>(&widget)) {
            return describe(*control);
        }
        return std::nullopt;
    };
}

const std::vector<std::function<std::optional<QString>(const QWidget&)>>& Describers() {
    // Built on the first call and then kept. Order matters where types overlap, as qobject_cast
    // also accepts derived classes: a specific type has to come before its base.
    static const std::vector<std::function<std::optional<QString>(const QWidget&)>> describers = {
        Describer<TVurxPoti>([](const TVurxPoti& knob) {
            return QString::number(knob.Position()) + QStringLiteral(" | ") + knob.ValueText();
        }),
        Describer<TVurxSlider>(
            [](const TVurxSlider& slider) { return QString::number(slider.Position()); }),
        Describer<TVurxBtn>([](const TVurxBtn& button) { return OnOff(button.Switched()); }),
        Describer<TVurxLed>([](const TVurxLed& led) { return OnOff(led.Shining()); }),
        Describer<TVurxLCD>([](const TVurxLCD& display) { return Joined(display.Text()); }),
        Describer<TVurxLabel>([](const TVurxLabel& label) { return label.Text(); }),
        Describer<QLabel>([](const QLabel& label) { return label.text(); }),
        Describer<QAbstractButton>(
            [](const QAbstractButton& button) { return button.text().remove(QLatin1Char('&')); }),
        Describer<QAbstractItemView>([](const QAbstractItemView& view) {
            // The selection model is null while the view has no model. Only rows selected in full
            // count, the first one is reported, and -1 means none.
            const QModelIndexList selected = view.selectionModel() != nullptr
                                                 ? view.selectionModel()->selectedRows()
                                                 : QModelIndexList();
            return QString::number(selected.isEmpty() ? -1 : selected.constFirst().row());
        }),
    };
    return describers;
}

} // namespace

QString Describe(const QWidget& widget) {
    for (const auto& describer : Describers()) {
        if (const std::optional<QString> text = describer(widget)) {
            return *text;
        }
    }
    return widget.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden");
}

QString DescribeRow(const QAbstractItemView& view, int row) {
    const QAbstractItemModel* model = view.model();
    // Rows count from 0: of three rows, 2 is the last that passes.
    if (model == nullptr || row < 0 || row >= model->rowCount()) {
        return {};
    }
    QStringList columns;
    for (int column = 0; column < model->columnCount(); ++column) {
        columns.append(model->index(row, column).data().toString());
    }
    return Joined(columns);
}

QString Joined(const QStringList& parts) {
    return parts.join(QStringLiteral(" | "));
}

} // namespace sonvirelle::ControlDescriptions
