#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

namespace sonvirelle {

class TVurxLCD;

// The performance display's two status lines. A passing message shows for a second, then the
// lines it covered come back (written meanwhile, they come back as written). A result the
// musician must see or act on stays until the next press, key or wheel on the window; passing
// messages do not cover it, a later result replaces it.
class StatusDisplay : public QObject {
public:
    static constexpr int TimeoutMs = 1000;

    StatusDisplay(QWidget& window, TVurxLCD& display);
    ~StatusDisplay() override;

    void Show(const QString& line1, const QString& line2);
    void ShowResult(const QString& line1, const QString& line2);
    void ClearResult();
    // Writes line 1 or 2, or while a message shows, the line it gives back when it ends.
    void SetLine(int line, const QString& text);
    // Both lines of what the display shows when no message is on it.
    void SetLines(const QString& line1, const QString& line2);
    void Stop() { Timer.stop(); }

    bool StatusShown() const { return StatusOn; }
    bool ResultShown() const { return ResultOn; }
    const QString& ResultLine() const { return ResultLine1; }

    // A message has ended (also one covered by a result): the window may take input again.
    std::function<void()> OnEnded;
    // A result was cleared by the musician.
    std::function<void()> OnResultCleared;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TimeOut();

    QWidget& Window;
    TVurxLCD& Display;
    QTimer Timer;
    bool StatusOn = false;
    bool ResultOn = false;
    QString ResultLine1;
    QString SavedLine1;
    QString SavedLine2;
};

} // namespace sonvirelle
