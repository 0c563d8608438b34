#include "LibraryFixtures.h"
#include "LibraryWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QListView>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::NamedPerformance;

class SetListPaneTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    LibraryStore Store;
    std::unique_ptr<LibraryWindow> Window;
    QStringList Messages;
    QStringList Names{"Gig"}; // what the name dialog answers, in turn
    bool ConfirmAnswer = true;
    QStringList Questions;

    void SetUp() override {
        ASSERT_TRUE(Store.Open(Folder.filePath("library.sqlite")));
        Store.Record(std::vector<Sighting>{{NamedPerformance("Alto Sax", 7), "/b/live.SPB", 0},
                                           {NamedPerformance("Brass Hi", 6), "/b/live.SPB", 1},
                                           {NamedPerformance("Cello Pd", 12), "/b/live.SPB", 2},
                                           {NamedPerformance("Deep Bs", 5), "/b/live.SPB", 3}},
                     SeenHow::Loaded);
        Window = std::make_unique<LibraryWindow>(Store);
        Window->ShowMessage = [this](const QString& text) { Messages.append(text); };
        SetListPane& pane = Window->SetLists();
        pane.AskName = [this](const QString&, const QString&) -> std::optional<QString> {
            if (Names.isEmpty()) {
                return std::nullopt;
            }
            return Names.takeFirst();
        };
        pane.Confirm = [this](const QString& question) {
            Questions.append(question);
            return ConfirmAnswer;
        };
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    SetListPane& Pane() { return Window->SetLists(); }
    QToolButton& Key(const QString& text) {
        for (QToolButton* key : Pane().findChildren<QToolButton*>()) {
            if (key->text() == text) {
                return *key;
            }
        }
        ADD_FAILURE() << "no key " << text.toStdString();
        return *Pane().findChild<QToolButton*>();
    }
    QStringList Entries() {
        QStringList names;
        for (const LibraryEntry& entry : Pane().Model().Entries()) {
            names.append(entry.Name);
        }
        return names;
    }
    // What is kept, as another program reads it.
    QStringList Kept() {
        LibraryStore other;
        EXPECT_TRUE(other.Open(Store.Path()));
        QStringList names;
        const std::optional<SetList> kept = other.ReadSetList(Pane().Current());
        for (const LibraryEntry& entry : kept->Entries) {
            names.append(entry.Name);
        }
        return names;
    }
    QPoint LibraryRow(int row) {
        QTableView& list = Window->List();
        return list.visualRect(Window->Model().index(row, LibraryModel::ColumnName)).center();
    }
    void ClickLibraryRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(Window->List().viewport(), Qt::LeftButton, modifiers, LibraryRow(row));
    }
    // A point on an entry of the set list: its upper half drops before it, its lower after it.
    QPoint EntryPoint(int row, bool upperHalf) {
        const QRect rect = Pane().List().visualRect(Pane().Model().index(row));
        return {rect.center().x(), upperHalf ? rect.top() + 2 : rect.bottom() - 2};
    }

    // The musician presses on the rows and moves the mouse away: the list starts its drag (an
    // offscreen platform ends it at once, so the platform's part, the drop, is delivered here
    // with the data the list put on the drag).
    void Drag(QAbstractItemView& from, QPoint press, const QModelIndexList& rows, QPoint to,
              Qt::DropAction action) {
        QTest::mousePress(from.viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(from.viewport(), press + QPoint(0, 3 * QApplication::startDragDistance()));
        QTest::mouseRelease(from.viewport(), Qt::LeftButton, {}, press);
        std::unique_ptr<QMimeData> data(from.model()->mimeData(rows));
        QWidget* target = Pane().List().viewport();
        QDragEnterEvent enter(to, action, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(to, action, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(to), action, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
    }
    void DragLibraryRows(const std::vector<int>& rows, QPoint to) {
        QModelIndexList indexes;
        for (const int row : rows) {
            indexes.append(Window->Model().index(row, 0));
        }
        Drag(Window->List(), LibraryRow(rows.front()), indexes, to, Qt::CopyAction);
    }
};

TEST_F(SetListPaneTest, RowsDraggedInJoinWhereTheyFallAndEntriesDraggedMoveThere) {
    QTest::mouseClick(&Key("New..."), Qt::LeftButton);
    EXPECT_EQ(Pane().Chooser().currentText(), "Gig (0)");
    // Library rows are by name: Alto, Brass, Cello, Deep. Two chosen with ctrl land in an empty
    // list in the library's order.
    ClickLibraryRow(3);
    ClickLibraryRow(0, Qt::ControlModifier);
    DragLibraryRows({0, 3}, Pane().List().viewport()->rect().center());
    EXPECT_EQ(Entries(), (QStringList{"Alto Sax", "Deep Bs"}));
    // Dropped on the upper half of the second entry: before it. The same performance twice.
    ClickLibraryRow(2);
    DragLibraryRows({2}, EntryPoint(1, true));
    ClickLibraryRow(0);
    DragLibraryRows({0}, EntryPoint(2, false));
    EXPECT_EQ(Entries(), (QStringList{"Alto Sax", "Cello Pd", "Deep Bs", "Alto Sax"}));
    EXPECT_EQ(Pane().Model().data(Pane().Model().index(2), Qt::DisplayRole).toString(),
              "  3  Deep Bs");

    // The first entry dragged below the third; then the last two dragged to the top.
    QListView& list = Pane().List();
    Drag(list, EntryPoint(0, true), {Pane().Model().index(0)}, EntryPoint(2, false),
         Qt::MoveAction);
    EXPECT_EQ(Entries(), (QStringList{"Cello Pd", "Deep Bs", "Alto Sax", "Alto Sax"}));
    Drag(list, EntryPoint(2, true), {Pane().Model().index(2), Pane().Model().index(3)},
         EntryPoint(0, true), Qt::MoveAction);
    EXPECT_EQ(Entries(), (QStringList{"Alto Sax", "Alto Sax", "Cello Pd", "Deep Bs"}));
    EXPECT_EQ(Kept(), Entries());
    EXPECT_EQ(list.selectionModel()->selectedIndexes().size(), 2) << "the moved rows stay chosen";
    EXPECT_EQ(Pane().Chooser().currentText(), "Gig (4)");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(SetListPaneTest, EverythingWorksFromTheKeyboardAndTheControlsHaveNames) {
    // Without a list, the keys that need one are off and a drop finds no taker.
    EXPECT_FALSE(Key("Add").isEnabled());
    const std::unique_ptr<QMimeData> rows(Window->Model().mimeData({Window->Model().index(0, 0)}));
    EXPECT_FALSE(Pane().Model().canDropMimeData(rows.get(), Qt::CopyAction, 0, 0, {}));
    Names = {"Friday"};
    QTest::mouseClick(&Key("New..."), Qt::LeftButton);
    Window->List().setFocus();
    for (const int row : {1, 2, 3}) {
        Window->List().selectRow(row);
        QTest::keyClick(&Window->List(), Qt::Key_Insert);
    }
    EXPECT_EQ(Entries(), (QStringList{"Brass Hi", "Cello Pd", "Deep Bs"}));
    // Insert puts the chosen rows after the current entry.
    Pane().List().setCurrentIndex(Pane().Model().index(0));
    Window->List().selectRow(0);
    QTest::keyClick(&Window->List(), Qt::Key_Insert);
    EXPECT_EQ(Entries(), (QStringList{"Brass Hi", "Alto Sax", "Cello Pd", "Deep Bs"}));

    QListView& list = Pane().List();
    list.setFocus();
    list.setCurrentIndex(Pane().Model().index(1));
    QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier); // already last: stays
    EXPECT_EQ(Entries(), (QStringList{"Brass Hi", "Cello Pd", "Deep Bs", "Alto Sax"}));
    QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(list.currentIndex().row(), 2);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(Entries(), (QStringList{"Brass Hi", "Cello Pd", "Deep Bs"}));
    EXPECT_EQ(Kept(), Entries());

    // Renamed; a name another list has is refused with the reason and changes nothing.
    ASSERT_TRUE(Store.CreateSetList("Saturday").has_value());
    Names = {"saturday", "Friday late"};
    QTest::mouseClick(&Key("Rename..."), Qt::LeftButton);
    EXPECT_EQ(Messages, QStringList{"There is a set list called \"Saturday\" already"});
    QTest::mouseClick(&Key("Rename..."), Qt::LeftButton);
    EXPECT_EQ(Pane().Chooser().currentText(), "Friday late (3)");

    // Delete asks first; No keeps the list.
    ConfirmAnswer = false;
    QTest::mouseClick(&Key("Delete"), Qt::LeftButton);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains("\"Friday late\" of 3 entries"))
        << Questions[0].toStdString();
    EXPECT_EQ(Store.SetLists().size(), 2u);
    ConfirmAnswer = true;
    QTest::mouseClick(&Key("Delete"), Qt::LeftButton);
    EXPECT_EQ(Store.SetLists().size(), 1u);
    EXPECT_EQ(Pane().Chooser().currentText(), "Saturday (0)");
    EXPECT_EQ(Store.Count(), 4) << "the performances stay in the library";

    qint64 played = 0;
    Pane().OnPlay = [&](qint64 id) { played = id; };
    QTest::keyClick(&Key("\u25b6 Play on stage"), Qt::Key_Space);
    EXPECT_EQ(played, Store.FindSetList("Saturday")->Id);

    // Each control says what it is to a screen reader, and Tab reaches the keys.
    for (QWidget* control :
         std::initializer_list<QWidget*>{&Pane().Chooser(), &Pane().List(), &Key("New..."),
                                         &Key("Add"), &Key("\u25b6 Play on stage")}) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(reader, nullptr);
        EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty())
            << control->objectName().toStdString();
        EXPECT_NE(control->focusPolicy() & Qt::TabFocus, 0);
    }
}

} // namespace
} // namespace sonvirelle
