#include "ToolWindowStyle.h"

#include "SkinPalette.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace sonvirelle::ToolWindowStyle {

namespace {

constexpr QRgb SelectedRow = qRgb(132, 170, 104);
constexpr QRgb ToggleOff = qRgb(58, 74, 86);
constexpr QRgb LampGreen = qRgb(120, 230, 90);

QString Colour(QRgb rgb) {
    return QColor(rgb).name();
}

// The program's font against the desktop's: the editor's zoom (1 at 100 %).
double FontScale() {
    const double plain =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pointSizeF();
    return plain > 0 ? QFontInfo(QApplication::font()).pointSizeF() / plain : 1.0;
}

// Keeps a window at the program's font, which the editor's zoom sets, and its size in step with it
// as the editor window's is. A style sheet keeps the font its widgets were polished with until it
// is applied again. The application hears of a new font before any widget does, so the window and
// its sheet change first.
class ProgramFont : public QObject {
public:
    ProgramFont(QWidget& window, QWidget& sheetHolder)
        : QObject(&window), Window(window), SheetHolder(sheetHolder), Scale(1.0) {
        qApp->installEventFilter(this);
        Follow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationFontChange) {
            Follow();
            SheetHolder.setStyleSheet(SheetHolder.styleSheet());
        }
        return false;
    }

private:
    void Follow() {
        Window.setFont(QApplication::font());
        const double scale = FontScale();
        if (scale == Scale) {
            return;
        }
        // The size the window has, or was given, at 100 %, at the new zoom.
        QSize size(static_cast<int>(std::lround(Window.width() * scale / Scale)),
                   static_cast<int>(std::lround(Window.height() * scale / Scale)));
        if (const QScreen* screen = Window.screen()) {
            size = size.boundedTo(screen->availableGeometry().size());
        }
        Window.resize(size);
        Scale = scale;
    }

    QWidget& Window;
    QWidget& SheetHolder;
    double Scale; // of the window's size
};

// Whether a column's width is one given to it, not one the header works out: the last column shown
// may stretch to the list's edge.
bool WidthGiven(const QHeaderView& columns, int index) {
    int lastShown = -1;
    for (int place = columns.count() - 1; place >= 0 && lastShown < 0; --place) {
        if (!columns.isSectionHidden(columns.logicalIndex(place))) {
            lastShown = columns.logicalIndex(place);
        }
    }
    const QHeaderView::ResizeMode mode = columns.sectionResizeMode(index);
    return !columns.isSectionHidden(index) &&
           !(columns.stretchLastSection() && index == lastShown) &&
           (mode == QHeaderView::Interactive || mode == QHeaderView::Fixed);
}

// Keeps a list's rows and columns in step with its font, which the editor's zoom sets: each column
// keeps its width in lines of text, whether the window or the musician gave it.
class ListZoom : public QObject {
public:
    explicit ListZoom(QTableView& list)
        : QObject(&list), List(list), LineHeight(list.fontMetrics().height()) {
        list.installEventFilter(this);
        FitRows();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange) {
            Follow();
        }
        return false;
    }

private:
    void FitRows() { List.verticalHeader()->setDefaultSectionSize(LineHeight); }

    void Follow() {
        const int height = List.fontMetrics().height();
        if (height == LineHeight) {
            return;
        }
        QHeaderView& columns = *List.horizontalHeader();
        const auto count = static_cast<std::size_t>(columns.count());
        Lines.resize(count, 0.0);
        Given.resize(count, -1);
        for (std::size_t column = 0; column < count; ++column) {
            const int index = static_cast<int>(column);
            if (!WidthGiven(columns, index)) {
                continue;
            }
            if (columns.sectionSize(index) != Given[column]) {
                Lines[column] = static_cast<double>(columns.sectionSize(index)) / LineHeight;
            }
            columns.resizeSection(index, static_cast<int>(std::lround(Lines[column] * height)));
            Given[column] = columns.sectionSize(index);
        }
        LineHeight = height;
        FitRows();
    }

    QTableView& List;
    int LineHeight;
    std::vector<double> Lines; // each column's width in lines of text
    std::vector<int> Given;    // the width this last gave each column
};

} // namespace

QString StyleSheet() {
    using namespace Palette;
    return QStringLiteral(
               "QLabel { color: %1; }"
               "QToolButton { color: %2; border: 1px solid %3; border-radius: 3px;"
               "  padding: 3px 9px 2px 9px; background: %4; font-weight: bold; }"
               "QToolButton:!checkable { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               "  stop:0 %5, stop:1 %6); }"
               "QToolButton:pressed { background: %7; padding-top: 4px; padding-bottom: 1px; }"
               "QToolButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               "  stop:0 %5, stop:1 %6); border-bottom: 3px solid %8; padding-bottom: 0px; }"
               "QToolButton#Pause:checked { color: %9; }"
               "QTableView, QListView { background: %10; color: %11; border: 2px solid %3;"
               "  selection-background-color: %12; selection-color: %11; gridline-color: %10; }"
               "QTableView::indicator { width: 9px; height: 9px; border: 2px solid %11;"
               "  background: %10; }"
               "QTableView::indicator:checked { background: %11; }"
               "QHeaderView::section { background: %13; color: %1; border: none;"
               "  border-bottom: 1px solid %14; padding: 2px 4px; }"
               "QLineEdit, QComboBox { background: %10; color: %11; border: 2px solid %3;"
               "  padding: 2px 4px; selection-background-color: %12; selection-color: %11; }"
               "QComboBox QAbstractItemView { background: %10; color: %11;"
               "  selection-background-color: %12; selection-color: %11; }"
               "QProgressBar { background: %3; color: %1; border: 1px solid %14;"
               "  text-align: center; }"
               "QProgressBar::chunk { background: %8; }")
        .arg(Colour(Caption), Colour(KeyCaption), Colour(PanelDeep), Colour(ToggleOff),
             Colour(KeyBlueTop), Colour(KeyBlueBottom), Colour(KeyPressedBottom), Colour(LampGreen),
             Colour(KeyCaptionExit))
        .arg(Colour(LcdGreenBacklight), Colour(LcdGreenDot), Colour(SelectedRow), Colour(Panel),
             Colour(Rule));
}

QWidget& ApplyLook(QWidget& window) {
    QPalette slate = window.palette();
    slate.setColor(QPalette::Window, QColor(Palette::Panel));
    window.setPalette(slate);
    window.setAutoFillBackground(true);
    auto* panel = new QWidget(&window);
    panel->setObjectName(QStringLiteral("ToolWindowPanel"));
    panel->setStyleSheet(StyleSheet());
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(panel);
    FollowProgramFont(window, *panel);
    return *panel;
}

void FollowProgramFont(QWidget& window, QWidget& sheetHolder) {
    new ProgramFont(window, sheetHolder);
}

QFont FixedPitchFont() {
    QFont font;
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void PrepareList(QTableView& list) {
    list.setShowGrid(false);
    list.setWordWrap(false);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setFont(FixedPitchFont());
    QHeaderView* rows = list.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    new ListZoom(list);
    QHeaderView* columns = list.horizontalHeader();
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QToolButton* AddKey(QWidget& row, const QString& caption, const QString& tip) {
    auto* key = new QToolButton(&row);
    key->setText(caption);
    key->setToolTip(tip);
    key->setFocusPolicy(Qt::TabFocus);
    row.layout()->addWidget(key);
    return key;
}

QWidget* AddRow(QWidget& parent) {
    auto* row = new QWidget(&parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return row;
}

} // namespace sonvirelle::ToolWindowStyle
