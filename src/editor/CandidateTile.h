#pragma once

#include "PerformanceRecord.h"

#include <QToolButton>

#include <vector>

namespace sonvirelle {

// One candidate of a climb round: its key (1-9, then A, B, ...), a picture of a few of its
// values so that candidates can be told apart at a glance, a lit frame while it is the one
// playing and a star when it is a favourite. A click plays it; the star key beside it marks it.
class CandidateTile : public QToolButton {
public:
    CandidateTile(int index, QWidget* parent = nullptr);

    // The key that picks candidate index: "1".."9", then "A".."W".
    static QString KeyOf(int index);
    // The candidate whose key this is, or -1.
    static int IndexOfKey(int key);

    void Show(const PerformanceRecord& record, bool playing, bool favourite);
    QToolButton& Star() { return *StarKey; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Index;
    std::vector<double> Shape; // the values pictured, each 0..1
    bool Playing = false;
    bool Favourite = false;
    QToolButton* StarKey;
};

} // namespace sonvirelle
