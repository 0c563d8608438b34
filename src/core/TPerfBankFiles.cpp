/*
 * Loads and saves whole banks and single performances, and writes a bank as a MIDI file of bulk
 * dumps. A load checks size, signature (where the format has one) and seven-bit data before a slot
 * changes; a save builds the complete file in memory and hands it to WriteFile in one piece.
 * ReadFile and WriteFile report file failures through ShowBankError, and MayWrite settles whether
 * an existing file may be replaced. Single loads and all dumps go through Workspace, so its
 * ActivePerf or SysExBuffer is overwritten on the way.
 */
#include "BankFileFormat.h"
#include "FileAccess.h"
#include "TPerfBank.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace sonvirelle {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* UnableToOpen = "Unable to open file!";
constexpr const char* UnableToSave = "Unable to save file!";
constexpr const char* NotABank = "This is NOT a valid Performance-bank!";
constexpr const char* NotAPerformance = "This is NOT a valid Performance-file!";
constexpr const char* NotSupported = "Filetype is not supported!";
constexpr const char* NoData = "Performance contains no data!";

// The extension from the last dot of the file's own name (a dot in a folder name is none).
std::string_view ExtensionOf(std::string_view fileName) {
    const auto dot = fileName.find_last_of('.');
    const auto slash = fileName.find_last_of('/');
    // In "a.b/song" the last dot is at 1 and the slash at 3, so the name has no extension and the
    // result is empty.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return fileName.substr(dot);
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return upper;
}

// The size test comes first so that the comparison does not read past a short file. The cast makes
// a signature character above 0x7F match its byte even where char is signed.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::equal(
               signature.begin(), signature.end(), bytes.begin(),
               [](char c, std::uint8_t byte) { return static_cast<std::uint8_t>(c) == byte; });
}

bool AllSevenBit(std::span<const std::uint8_t> bytes) {
    return std::ranges::all_of(bytes, IsSevenBit);
}

void Append(Bytes& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Frame offsets of the seven edit-buffer dumps in a SysEx file.
constexpr std::array<std::size_t, BlockCount> SysExFrameOffsets = {0, 63, 97, 117, 173, 229, 285};

// The record carried by a SysEx file: each block's data from byte 9 of its frame. Only the length
// of the file fixes where the frames lie; their headers and check bytes are not compared.
std::optional<PerformanceRecord> RecordFromSysExFile(std::span<const std::uint8_t> file) {
    // The exact size keeps each subspan below inside the file, as subspan does no checking of its
    // own.
    if (file.size() != SysExFileSize) {
        return std::nullopt;
    }
    PerformanceRecord record{};
    for (std::size_t block = 0; block < Blocks.size(); ++block) {
        // Block 1 has frame offset 63, so its data is read from byte 63 + 9 = 72.
        const auto data = file.subspan(SysExFrameOffsets[block] + BulkDumpDataStart,
                                       static_cast<std::size_t>(Blocks[block].size));
        std::ranges::copy(data, record.begin() + Blocks[block].offset);
    }
    return record;
}

std::optional<PerformanceRecord> RecordFromPerformanceFile(std::span<const std::uint8_t> file) {
    if (file.size() != PerformanceFileSize || !StartsWith(file, PerformanceSignature)) {
        return std::nullopt;
    }
    PerformanceRecord record{};
    std::ranges::copy(file.subspan(SignatureLength), record.begin());
    return record;
}

} // namespace

// The comparison ignores the case of the file name only, so ext must be given in capitals and with
// its dot. With ".ABC", "tune.abc" comes back unchanged, while "tune.txt" and "tune" both become
// "tune.ABC".
std::string TPerfBank::ForceExtension(const std::string& fileName, std::string_view ext) {
    const std::string_view current = ExtensionOf(fileName);
    if (UpperCase(current) == ext) {
        return fileName;
    }
    return fileName.substr(0, fileName.size() - current.size()) + std::string(ext);
}

void TPerfBank::ShowBankError(const std::string& text) {
    if (Prompts != nullptr) {
        Prompts->ShowBankError(text);
    }
}

// Without anyone to ask, an existing file is never replaced.
bool TPerfBank::MayWrite(const std::string& fileName) {
    return !FileExists(fileName) || (Prompts != nullptr && Prompts->ConfirmOverwrite(fileName));
}

// The whole file, or nothing after the failure has been reported.
std::optional<Bytes> TPerfBank::ReadFile(const std::string& fileName, std::size_t limit) {
    FileReadResult file = ReadFileUpTo(fileName, limit);
    switch (file.status) {
    case FileStatus::Done:
        return std::move(file.bytes);
    case FileStatus::OpenFailed:
        ShowBankError(UnableToOpen);
        return std::nullopt;
    case FileStatus::TransferFailed:
        ShowBankError(file.error);
        return std::nullopt;
    }
    return std::nullopt;
}

bool TPerfBank::WriteFile(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    // The handler runs before the write, while the old contents are still in place, and not at all
    // for a new file.
    if (OnBeforeOverwrite && FileExists(fileName)) {
        OnBeforeOverwrite(fileName);
    }
    const FileWriteResult result = WriteFileAtomically(fileName, bytes);
    switch (result.status) {
    case FileStatus::Done:
        return true;
    case FileStatus::OpenFailed:
        ShowBankError(UnableToSave);
        return false;
    case FileStatus::TransferFailed:
        ShowBankError(std::string(UnableToSave) + "\n" + result.error);
        return false;
    }
    return false;
}

bool TPerfBank::LoadBankFile(const std::string& fileName) {
    // Another extension is replaced rather than refused, so the file opened may have a different
    // name from the one passed in.
    const auto file = ReadFile(ForceExtension(fileName, BankExtension), BankFileSize);
    if (!file) {
        return false;
    }
    const std::span<const std::uint8_t> bytes(*file);
    // All checks come before the copy loop, so a refused file leaves every slot as it was. The
    // signature is left out of the seven-bit test.
    if (bytes.size() != BankFileSize || !StartsWith(bytes, BankSignature) ||
        !AllSevenBit(bytes.subspan(SignatureLength))) {
        ShowBankError(NotABank);
        return false;
    }
    for (int perf = 0; perf < BankSize; ++perf) {
        const auto record =
            bytes.subspan(SignatureLength + static_cast<std::size_t>(perf) * PerfSize, PerfSize);
        std::ranges::copy(record, (*Performances)[static_cast<std::size_t>(perf)].begin());
    }
    Written(AllSlots);
    return true;
}

bool TPerfBank::SaveBankFile(const std::string& fileName, bool asMidiFile, int userBank) {
    const std::string name = ForceExtension(fileName, asMidiFile ? MidiExtension : BankExtension);
    // userBank matters to the MIDI file alone, where it must be 1 or 2; a plain bank file ignores
    // it.
    if (asMidiFile && userBank != 1 && userBank != 2) {
        return false;
    }
    if (!MayWrite(name)) {
        return false;
    }
    Bytes out;
    if (!asMidiFile) {
        out.reserve(BankFileSize);
        Append(out, std::span(reinterpret_cast<const std::uint8_t*>(BankSignature.data()),
                              BankSignature.size()));
        for (const PerformanceRecord& record : *Performances) {
            Append(out, record);
        }
        return WriteFile(name, out);
    }
    out.reserve(MidiFileSize);
    Append(out, MidiHeaderChunk);
    // A MIDI track chunk states its byte length ahead of its events. This header is a constant, so
    // any change to the number or size of the events below needs a matching change to it.
    Append(out, MidiTrackHeader);
    Append(out, MidiTimeSignature);
    Append(out, MidiTempo);
    for (int perf = 0; perf < BankSize; ++perf) {
        // The dumps are taken from the active performance, so it has to be loaded before the block
        // loop.
        LoadActive(perf);
        for (int block = 0; block < BlockCount; ++block) {
            const auto length =
                static_cast<std::size_t>(BuildBulkDump(1, block, false, perf, userBank));
            Append(out, std::span(Workspace.SysExBuffer.data(), WrapForMidiFile(length)));
        }
    }
    Append(out, MidiEndOfTrack);
    return WriteFile(name, out);
}

// Turns the frame in SysExBuffer into a SysEx event of the MIDI file: delta time, F0, the length
// of the rest, the rest. Returns the event's length.
std::size_t TPerfBank::WrapForMidiFile(std::size_t length) {
    auto& buffer = Workspace.SysExBuffer;
    // Bytes 1 to length - 1 move up two places to make room for the delta time and the length
    // byte. Source and target overlap, so the copy runs from the back; from the front it would
    // overwrite bytes not yet moved. A 63-byte frame has bytes 1 to 62 moved to 3 to 64, and the
    // event is 65 bytes long. The buffer needs two spare bytes after the frame.
    std::copy_backward(buffer.begin() + 1, buffer.begin() + static_cast<std::ptrdiff_t>(length),
                       buffer.begin() + static_cast<std::ptrdiff_t>(length + 2));
    buffer[0] = MidiSysExDelta;
    buffer[1] = BulkDumpHeader[0];
    // The length is a MIDI variable-length number written as a single byte, which holds up to 127,
    // so a frame may have at most 128 bytes. The F0 is not counted: 63 bytes give 62.
    buffer[2] = static_cast<std::uint8_t>(length - 1);
    return length + 2;
}

bool TPerfBank::LoadPerformanceFile(int perf, const std::string& fileName) {
    if (!ValidIndex(perf, false)) {
        return false;
    }
    const std::string ext = UpperCase(ExtensionOf(fileName));
    if (ext != SysExExtension && ext != PerformanceExtension) {
        ShowBankError(NotSupported);
        return false;
    }
    const auto file = ReadFile(fileName, std::max(SysExFileSize, PerformanceFileSize));
    if (!file) {
        return false;
    }
    const auto record =
        ext == SysExExtension ? RecordFromSysExFile(*file) : RecordFromPerformanceFile(*file);
    // Only the gathered record is tested, so the F0 and F7 around the SysEx frames do not count
    // against the file.
    if (!record || !AllSevenBit(*record)) {
        ShowBankError(NotAPerformance);
        return false;
    }
    Workspace.ActivePerf = *record;
    StoreActive(perf);
    return true;
}

bool TPerfBank::SavePerformanceFile(int perf, const std::string& fileName, int kind) {
    if (!ValidIndex(perf, true)) {
        return false;
    }
    if (IsEmptyPerformance(Workspace.ActivePerf)) {
        ShowBankError(NoData);
        return false;
    }
    if (kind != PerformanceFileKind && kind != SysExFileKind) {
        ShowBankError(NotSupported);
        return false;
    }
    const std::string name =
        ForceExtension(fileName, kind == SysExFileKind ? SysExExtension : PerformanceExtension);
    if (!MayWrite(name)) {
        return false;
    }
    Bytes out;
    if (kind == PerformanceFileKind) {
        Append(out, std::span(reinterpret_cast<const std::uint8_t*>(PerformanceSignature.data()),
                              PerformanceSignature.size()));
        Append(out, Workspace.ActivePerf);
    } else {
        for (int block = 0; block < BlockCount; ++block) {
            // The frames are appended without gaps in block order, which gives the layout
            // RecordFromSysExFile reads back: block 0 fills 63 bytes, so block 1 starts at 63.
            const auto length = static_cast<std::size_t>(BuildBulkDump(0, block, false, 0, 0));
            Append(out, std::span(Workspace.SysExBuffer.data(), length));
        }
    }
    return WriteFile(name, out);
}

} // namespace sonvirelle
