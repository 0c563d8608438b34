// The toolkit's own floor for the start-up figures: an empty Qt Widgets window of the editor's
// size, frameless as the editor's is, that says when it is first painted, as the editor does
// with QT_LOGGING_RULES=sonvirelle.startup.info=true, and stays until it is ended.
//
//   empty_window [WIDTH HEIGHT, default 721 600]

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class EmptyWindow : public QWidget {
public:
    EmptyWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (!Painted) {
            Painted = true;
            std::fprintf(stderr, "window painted\n");
        }
    }

private:
    bool Painted = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    EmptyWindow window;
    window.resize(argc > 2 ? std::atoi(argv[1]) : 721, argc > 2 ? std::atoi(argv[2]) : 600);
    window.show();
    return application.exec();
}
