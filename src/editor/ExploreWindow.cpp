/*
 * Builds the Explore window with its three tabs, which turn clicks, drags and keys into calls on
 * one ExploreSession. The session holds the locks, corners, candidates and favourites, and the
 * window reads them back: Refresh for the climb tiles, keys and seed, ShowCorners for the morph
 * corners, FillLocks for the lock list. Choices that need a dialog go through function members
 * with defaults, which the owner can replace. A morph is a run of moves closed by EndMorph, so a
 * release, a single step and hiding the window all lead to that call.
 */
#include "ExploreWindow.h"

#include "CandidateTile.h"
#include "MorphPad.h"
#include "ParameterKinds.h"
#include "ParameterPanelText.h"
#include "ToolWindowStyle.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace sonvirelle {

namespace {

constexpr QSize WindowSize(640, 560);
constexpr int GridColumns = 4;
// Sliders hold whole numbers, so the morph from 0 to 1 is counted in thousandths: position 250 is
// 0.25.
constexpr int SliderSteps = 1000;
const QString CornerNames[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                               QStringLiteral("D")};

// The tabs, the sliders and the number field in the look of the panel's other keys and displays.
const QString ExtraStyle = QStringLiteral(
    "QTabWidget::pane { border: 2px solid #10161b; top: -2px; }"
    "QTabBar::tab { color: #c4d4dd; background: #3a4a56; border: 1px solid #10161b;"
    "  padding: 4px 14px; font-weight: bold; }"
    "QTabBar::tab:selected { background: #4c6272; border-bottom: 3px solid #78e65a; }"
    "QSpinBox { background: #aacc88; color: #161e10; border: 2px solid #10161b; padding: 2px; }"
    "QCheckBox { color: #c4d4dd; }");

// The row gets its layout here, and callers add to it through layout(). Caption and the casts to
// QHBoxLayout in BuildClimb rely on it.
QWidget* Row(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return row;
}

QLabel* Caption(QWidget& row, const QString& text) {
    auto* label = new QLabel(text, &row);
    row.layout()->addWidget(label);
    return label;
}

QString SectionCaption(Section section) {
    // Indexed by the value of Section, so the order must be that of the enum. FillLocks asks for a
    // caption for each value below SectionCount.
    static const QString captions[] = {QStringLiteral("Common (volume, portamento, controllers)"),
                                       QStringLiteral("Effects (reverb, chorus, variation)"),
                                       QStringLiteral("Arpeggio"),
                                       QStringLiteral("Layer 1"),
                                       QStringLiteral("Layer 2"),
                                       QStringLiteral("Layer 3"),
                                       QStringLiteral("Layer 4")};
    return captions[static_cast<int>(section)];
}

// A parameter of the lock list as the performance page names it, and where on the page it is.
struct LockRow {
    Param Parameter;
    QString Name;
    Section Group; // the layer parameters under layer 1: a lock keeps every layer
};

QString GroupCaption(Section group) {
    switch (group) {
    case Section::Common:
        return QStringLiteral("Common");
    case Section::Effects:
        return QStringLiteral("Effects");
    case Section::Arpeggio:
        return QStringLiteral("Arpeggio");
    // LockRows asks for the section at layer 1, so the layer parameters arrive here.
    default:
        return QStringLiteral("Every layer");
    }
}

// A lock keeps a parameter at every index. The page names each knob of the knob values on its
// own ("Knob 3"); the lock names them all, in the view the ACT or SCN buttons choose.
QString LockName(Param param) {
    switch (param) {
    case Param::KnobValue:
        return QStringLiteral("Knobs 1-8, actual settings");
    case Param::SceneKnob:
        return QStringLiteral("Knobs 1-8, scene 1 and 2 settings");
    default:
        return QString::fromStdString(PanelName(param, 1));
    }
}

// A name as a musician sorts it: letters regardless of case, numbers by their value ("Variation
// parameter 10" after 5).
QString SortKey(const QString& name) {
    QString key;
    QString digits;
    // Numbers are padded to four digits, so "parameter 5" becomes "parameter 0005" and sorts
    // before "parameter 0010". Longer numbers are not cut.
    const auto endNumber = [&] {
        key += digits.rightJustified(4, u'0');
        digits.clear();
    };
    for (const QChar letter : name.toCaseFolded()) {
        if (letter.isDigit()) {
            digits += letter;
            continue;
        }
        if (!digits.isEmpty()) {
            endNumber();
        }
        key += letter;
    }
    // A name that ends in a number has no letter after it to close the number.
    if (!digits.isEmpty()) {
        endNumber();
    }
    return key;
}

// The parameters exploring may change, grouped as the page shows them and by name in each group.
std::vector<LockRow> LockRows() {
    std::vector<LockRow> rows;
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        if (KindOf(row.param) == ParamKind::Fixed) {
            continue; // never changed anyway
        }
        rows.push_back({row.param, LockName(row.param), SectionOf(row.param, 1)});
    }
    // By group first, in the order of the Section enum, then by name. The stable sort keeps the
    // catalogue's order for names whose keys are equal.
    std::stable_sort(rows.begin(), rows.end(), [](const LockRow& a, const LockRow& b) {
        if (a.Group != b.Group) {
            return a.Group < b.Group;
        }
        return SortKey(a.Name) < SortKey(b.Name);
    });
    return rows;
}

} // namespace

// The pages are built before the session's signals are connected and before the first Refresh,
// which uses the tiles, keys and labels that the three Build methods create. The function members
// set at the start are defaults that mostly open a dialog; an owner may replace them after
// construction.
ExploreWindow::ExploreWindow(ExploreSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), Session(session) {
    setWindowTitle(QStringLiteral("Explore"));
    setObjectName(QStringLiteral("Explore"));
    setAccessibleName(QStringLiteral("Explore"));
    resize(WindowSize);
    QWidget& panel = ToolWindowStyle::ApplyLook(*this);
    // Appended, since setStyleSheet replaces the whole sheet and would drop the common look.
    panel.setStyleSheet(panel.styleSheet() + ExtraStyle);
    ChooseFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("A performance to morph with"), QString(),
            QStringLiteral("Performance files (*.SPF *.spf *.SYX *.syx *.SPB *.spb)"));
    };
    ChooseFileSlot = [this](const QString&) -> std::optional<int> {
        bool chosen = false;
        const int slot =
            QInputDialog::getInt(this, QStringLiteral("Bank file"),
                                 QStringLiteral("Slot of the bank:"), 1, 1, BankSize, 1, &chosen);
        // The dialog counts slots from 1 and the callers from 0: an answer of 5 returns 4.
        return chosen ? std::optional<int>(slot - 1) : std::nullopt;
    };
    // Without an owner to supply the library, no entry comes back and the corner keeps its former
    // source.
    ChooseLibraryEntry = [] { return std::optional<LibraryEntry>(); };
    ChooseSlot = [this]() -> std::optional<std::pair<int, int>> {
        bool chosen = false;
        const QStringList titles = Session.SlotTitles();
        const QString title =
            QInputDialog::getItem(this, QStringLiteral("Keep candidate"),
                                  QStringLiteral("Keep it in:"), titles, 0, false, &chosen);
        const qsizetype row = titles.indexOf(title);
        if (!chosen || row < 0) {
            return std::nullopt;
        }
        // Bank 1 fills the first BankSize rows and bank 2 follows. Row BankSize + 2 therefore
        // gives bank 2, slot 2, counted from 0.
        return std::pair{row < BankSize ? 1 : 2, static_cast<int>(row % BankSize)};
    };
    ShowMessage = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Explore"), text);
    };

    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->setSpacing(6);
    Tabs = new QTabWidget(&panel);
    Tabs->setObjectName(QStringLiteral("ExploreModes"));
    Tabs->setAccessibleName(QStringLiteral("Explore modes"));
    Tabs->addTab(BuildRandomize(), QStringLiteral("Randomize"));
    Tabs->addTab(BuildMorph(), QStringLiteral("Morph"));
    Tabs->addTab(BuildClimb(), QStringLiteral("Climb"));
    Tabs->tabBar()->setObjectName(QStringLiteral("ExploreTabs"));
    layout->addWidget(Tabs, 1);
    // Made after the pages, so nothing that the Build methods run directly may call Say.
    Message = new QLabel(&panel);
    Message->setObjectName(QStringLiteral("ExploreMessage"));
    Message->setAccessibleName(QStringLiteral("Explore message"));
    layout->addWidget(Message);

    connect(&Session, &ExploreSession::ClimbChanged, this, &ExploreWindow::Refresh);
    connect(&Session, &ExploreSession::Status, this,
            [this](const QString& line1, const QString& line2) {
                // One line holds both parts, and the colon is left out when there is no second
                // part.
                Message->setText(line2.isEmpty() ? line1 : line1 + QStringLiteral(": ") + line2);
            });
    Refresh();
}

QToolButton* ExploreWindow::AddKey(QWidget& row, const QString& objectName, const QString& caption,
                                   const QString& tip, const std::function<void()>& action) {
    QToolButton* key = ToolWindowStyle::AddKey(row, caption, tip);
    // The object name is what Key looks up, so it has to be unique within the window.
    key->setObjectName(objectName);
    key->setAccessibleName(caption);
    connect(key, &QToolButton::clicked, this, action);
    return key;
}

QToolButton& ExploreWindow::Key(const QString& objectName) {
    // A key with this name must have been made by AddKey before. Otherwise findChild returns null
    // and there is nothing to refer to.
    return *findChild<QToolButton*>(objectName);
}

void ExploreWindow::Say(const QString& text) {
    Message->setText(text);
}

// Randomize -------------------------------------------------------------------------------------

QWidget* ExploreWindow::BuildRandomize() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    QWidget* controls = Row(page);
    Caption(*controls, QStringLiteral("Amount"));
    Amount = new QSlider(Qt::Horizontal, controls);
    Amount->setObjectName(QStringLiteral("Amount"));
    Amount->setAccessibleName(QStringLiteral("Randomize amount"));
    Amount->setRange(0, 100);
    Amount->setPageStep(10);
    // Set before valueChanged is connected, so the session's own amount is not written back to it.
    Amount->setValue(Session.Amount());
    controls->layout()->addWidget(Amount);
    AmountShown = Caption(*controls, QString());
    FitAmountShown();
    // Watches for font changes, after which eventFilter measures the label again.
    AmountShown->installEventFilter(this);
    Caption(*controls, QStringLiteral("Seed"));
    Seed = new QSpinBox(controls);
    Seed->setObjectName(QStringLiteral("Seed"));
    Seed->setAccessibleName(QStringLiteral("Randomize seed"));
    Seed->setToolTip(QStringLiteral("The same seed and amount give the same sound again"));
    // The session takes a 64-bit seed, but the spin box holds an int, so seeds entered here go
    // from 1 to the largest int.
    Seed->setRange(1, std::numeric_limits<int>::max());
    controls->layout()->addWidget(Seed);
    RandomizeButton =
        AddKey(*controls, QStringLiteral("Randomize"), QStringLiteral("Randomize"),
               QStringLiteral("A new sound near the edit; Ctrl+Z takes it back"), [this] {
                   // The field is read at this point and not while it is edited. Refresh
                   // afterwards shows the seed the session then has.
                   Session.SetSeed(static_cast<std::uint64_t>(Seed->value()));
                   Session.Randomize();
                   Refresh();
               });
    column->addWidget(controls);
    connect(Amount, &QSlider::valueChanged, this, [this](int value) {
        Session.SetAmount(value);
        AmountShown->setText(QStringLiteral("%1 %").arg(value));
    });
    AmountShown->setText(QStringLiteral("%1 %").arg(Session.Amount()));

    auto* title = new QLabel(QStringLiteral("Keep as it is (every mode):"), page);
    column->addWidget(title);
    Locks = new QTableWidget(page);
    Locks->setObjectName(QStringLiteral("ExploreLocks"));
    Locks->setAccessibleName(QStringLiteral("Sections and parameters kept as they are"));
    Locks->setColumnCount(2);
    Locks->setHorizontalHeaderLabels(
        {QStringLiteral("Section or parameter"), QStringLiteral("Where")});
    ToolWindowStyle::PrepareList(*Locks);
    Locks->setSelectionMode(QAbstractItemView::SingleSelection);
    Locks->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Locks->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    column->addWidget(Locks, 1);
    FillLocks();
    connect(Locks, &QTableWidget::itemChanged, this, [this] { LocksEdited(); });
    return page;
}

void ExploreWindow::FillLocks() {
    // Adding items emits itemChanged. Without this flag LocksEdited would read a half-filled table
    // and overwrite the session's locks, which the loops below are still reading through a
    // reference.
    FillingLocks = true;
    const ExploreLocks& locks = Session.Locks();
    Locks->setRowCount(0);
    // The tick box and the name in the first column; the row reads as both columns together.
    const auto add = [this](const QString& text, const QString& where, bool checked,
                            const QVariant& data) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        // A section row carries text such as section:2, a parameter row the number of its Param.
        // LocksEdited tells them apart by the type of the value.
        item->setData(Qt::UserRole, data);
        auto* place = new QTableWidgetItem(where);
        place->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (!where.isEmpty()) {
            item->setData(Qt::AccessibleTextRole, text + QStringLiteral(", ") + where.toLower());
        }
        const int row = Locks->rowCount();
        Locks->insertRow(row);
        Locks->setItem(row, 0, item);
        Locks->setItem(row, 1, place);
        return item;
    };
    for (int section = 0; section < SectionCount; ++section) {
        add(SectionCaption(static_cast<Section>(section)), QString(),
            locks.Sections[static_cast<std::size_t>(section)],
            QStringLiteral("section:%1").arg(section));
    }
    for (const LockRow& row : LockRows()) {
        const bool locked = std::find(locks.Parameters.begin(), locks.Parameters.end(),
                                      row.Parameter) != locks.Parameters.end();
        const std::string_view stored = Describe(row.Parameter).name;
        add(row.Name, GroupCaption(row.Group), locked, static_cast<int>(row.Parameter))
            ->setToolTip(QStringLiteral("On the command line: --keep ") +
                         QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size())));
    }
    FillingLocks = false;
}

void ExploreWindow::LocksEdited() {
    if (FillingLocks) {
        return;
    }
    // The locks are built anew from the ticks in the table, so unticking a row is enough to drop
    // its lock.
    ExploreLocks locks;
    for (int row = 0; row < Locks->rowCount(); ++row) {
        const QTableWidgetItem* item = Locks->item(row, 0);
        if (item->checkState() != Qt::Checked) {
            continue;
        }
        const QVariant data = item->data(Qt::UserRole);
        if (data.typeId() == QMetaType::QString) {
            // For section:2 the part after the colon is 2, and Sections[2] is set.
            locks.Sections[static_cast<std::size_t>(data.toString().section(u':', 1).toInt())] =
                true;
        } else {
            locks.Parameters.push_back(static_cast<Param>(data.toInt()));
        }
    }
    Session.SetLocks(locks);
}

// Morph -----------------------------------------------------------------------------------------

QWidget* ExploreWindow::BuildMorph() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* corners = new QWidget(page);
    auto* grid = new QGridLayout(corners);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int corner = 0; corner < ExploreSession::CornerCount; ++corner) {
        const auto at = static_cast<std::size_t>(corner);
        auto* name = new QLabel(CornerNames[corner], corners);
        auto* chooser = new QComboBox(corners);
        chooser->setObjectName(QStringLiteral("Corner%1").arg(CornerNames[corner]));
        chooser->setAccessibleName(QStringLiteral("Morph corner %1").arg(CornerNames[corner]));
        chooser->setMaxVisibleItems(20);
        auto* title = new QLabel(corners);
        title->setObjectName(QStringLiteral("Corner%1Title").arg(CornerNames[corner]));
        Corners[at] = chooser;
        CornerTitles[at] = title;
        grid->addWidget(name, corner, 0);
        grid->addWidget(chooser, corner, 1);
        grid->addWidget(title, corner, 2);
        // activated comes from a choice by the user and not from setCurrentIndex, so CornerChosen
        // can set the index back without calling itself.
        connect(chooser, &QComboBox::activated, this,
                [this, corner](int choice) { CornerChosen(corner, choice); });
    }
    grid->setColumnStretch(2, 1);
    column->addWidget(corners);
    // Fills the choosers of all corners at once, so the loop above has to be done.
    FillCornerChoosers();

    QWidget* pairRow = Row(page);
    Caption(*pairRow, QStringLiteral("A"));
    Pair = new QSlider(Qt::Horizontal, pairRow);
    Pair->setObjectName(QStringLiteral("MorphSlider"));
    Pair->setAccessibleName(QStringLiteral("Morph from A to B"));
    Pair->setRange(0, SliderSteps);
    Pair->setPageStep(SliderSteps / 10);
    Pair->setSingleStep(SliderSteps / 50);
    pairRow->layout()->addWidget(Pair);
    Caption(*pairRow, QStringLiteral("B"));
    column->addWidget(pairRow);
    connect(Pair, &QSlider::valueChanged, this, [this](int value) {
        // Position 250 asks for 0.25 of the way from A to B. If MorphTo returns false, the hint is
        // shown and EndMorph is not called.
        if (!Session.MorphTo(static_cast<double>(value) / SliderSteps)) {
            Say(QStringLiteral("Choose A and B to morph between"));
            return;
        }
        // A key or a click beside the handle is a move of its own.
        if (!Pair->isSliderDown()) {
            Session.EndMorph();
        }
    });
    // A drag makes many moves, and its release closes them.
    connect(Pair, &QSlider::sliderReleased, this, [this] { Session.EndMorph(); });

    PadView = new MorphPad(page);
    column->addWidget(PadView, 1);
    // The pad follows the slider's pattern: a MorphPadTo for each move it reports, then one
    // EndMorph on release.
    PadView->OnMoved = [this](QPointF position) { Session.MorphPadTo(position.x(), position.y()); };
    PadView->OnReleased = [this] { Session.EndMorph(); };
    // Uses the pad and the slider, so it runs once both exist.
    ShowCorners();
    return page;
}

void ExploreWindow::FillCornerChoosers() {
    const QStringList titles = Session.SlotTitles();
    for (std::size_t corner = 0; corner < Corners.size(); ++corner) {
        QComboBox& chooser = *Corners[corner];
        const QSignalBlocker quiet(chooser);
        chooser.clear();
        // The order must match the Choice constants: none, the edit, the slots, file, library.
        // ChoiceFile and ChoiceLibrary fit as long as SlotTitles returns as many titles as there
        // are values from ChoiceFirstSlot up to ChoiceFile.
        chooser.addItem(QStringLiteral("(none)"));
        chooser.addItem(QStringLiteral("The edit"));
        chooser.addItems(titles);
        chooser.addItem(QStringLiteral("File..."));
        chooser.addItem(QStringLiteral("Library..."));
        // clear() lost the selection, so the recorded choice of the corner is selected again.
        chooser.setCurrentIndex(CornerChoice[corner]);
    }
}

void ExploreWindow::CornerChosen(int corner, int choice) {
    const auto at = static_cast<std::size_t>(corner);
    std::optional<ExploreSource> source;
    if (choice == ChoiceEdit) {
        source = Session.TheEdit();
    } else if (choice >= ChoiceFirstSlot && choice < ChoiceFile) {
        // The slots of both banks run on in one list. A slot of BankSize + 3 is bank 2, slot 3,
        // counted from 0.
        const int slot = choice - ChoiceFirstSlot;
        source = Session.FromSlot(slot < BankSize ? 1 : 2, slot % BankSize);
    } else if (choice == ChoiceFile) {
        const QString file = ChooseFile();
        if (!file.isEmpty()) {
            const bool bank = file.endsWith(QStringLiteral(".spb"), Qt::CaseInsensitive);
            // A bank file needs a slot, and an empty answer means the user cancelled. Other files
            // take slot 0 without asking.
            const std::optional<int> slot = bank ? ChooseFileSlot(file) : std::optional<int>(0);
            QString error;
            // A cancelled slot leaves error empty, so the corner falls back without a message. An
            // error reported by FromFile is shown first.
            source = slot ? ExploreSession::FromFile(file, *slot, error) : std::nullopt;
            if (!error.isEmpty()) {
                ShowMessage(error);
            }
        }
    } else if (choice == ChoiceLibrary) {
        if (const std::optional<LibraryEntry> entry = ChooseLibraryEntry()) {
            source = ExploreSession::FromLibrary(*entry);
        }
    }
    if (choice != ChoiceNone && !source) {
        // Cancelled or unreadable: the corner stays as it was.
        Corners[at]->setCurrentIndex(CornerChoice[at]);
        return;
    }
    // Recorded once the source is there, so CornerChoice names the last choice that worked, to
    // which a cancelled one returns.
    CornerChoice[at] = choice;
    if (source) {
        Session.SetCorner(corner, *source);
    } else {
        Session.ClearCorner(corner);
    }
    ShowCorners();
}

void ExploreWindow::ShowCorners() {
    QStringList captions;
    bool ready = true;
    for (int corner = 0; corner < ExploreSession::CornerCount; ++corner) {
        const std::optional<ExploreSource>& source = Session.Corner(corner);
        const QString title = source ? source->Title() : QString();
        CornerTitles[static_cast<std::size_t>(corner)]->setText(title);
        captions << CornerNames[corner] +
                        (source ? QStringLiteral(" ") + source->Name() : QString());
        // The pad needs a source in every corner, while the slider below needs A and B only.
        ready = ready && source.has_value();
    }
    PadView->SetCorners(captions);
    PadView->SetReady(ready);
    Pair->setEnabled(Session.Corner(0) && Session.Corner(1));
}

// Climb -----------------------------------------------------------------------------------------

QWidget* ExploreWindow::BuildClimb() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    QWidget* top = Row(page);
    AddKey(*top, QStringLiteral("NewClimb"), QStringLiteral("New climb"),
           QStringLiteral("Sixteen candidates around the edit as it is now"),
           [this] { Session.StartClimb(); });
    RoundShown = Caption(*top, QString());
    RoundShown->setObjectName(QStringLiteral("Round"));
    static_cast<QHBoxLayout*>(top->layout())->setStretchFactor(RoundShown, 1);
    Caption(*top, QStringLiteral("On play"));
    Test = new QComboBox(top);
    Test->setObjectName(QStringLiteral("TestSound"));
    Test->setAccessibleName(QStringLiteral("Test sound on play"));
    // The order must be that of TestSound, since PlayCandidate casts the index to it.
    Test->addItems(
        {QStringLiteral("Silent"), QStringLiteral("Test note"), QStringLiteral("Test chord")});
    Test->setToolTip(QStringLiteral("The note last played on the on-screen keyboard, or a major "
                                    "chord on it, sounds when a candidate is played"));
    top->layout()->addWidget(Test);
    column->addWidget(top);

    auto* tiles = new QWidget(page);
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // Tiles for the largest round are made once; Refresh then shows as many as there are
    // candidates.
    for (int index = 0; index < ExploreSession::MoreRoundSize; ++index) {
        auto* tile = new CandidateTile(index, tiles);
        Tiles.push_back(tile);
        // Four rows, with the second sixteen in a block to the right of the first: index 5 goes to
        // row 1, column 1, and index 21 to row 1, column 5.
        grid->addWidget(tile, index / GridColumns % 4,
                        index % GridColumns +
                            (index >= ExploreSession::RoundSize ? GridColumns : 0));
        connect(tile, &QToolButton::clicked, this, [this, index] { PlayCandidate(index); });
        connect(&tile->Star(), &QToolButton::clicked, this, [this, index] {
            Session.ToggleFavourite(index);
            // Called here so that the star, the favourite count and the Next round key follow the
            // toggle at once.
            Refresh();
        });
    }
    column->addWidget(tiles, 1);

    QWidget* bottom = Row(page);
    AddKey(*bottom, QStringLiteral("More"), QStringLiteral("More"),
           QStringLiteral("Sixteen more candidates in this round"), [this] { Session.More(); });
    AddKey(*bottom, QStringLiteral("Back"), QStringLiteral("Back"),
           QStringLiteral("The round before, with its favourites"), [this] { Session.Back(); });
    AddKey(*bottom, QStringLiteral("NextRound"), QStringLiteral("Next round"),
           QStringLiteral("Breed the next round from the favourites (up to three)"),
           [this] { Session.NextRound(); });
    static_cast<QHBoxLayout*>(bottom->layout())->addStretch(1);
    AddKey(*bottom, QStringLiteral("KeepToSlot"), QStringLiteral("Keep to slot..."),
           QStringLiteral("Keep the candidate playing in a bank slot"), [this] { KeepToSlot(); });
    AddKey(*bottom, QStringLiteral("KeepToLibrary"), QStringLiteral("Keep to library"),
           QStringLiteral("Keep the candidate playing in the library, tagged \"explored\""),
           [this] {
               // A negative value means that no candidate is picked.
               if (Session.Picked() < 0) {
                   Say(QStringLiteral("Play a candidate first"));
               } else {
                   Session.KeepToLibrary(Session.Picked());
               }
           });
    column->addWidget(bottom);
    return page;
}

void ExploreWindow::PlayCandidate(int index) {
    // If the session does not take the candidate, neither the message nor the test sound follows.
    if (!Session.Pick(index)) {
        return;
    }
    Say(QStringLiteral("Candidate %1 plays; Ctrl+Z takes it back").arg(index + 1));
    // OnPlayed may be unset; the pick then goes without a test sound.
    if (OnPlayed) {
        OnPlayed(static_cast<TestSound>(Test->currentIndex()));
    }
}

void ExploreWindow::KeepToSlot() {
    const int picked = Session.Picked();
    if (picked < 0) {
        Say(QStringLiteral("Play a candidate first"));
        return;
    }
    // An empty result means the dialog was cancelled, and nothing is kept.
    if (const std::optional<std::pair<int, int>> slot = ChooseSlot()) {
        Session.KeepToSlot(picked, slot->first, slot->second);
        // The slot may now hold another performance, and the choosers list slots by title, so they
        // are filled again.
        FillCornerChoosers();
    }
}

void ExploreWindow::Refresh() {
    const auto& candidates = Session.Candidates();
    const std::vector<int>& favourites = Session.Favourites();
    for (std::size_t index = 0; index < Tiles.size(); ++index) {
        CandidateTile& tile = *Tiles[index];
        const bool shown = index < candidates.size();
        // While there are no candidates the first RoundSize tiles stay visible but disabled, so
        // the grid keeps its shape. With sixteen candidates the tiles from index 16 on are hidden.
        tile.setVisible(shown || (index < ExploreSession::RoundSize && candidates.empty()));
        tile.setEnabled(shown);
        if (shown) {
            tile.Show(candidates[index], static_cast<int>(index) == Session.Picked(),
                      std::find(favourites.begin(), favourites.end(), static_cast<int>(index)) !=
                          favourites.end());
        }
    }
    RoundShown->setText(Session.Climbing() ? QStringLiteral("Round %1, %2 of 3 favourites")
                                                 .arg(Session.RoundNumber())
                                                 .arg(favourites.size())
                                           : QStringLiteral("Press New climb to begin"));
    // More is disabled once the round holds MoreRoundSize candidates, which is also the number of
    // tiles.
    Key(QStringLiteral("More"))
        .setEnabled(Session.Climbing() && candidates.size() < ExploreSession::MoreRoundSize);
    Key(QStringLiteral("Back")).setEnabled(Session.RoundNumber() > 1);
    Key(QStringLiteral("NextRound")).setEnabled(!favourites.empty());
    Key(QStringLiteral("KeepToSlot")).setEnabled(Session.Picked() >= 0);
    Key(QStringLiteral("KeepToLibrary")).setEnabled(Session.Picked() >= 0);
    const QSignalBlocker quiet(Seed);
    // A seed above the largest int is shown as that int instead of wrapping: 3000000000 shows as
    // 2147483647.
    Seed->setValue(static_cast<int>(std::min<std::uint64_t>(
        Session.Seed(), static_cast<std::uint64_t>(std::numeric_limits<int>::max()))));
}

// The window ------------------------------------------------------------------------------------

void ExploreWindow::ShowMode(Mode mode) {
    // The Mode values are used as tab indices, so the tabs must be added in the order of the enum.
    Tabs->setCurrentIndex(static_cast<int>(mode));
}

ExploreWindow::Mode ExploreWindow::CurrentMode() const {
    return static_cast<Mode>(Tabs->currentIndex());
}

// Room for the widest amount at the label's font, which the zoom sets, so that the captions after
// it stay in place.
void ExploreWindow::FitAmountShown() {
    AmountShown->setMinimumWidth(
        AmountShown->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
}

bool ExploreWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AmountShown && event->type() == QEvent::FontChange) {
        FitAmountShown();
    }
    // False lets the label handle the event as well; true would swallow it.
    return false;
}

void ExploreWindow::showEvent(QShowEvent* event) {
    // Names and slots may have changed while the window was closed.
    FillCornerChoosers();
    FillLocks();
    Refresh();
    QWidget::showEvent(event);
}

void ExploreWindow::hideEvent(QHideEvent* event) {
    // When the window is hidden during a drag, the release may not arrive, so the morph is ended
    // here.
    Session.EndMorph();
    QWidget::hideEvent(event);
}

void ExploreWindow::keyPressEvent(QKeyEvent* event) {
    const int index = CandidateTile::IndexOfKey(event->key());
    // Keys of the number pad carry KeypadModifier, which is masked out so that they count too,
    // while Ctrl, Shift or Alt pass the key on. A negative index, or one past the candidates, also
    // goes to the base class.
    if (CurrentMode() == Mode::Climb &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && index >= 0 &&
        index < static_cast<int>(Session.Candidates().size())) {
        // Focus moves to the tile as well, so the keyboard goes on from the candidate played.
        Tiles[static_cast<std::size_t>(index)]->setFocus(Qt::ShortcutFocusReason);
        PlayCandidate(index);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace sonvirelle
