#pragma once

#include "PerformanceDifferences.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QTreeWidget;

namespace sonvirelle {

// "What changed": the parameters in which two performances differ, one line each in the panel's
// words: the control's name, where it lies (layer, knob, slot) and both values as the control
// shows them (a knob's text with the stored number in brackets), on a green list like the bank
// lists. A click on a line asks for that parameter's control.
class ChangesWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChangesWindow(QWidget* parent);

    // Shows how `after` differs from `before` under a heading, the value columns titled after
    // the performances.
    void ShowDifferences(const QString& heading, const QString& beforeTitle,
                         const QString& afterTitle, const PerformanceRecord& before,
                         const PerformanceRecord& after);
    const std::vector<ParameterDifference>& Differences() const { return Shown; }
    QTreeWidget& List() { return *Lines; }

    std::function<void(const ParameterDifference& difference)> OnLineClicked;

private:
    void WidenToColumns();

    QLabel* Heading;
    QTreeWidget* Lines;
    std::vector<ParameterDifference> Shown;
};

} // namespace sonvirelle
