#include "PerformanceSources.h"

#include "BankFileFormat.h"
#include "BankPrompts.h"
#include "FileAccess.h"
#include "SysExFrames.h"
#include "TPerfBank.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stop_token>

namespace sonvirelle {

namespace {

constexpr const char* NoCompletePerformance = "The file holds no complete performance.";

using Bytes = std::vector<std::uint8_t>;

// Keeps the bank's message instead of showing it.
class ErrorCapture : public BankPrompts {
public:
    std::string Text;
    void ShowBankError(const std::string& text) override { Text = text; }
    bool ConfirmOverwrite(const std::string&) override { return false; }
};

std::string UpperExtension(const std::string& fileName) {
    const std::string forced = TPerfBank::ForceExtension(fileName, "");
    std::string extension = fileName.substr(forced.size());
    std::ranges::transform(extension, extension.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return extension;
}

// The slot a bank holds: only what is not empty is worth keeping.
void TakeSlot(TPerfBank& bank, int perf, int slot, PerformanceFileContents& contents) {
    FoundPerformance found;
    bank.CopyOut(perf, found.Record);
    if (!IsEmptyPerformance(found.Record)) {
        found.Slot = slot;
        contents.Performances.push_back(found);
    }
}

PerformanceFileContents ReadWithBank(const std::string& fileName, bool wholeBank) {
    PerformanceFileContents contents;
    ErrorCapture errors;
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace, &errors);
    const bool loaded =
        wholeBank ? bank.LoadBankFile(fileName) : bank.LoadPerformanceFile(0, fileName);
    if (!loaded) {
        contents.Error = errors.Text.empty() ? "Unable to open file!" : errors.Text;
        return contents;
    }
    for (int perf = 0; perf < (wholeBank ? BankSize : 1); ++perf) {
        TakeSlot(bank, perf, wholeBank ? perf : -1, contents);
    }
    // A file of empty slots only (a name starting with a zero byte marks a slot empty) holds
    // nothing for the library, and says so like a file of incomplete dumps.
    if (contents.Performances.empty()) {
        contents.Error = NoCompletePerformance;
    }
    return contents;
}

// Reads a MIDI variable-length number; false when it runs past the end.
bool ReadVariableLength(std::span<const std::uint8_t> bytes, std::size_t& at, std::size_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= bytes.size()) {
            return false;
        }
        const std::uint8_t byte = bytes[at++];
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

std::size_t BigEndian32(std::span<const std::uint8_t> bytes) {
    return (std::size_t{bytes[0]} << 24) | (std::size_t{bytes[1]} << 16) |
           (std::size_t{bytes[2]} << 8) | bytes[3];
}

// A scan of a large file looks this often (in bytes or messages) whether it should stop, so a
// cancel is obeyed within milliseconds.
constexpr std::size_t StopCheckInterval = 1 << 14;

using FrameHandler = std::function<void(std::span<const std::uint8_t> frame)>;

// Hands the SysEx messages of every track of a Standard MIDI File to take, each as a whole
// F0..F7 frame, in one pass. False when the file is not one.
bool EachMidiFileSysEx(std::span<const std::uint8_t> file, const std::stop_token& stop,
                       const FrameHandler& take) {
    constexpr std::size_t ChunkHeader = 8;
    if (file.size() < MidiHeaderChunk.size() ||
        !std::equal(MidiHeaderChunk.begin(), MidiHeaderChunk.begin() + 4, file.begin())) {
        return false;
    }
    Bytes frame;
    std::size_t events = 0;
    std::size_t chunk = ChunkHeader + BigEndian32(file.subspan(4, 4));
    while (chunk + ChunkHeader <= file.size()) {
        const std::size_t length = BigEndian32(file.subspan(chunk + 4, 4));
        const std::size_t end = std::min(file.size(), chunk + ChunkHeader + length);
        const bool track =
            std::equal(MidiTrackHeader.begin(), MidiTrackHeader.begin() + 4, file.begin() + chunk);
        std::size_t at = chunk + ChunkHeader;
        std::uint8_t runningStatus = 0;
        while (track && at < end) {
            if (++events % StopCheckInterval == 0 && stop.stop_requested()) {
                return true;
            }
            std::size_t delta = 0;
            if (!ReadVariableLength(file.first(end), at, delta) || at >= end) {
                break;
            }
            std::uint8_t status = file[at];
            if (status < 0x80) {
                status = runningStatus; // running status: the byte is already data
            } else {
                ++at;
            }
            std::size_t size = 0;
            if (status == 0xFF) {
                if (at >= end) {
                    break;
                }
                ++at; // meta type
                if (!ReadVariableLength(file.first(end), at, size)) {
                    break;
                }
            } else if (status == 0xF0 || status == 0xF7) {
                if (!ReadVariableLength(file.first(end), at, size) || size > end - at) {
                    break;
                }
                if (status == 0xF0) {
                    frame.assign(1, 0xF0);
                    frame.insert(frame.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                                 file.begin() + static_cast<std::ptrdiff_t>(at + size));
                    take(frame);
                }
            } else if (status >= 0x80) {
                runningStatus = status;
                size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            } else {
                break; // data with no status before it
            }
            at += size;
        }
        chunk = ChunkHeader + chunk + length;
    }
    return true;
}

// Hands every F0..F7 message of a file of SysEx messages written back to back to take, in one
// pass over the bytes: a message cut short by the next F0 is dropped, and bytes outside a
// message are skipped. A run of F0 bytes costs no more than any other bytes.
void EachSysExMessage(std::span<const std::uint8_t> file, const std::stop_token& stop,
                      const FrameHandler& take) {
    constexpr std::size_t NoStart = ~std::size_t{0};
    std::size_t start = NoStart;
    for (std::size_t at = 0; at < file.size(); ++at) {
        if (at % StopCheckInterval == 0 && stop.stop_requested()) {
            return;
        }
        if (file[at] == 0xF0) {
            start = at;
        } else if (file[at] == SysExEnd && start != NoStart) {
            take(file.subspan(start, at + 1 - start));
            start = NoStart;
        }
    }
}

// Where a bulk dump's address puts its data: a user-bank slot or the edit buffer (-1), and the
// block.
struct DumpPlace {
    int Slot;
    int Block;
};

std::optional<DumpPlace> PlaceOf(SysExAddress address) {
    for (int block = 0; block < BlockCount; ++block) {
        if (BlockAddress(0, block, 0, 0) == address) {
            return DumpPlace{-1, block};
        }
        for (const int userBank : {1, 2}) {
            if (BlockAddress(1, block, address.mid, userBank) == address) {
                return DumpPlace{address.mid, block};
            }
        }
    }
    return std::nullopt;
}

// Performances put together from bulk dumps: a slot counts once all seven blocks arrived.
class DumpAssembler {
public:
    void Take(std::span<const std::uint8_t> frame) {
        if (frame.size() < BulkDumpOverhead || frame[1] != BulkDumpHeader[1] ||
            (frame[2] >> 4) != 0 || frame[3] != BulkDumpHeader[3] || frame.back() != SysExEnd) {
            return;
        }
        // Only MIDI data between F0 and F7: the bytes go back to the instrument as they are.
        if (!std::all_of(frame.begin() + 1, frame.end() - 1, IsSevenBit)) {
            return;
        }
        const std::size_t count = (std::size_t{frame[4]} << 7) | frame[5];
        if (frame.size() != count + BulkDumpOverhead ||
            BulkDumpChecksum(frame, count) != frame[BulkDumpDataStart + count]) {
            return;
        }
        const auto place = PlaceOf({frame[6], frame[7], frame[8]});
        if (!place) {
            return;
        }
        const BlockLayout& layout = Blocks[static_cast<std::size_t>(place->Block)];
        if (count != static_cast<std::size_t>(layout.size) &&
            count != static_cast<std::size_t>(layout.userBankReceiveSize)) {
            return;
        }
        auto [slot, fresh] = Slots.try_emplace(place->Slot);
        if (fresh) {
            slot->second.Record = MakeInitPerf();
        }
        const auto data = frame.subspan(BulkDumpDataStart, count);
        std::ranges::copy(data, slot->second.Record.begin() + layout.offset);
        slot->second.BlocksSeen |= 1U << place->Block;
    }

    void Collect(PerformanceFileContents& contents) const {
        for (const auto& [slot, assembly] : Slots) {
            if (assembly.BlocksSeen == (1U << BlockCount) - 1 &&
                !IsEmptyPerformance(assembly.Record)) {
                contents.Performances.push_back({assembly.Record, slot});
            }
        }
    }

private:
    struct Assembly {
        PerformanceRecord Record{};
        unsigned BlocksSeen = 0;
    };
    std::map<int, Assembly> Slots;
};

PerformanceFileContents ReadDumps(const std::string& fileName, bool midiFile,
                                  const std::stop_token& stop) {
    PerformanceFileContents contents;
    constexpr std::size_t Limit = 4 * 1024 * 1024;
    const FileReadResult file = ReadFileUpTo(fileName, Limit);
    if (file.status != FileStatus::Done) {
        contents.Error = file.error.empty() ? "Unable to open file!" : file.error;
        return contents;
    }
    if (file.bytes.size() > Limit) {
        contents.Error = "The file is too large to hold performances.";
        return contents;
    }
    DumpAssembler assembler;
    const FrameHandler take = [&assembler](std::span<const std::uint8_t> frame) {
        assembler.Take(frame);
    };
    if (!midiFile) {
        EachSysExMessage(file.bytes, stop, take);
    } else if (!EachMidiFileSysEx(file.bytes, stop, take)) {
        contents.Error = "This is NOT a valid MIDI file!";
        return contents;
    }
    if (stop.stop_requested()) {
        return {};
    }
    assembler.Collect(contents);
    if (contents.Performances.empty()) {
        contents.Error = NoCompletePerformance;
    }
    return contents;
}

} // namespace

bool IsPerformanceFileName(const std::string& fileName) {
    const std::string extension = UpperExtension(fileName);
    return extension == BankExtension || extension == PerformanceExtension ||
           extension == SysExExtension || extension == MidiExtension;
}

PerformanceFileContents ReadPerformances(const std::string& fileName, const std::stop_token& stop) {
    const std::string extension = UpperExtension(fileName);
    if (extension == BankExtension) {
        return ReadWithBank(fileName, true);
    }
    if (extension == PerformanceExtension) {
        return ReadWithBank(fileName, false);
    }
    if (extension == SysExExtension) {
        // One edit-buffer performance is read as the editor reads it; anything else by its dumps.
        const FileReadResult probe = ReadFileUpTo(fileName, SysExFileSize);
        if (probe.status == FileStatus::Done && probe.bytes.size() == SysExFileSize) {
            return ReadWithBank(fileName, false);
        }
        return ReadDumps(fileName, false, stop);
    }
    if (extension == MidiExtension) {
        return ReadDumps(fileName, true, stop);
    }
    return {{}, "Filetype is not supported!"};
}

} // namespace sonvirelle
