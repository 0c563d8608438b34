/*
 * Carries one performance to and from the instrument as seven bulk-dump blocks. Sending runs
 * through the blocks in one go, while receiving is a chain: StartReceive sets the transfer state
 * and asks for block 0, HandleSysEx copies each answer into SysExBuffer, and AcceptFrame gathers
 * it and asks for the next block until the record can be stored. Receiving and BlocksReceived hold
 * the position between messages, so StartReceive must have run before an answer counts.
 */
#include "TPerfBank.h"

#include <algorithm>

namespace sonvirelle {

void TPerfBank::SendPerformance(int perf, int userBank, int target, int perfNo) {
    if (!ValidIndex(perf, true) || IsEmptyPerformance(Workspace.ActivePerf)) {
        return;
    }
    for (int block = 0; block < BlockCount; ++block) {
        BuildBulkDump(target, block, true, perfNo, userBank);
    }
}

void TPerfBank::StartReceive(int perf, int userBank, bool fromUserBank, int sourcePerf) {
    if (!ValidIndex(perf, false)) {
        return;
    }
    // Set before RequestBlock, since HandleSysEx drops an answer that comes in while Receiving is
    // false.
    Receiving = true;
    BlocksReceived = 0;
    DestPerf = perf;
    UserBank = userBank;
    FromUserBank = fromUserBank;
    SourcePerf = sourcePerf;
    if (ShowProgress) {
        Status("", "Receiving Common");
    }
    RequestBlock(FromUserBank, 0, SourcePerf, UserBank);
}

void TPerfBank::HandleSysEx(int length) {
    if (Port == nullptr) {
        return;
    }
    if (!Receiving) {
        Port->ReleaseSysEx({});
        return;
    }
    TakeFrame(length);
    AcceptFrame(length);
}

void TPerfBank::TakeFrame(int length) {
    auto& buffer = Workspace.SysExBuffer;
    // A negative length copies nothing and one larger than the buffer is cut to fit; AcceptFrame
    // still judges the uncut length.
    const auto copied =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), buffer.size());
    buffer.fill(0);
    Port->ReleaseSysEx(std::span<std::uint8_t>(buffer.data(), copied));
}

// One request, one answer: the answer is accepted by its length alone and gathered apart; the
// slot (and ActivePerf, as after any single-performance operation) is written only when the
// seventh block is in.
void TPerfBank::AcceptFrame(int length) {
    auto& buffer = Workspace.SysExBuffer;
    if (length != ExpectedBytes + static_cast<int>(BulkDumpOverhead)) {
        Receiving = false;
        InitPerformance(DestPerf, true);
        Status("Wrong blocksize!", "");
        return;
    }
    const int block = BlocksReceived++;
    const BlockLayout& layout = Blocks[static_cast<std::size_t>(block)];
    const auto data = buffer.begin() + BulkDumpDataStart;
    std::copy(data, data + ExpectedBytes, Gathered.begin() + layout.offset);

    if (block == 0) {
        ReceiveName.assign(data, data + NameLength);
        if (ShowProgress) {
            Status(ReceiveLine1(), "Receiving Common");
        }
    }
    if (block == 1 && FromUserBank) {
        // A user bank leaves out the last two sends of the Effects block.
        Gathered[73] = 40;
        Gathered[74] = 0;
    }
    if (block + 1 < BlockCount) {
        RequestBlock(FromUserBank, block + 1, SourcePerf, UserBank);
        if (block >= 2 && ShowProgress) {
            // After block 2 BlocksReceived is 3, so the text says Layer1 while block 3 is on its
            // way; the last request, block 6, says Layer4.
            Status(ReceiveLine1(), "Receiving Layer" + std::to_string(BlocksReceived - 2));
        }
        return;
    }
    Workspace.ActivePerf = Gathered;
    StoreActive(DestPerf);
    // Cleared before OnReceiveDone, so a handler that starts the next receive keeps its own
    // Receiving flag.
    Receiving = false;
    if (OnReceiveDone) {
        OnReceiveDone(*this);
    }
}

std::string TPerfBank::ReceiveLine1() const {
    return std::to_string(SourcePerf + 1) + " - " + ReceiveName;
}

void TPerfBank::Status(const std::string& line1, const std::string& line2) {
    if (OnStatus) {
        OnStatus(*this, line1, line2);
    }
}

} // namespace sonvirelle
