#pragma once

#include "BankTransfer.h"

#include <QTimer>

namespace sonvirelle {

// The transfer's waits on the Qt event loop: a precise one-shot timer, so a 100 ms pause is not
// stretched or shortened by timer coalescing, and the window keeps painting meanwhile.
class QtTransferClock : public TransferClock {
public:
    QtTransferClock();

    void Arm(int ms, std::function<void()> due) override;
    void Cancel() override;

private:
    QTimer Timer;
    std::function<void()> Due;
};

} // namespace sonvirelle
