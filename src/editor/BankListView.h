#pragma once

#include <QColor>
#include <QTreeWidget>

namespace sonvirelle {

// A bank list as the page shows it: a tree of 128 rows that, while it has the keyboard, wears the
// panel's amber corner brackets over its rows, so Ctrl+C, Ctrl+V and Enter have a visible target.
class BankListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit BankListView(QWidget* parent = nullptr);

    void SetFocusMarkColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor FocusMark = Qt::yellow;
};

} // namespace sonvirelle
