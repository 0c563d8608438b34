#include "EmulatorRunner.h"

namespace sonvirelle {

EmulatorRunner::EmulatorRunner(EmulatorFaults faults, std::chrono::milliseconds answerDelay,
                               Output output, Monitor monitor)
    : AnswerDelay(answerDelay), OutputMessage(std::move(output)),
      MonitorTraffic(std::move(monitor)), Emulator(faults), Thread([this] { Run(); }) {}

EmulatorRunner::~EmulatorRunner() {
    {
        std::lock_guard lock(QueueMutex);
        Stopping = true;
    }
    QueueChanged.notify_all();
    Thread.join();
}

void EmulatorRunner::Receive(std::vector<std::uint8_t> message) {
    Enqueue(EmulatorTraffic::Received, std::move(message));
}

void EmulatorRunner::Send(std::vector<std::uint8_t> message) {
    Enqueue(EmulatorTraffic::Sent, std::move(message));
}

void EmulatorRunner::Enqueue(EmulatorTraffic traffic, std::vector<std::uint8_t> message) {
    {
        std::lock_guard lock(QueueMutex);
        Queue.push_back({traffic, std::move(message)});
    }
    QueueChanged.notify_one();
}

void EmulatorRunner::Inspect(const std::function<void(Zq4nEmulator&)>& visit) {
    std::lock_guard lock(EmulatorMutex);
    visit(Emulator);
}

void EmulatorRunner::Run() {
    std::unique_lock lock(QueueMutex);
    while (true) {
        QueueChanged.wait(lock, [this] { return Stopping || !Queue.empty(); });
        if (Stopping) {
            return;
        }
        const Item item = std::move(Queue.front());
        Queue.pop_front();
        lock.unlock();
        Handle(item);
        lock.lock();
    }
}

void EmulatorRunner::Handle(const Item& item) {
    if (MonitorTraffic) {
        MonitorTraffic(item.traffic, item.message);
    }
    if (item.traffic == EmulatorTraffic::Sent) {
        OutputMessage(item.message);
        return;
    }
    std::optional<std::vector<std::uint8_t>> answer;
    {
        std::lock_guard lock(EmulatorMutex);
        answer = Emulator.Receive(item.message);
    }
    if (!answer) {
        return;
    }
    if (AnswerDelay.count() > 0) {
        // A stop cuts the delay short and the answer is dropped, as when the instrument is
        // switched off.
        std::unique_lock lock(QueueMutex);
        if (QueueChanged.wait_for(lock, AnswerDelay, [this] { return Stopping; })) {
            return;
        }
    }
    if (MonitorTraffic) {
        MonitorTraffic(EmulatorTraffic::Sent, *answer);
    }
    OutputMessage(*answer);
}

} // namespace sonvirelle
