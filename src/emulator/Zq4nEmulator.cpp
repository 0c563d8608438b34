#include "Zq4nEmulator.h"

#include <algorithm>

namespace sonvirelle {

namespace {

constexpr std::uint8_t MakerId = 0x43;
constexpr std::uint8_t ModelId = 0x63;
constexpr std::uint8_t DeviceNumber = 0;
constexpr std::size_t ShortestFrame = DumpRequestLength;

enum class FrameKind : std::uint8_t { BulkDump = 0x0, ParamChange = 0x1, DumpRequest = 0x2 };

// A frame of the instrument's protocol addressed to device 0, with 7-bit bytes between F0 and F7.
std::optional<FrameKind> KindOfFrame(std::span<const std::uint8_t> message) {
    if (message.size() < ShortestFrame || message.front() != 0xF0 || message.back() != SysExEnd ||
        message[1] != MakerId || message[3] != ModelId || (message[2] & 0x0F) != DeviceNumber) {
        return std::nullopt;
    }
    const bool sevenBit = std::all_of(message.begin() + 1, message.end() - 1,
                                      [](std::uint8_t byte) { return byte < 0x80; });
    if (!sevenBit) {
        return std::nullopt;
    }
    return static_cast<FrameKind>(message[2] >> 4);
}

SysExAddress AddressAt(std::span<const std::uint8_t> message, std::size_t at) {
    return {message[at], message[at + 1], message[at + 2]};
}

// Offset and end (exclusive) in the record of an address low byte of the common part.
std::optional<std::pair<int, int>> CommonOffset(std::uint8_t addressLow) {
    for (int block = 0; block < 3; ++block) {
        const int first = Blocks[block].offset;
        const int end = first + Blocks[block].size;
        const int low = CommonAddressLow(first);
        if (addressLow >= low && addressLow < low + Blocks[block].size) {
            return std::make_pair(first + addressLow - low, end);
        }
    }
    return std::nullopt;
}

} // namespace

Zq4nEmulator::Zq4nEmulator(EmulatorFaults faults)
    : Faults(faults), Edit(MakeInitPerf()), SystemSettings(MakeResetSystemBlock()) {
    for (auto& bank : UserBanks) {
        bank = std::make_unique<UserBankMemory>();
        bank->fill(MakeInitPerf());
    }
}

std::optional<std::vector<std::uint8_t>>
Zq4nEmulator::Receive(std::span<const std::uint8_t> message) {
    const auto kind = KindOfFrame(message);
    if (!kind) {
        return std::nullopt;
    }
    switch (*kind) {
    case FrameKind::ParamChange:
        ApplyParameterChange(message);
        break;
    case FrameKind::BulkDump:
        ApplyBulkDump(message);
        break;
    case FrameKind::DumpRequest:
        return AnswerDumpRequest(message);
    }
    return std::nullopt;
}

std::optional<Zq4nEmulator::MemoryBlock> Zq4nEmulator::FindBlock(SysExAddress address) {
    if (address == SysExAddress{SystemHigh, 0x00, 0x00}) {
        constexpr int size = static_cast<int>(SystemBlockSize);
        return MemoryBlock{SystemSettings.data(), size, size};
    }
    for (int block = 0; block < BlockCount; ++block) {
        const BlockLayout& layout = Blocks[block];
        if (BlockAddress(0, block, 0, 1) == address) {
            return MemoryBlock{Edit.data() + layout.offset, layout.size, layout.size};
        }
        for (int bank = 1; bank <= UserBankCount; ++bank) {
            if (BlockAddress(1, block, address.mid, bank) == address) {
                auto& record = UserBank(bank)[address.mid];
                return MemoryBlock{record.data() + layout.offset, layout.size,
                                   layout.userBankReceiveSize};
            }
        }
    }
    return std::nullopt;
}

// The bytes a parameter change of count data bytes writes; it may not run past its block.
std::optional<std::span<std::uint8_t>> Zq4nEmulator::FindParameter(SysExAddress address,
                                                                   std::size_t count) {
    const auto fits = [count](int offset, int end) {
        return offset + static_cast<int>(count) <= end;
    };
    if (address.high == SystemHigh && address.mid == 0 &&
        fits(address.low, static_cast<int>(SystemBlockSize))) {
        return std::span<std::uint8_t>(SystemSettings).subspan(address.low, count);
    }
    if (address.high != EditBufferHigh) {
        return std::nullopt;
    }
    if (address.mid == 0) {
        const auto offset = CommonOffset(address.low);
        if (offset && fits(offset->first, offset->second)) {
            return std::span<std::uint8_t>(Edit).subspan(offset->first, count);
        }
        return std::nullopt;
    }
    if (IsValidLayer(address.mid) && fits(address.low, static_cast<int>(LayerSize))) {
        return std::span<std::uint8_t>(Edit).subspan(LayerOffset(address.mid) + address.low, count);
    }
    return std::nullopt;
}

void Zq4nEmulator::ApplyParameterChange(std::span<const std::uint8_t> message) {
    constexpr std::size_t dataStart = 7;
    if (message.size() != dataStart + 2 && message.size() != dataStart + 3) {
        return;
    }
    const auto data = message.subspan(dataStart, message.size() - dataStart - 1);
    if (const auto target = FindParameter(AddressAt(message, 4), data.size())) {
        std::copy(data.begin(), data.end(), target->begin());
    }
}

void Zq4nEmulator::ApplyBulkDump(std::span<const std::uint8_t> message) {
    if (message.size() < BulkDumpOverhead) {
        return;
    }
    const std::size_t count = message[4] * 128u + message[5];
    if (message.size() != count + BulkDumpOverhead ||
        message[BulkDumpDataStart + count] != BulkDumpChecksum(message, count)) {
        return;
    }
    const auto block = FindBlock(AddressAt(message, 6));
    if (!block || count > static_cast<std::size_t>(block->size)) {
        return;
    }
    const auto data = message.subspan(BulkDumpDataStart, count);
    std::copy(data.begin(), data.end(), block->bytes);
}

std::optional<std::vector<std::uint8_t>>
Zq4nEmulator::AnswerDumpRequest(std::span<const std::uint8_t> message) {
    if (message.size() != DumpRequestLength) {
        return std::nullopt;
    }
    const SysExAddress address = AddressAt(message, 4);
    const auto block = FindBlock(address);
    if (!block) {
        return std::nullopt;
    }
    ++DumpRequests;
    if (DumpRequests == Faults.DropAnswer) {
        return std::nullopt;
    }
    const int count =
        DumpRequests == Faults.WrongLength ? block->answerSize - 1 : block->answerSize;
    SysExBufferArray frame{};
    const std::size_t length =
        WriteBulkDump(frame, address, std::span<const std::uint8_t>(block->bytes, count));
    if (DumpRequests == Faults.GarbleAnswer) {
        frame[BulkDumpDataStart] ^= 0x01;
    }
    return std::vector<std::uint8_t>(frame.begin(), frame.begin() + length);
}

} // namespace sonvirelle
