/*
 * Turns one raw MIDI message into a line of text with its kind and a malformed flag. DecodeMessage
 * sorts by status byte: system exclusive goes to SysEx, the rest to ChannelMessage or
 * SystemMessage after a check of its length. SysEx passes our own frames on to BulkDump,
 * ParamChange or DumpRequest, which check the frame size before they read addresses and data. Bad
 * input yields a line that says what is wrong rather than an error, and no state is kept between
 * messages.
 */
#include "MessageDecoder.h"

#include "MidiMessageSize.h"
#include "ParameterCatalogue.h"
#include "ParameterDisplay.h"
#include "PerformanceRecord.h"
#include "SysExFrames.h"
#include "TSystemSetup.h"
#include "ValueTables.h"

#include <array>
#include <cctype>

namespace sonvirelle {

namespace {

constexpr std::uint8_t SysExStart = 0xF0;
constexpr std::uint8_t MakerByte = 0x43; // the maker's number, in every frame of ours
constexpr std::uint8_t ModelByte = 0x63;
// Seven bytes up to the end of the address, at least one data byte and the end byte.
constexpr std::size_t ParamChangeMinimum = 9;
constexpr std::size_t SystemBlockSize = 26;

enum SysExKindNibble : std::uint8_t { NibbleDump = 0, NibbleParamChange = 1, NibbleRequest = 2 };

// The size test comes first because bytes 0 to 3 are read. Only the high nibble of byte 2 selects
// the frame kind; its low nibble is ignored, so any value there is accepted.
bool IsOurSysEx(std::span<const std::uint8_t> message) {
    return message.size() >= 4 && message[0] == SysExStart && message[1] == MakerByte &&
           message[3] == ModelByte && (message[2] >> 4) <= NibbleRequest;
}

std::string Hex2(int value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[(value >> 4) & 0xF], Digits[value & 0xF]};
}

std::string AddressText(SysExAddress address) {
    return Hex2(address.high) + " " + Hex2(address.mid) + " " + Hex2(address.low);
}

// The kind column is seven characters wide so the lines of a list start their text together.
std::string Line(std::string_view kind, const std::string& text) {
    std::string line(kind);
    if (text.empty()) {
        return line;
    }
    // "param" gets two blanks, so its text starts after seven characters. A kind of seven or more
    // characters gets one blank and its text starts further right.
    line.append(line.size() < 7 ? 7 - line.size() : 1, ' ');
    return line + text;
}

DecodedMessage Made(MessageKind kind, std::string_view kindText, const std::string& text,
                    bool malformed = false) {
    return {kind, malformed, Line(kindText, text)};
}

// "LFOSpeed" -> "LFO Speed", "Assign2Depth" -> "Assign 2 Depth".
std::string SpacedName(std::string_view name) {
    std::string spaced;
    for (std::size_t at = 0; at < name.size(); ++at) {
        // Answers false past the end of the name, so looking one character ahead needs no test of
        // its own. The cast matters because the character tests are undefined for negative values.
        const auto is = [&](std::size_t i, int (*test)(int)) {
            return i < name.size() && test(static_cast<unsigned char>(name[i])) != 0;
        };
        const bool upper = is(at, std::isupper);
        const bool digit = is(at, std::isdigit);
        if (at > 0) {
            const bool afterLower = is(at - 1, std::islower);
            const bool afterDigit = is(at - 1, std::isdigit);
            const bool afterUpper = is(at - 1, std::isupper);
            // Finds where a run of capitals ends and a word begins: in "LFOSpeed" the S follows a
            // capital and precedes a small letter, so the blank goes before the S and not before
            // the p.
            const bool endsCapitals = upper && afterUpper && is(at + 1, std::islower);
            if ((upper && (afterLower || afterDigit)) || endsCapitals || (digit && !afterDigit)) {
                spaced += ' ';
            }
        }
        spaced += name[at];
    }
    return spaced;
}

// The parameter a change at this record offset (or offset inside a layer) starts, and its index.
struct FoundParameter {
    const ParameterDescriptor* descriptor;
    int index;
};

// Matches only the offset at which a parameter starts; the second byte of a two-byte parameter
// finds nothing unless another entry starts there. The index is 0 for parameters without one and
// counts from 1 for indexed ones.
std::optional<FoundParameter> ParameterAt(bool layer, int offset) {
    for (const ParameterDescriptor& descriptor : ParameterCatalogue()) {
        if ((descriptor.scope == Scope::Layer) != layer ||
            descriptor.packing == Packing::Assign2Type) {
            continue;
        }
        if (descriptor.scope != Scope::CommonIndexed) {
            if (descriptor.offset == offset) {
                return FoundParameter{&descriptor, 0};
            }
            continue;
        }
        for (int index = 1; index <= descriptor.indexCount; ++index) {
            if (descriptor.RecordOffset(index) == offset) {
                return FoundParameter{&descriptor, index};
            }
        }
    }
    return std::nullopt;
}

std::string IndexedName(const ParameterDescriptor& descriptor, int index) {
    switch (descriptor.param) {
    case Param::SceneKnob:
        // Knobs are numbered through all scenes, eight to a scene: index 9 gives (9 - 1) / 8 + 1 =
        // scene 2 and (9 - 1) % 8 + 1 = knob 1.
        return "Scene " + std::to_string((index - 1) / 8 + 1) + " Knob " +
               std::to_string((index - 1) % 8 + 1);
    case Param::Assign2Layer:
        return "Assign 2 slot " + std::to_string(index);
    default:
        return SpacedName(descriptor.name) + " " + std::to_string(index);
    }
}

// Record offset of a common-part address low byte; nothing for a gap between the parts.
std::optional<int> CommonRecordOffset(int low) {
    // The record joins three address ranges without gaps: 0 to 51 stay as they are, 0x40 to 0x56
    // become 52 to 74, and 0x60 to 0x68 become 75 to 83. Address 0x42 gives 54, while 0x34 falls
    // in a gap.
    if (low < 52) {
        return low;
    }
    if (low >= 0x40 && low < 0x40 + 23) {
        return 52 + low - 0x40;
    }
    if (low >= 0x60 && low < 0x60 + 9) {
        return 75 + low - 0x60;
    }
    return std::nullopt;
}

DecodedMessage PerformanceParamChange(SysExAddress address, std::span<const std::uint8_t> data,
                                      const ControlValueText& onControl) {
    // The middle address byte is 0 for the common part and otherwise the layer number, counted
    // from 1.
    const bool layer = address.mid != 0;
    const std::string where = layer ? "layer " + std::to_string(address.mid) : "common";
    const auto unknown = [&] {
        return Made(MessageKind::ParameterChange, "param",
                    "unknown address " + AddressText(address) + " = " + HexPreview(data), true);
    };
    const std::optional<int> offset =
        layer ? std::optional<int>(address.low) : CommonRecordOffset(address.low);
    // The voice bank is sent as two one-byte changes at layer addresses 0 and 1. Address 1 is
    // looked up as offset 0 so that both halves find the same descriptor, and the name later tells
    // MSB from LSB.
    const bool voiceBankLow = layer && address.low == 1;
    const auto found = offset ? ParameterAt(layer, voiceBankLow ? 0 : *offset) : std::nullopt;
    if (address.mid > LayerCount || !found) {
        return unknown();
    }
    const ParameterDescriptor& descriptor = *found->descriptor;
    // Byte and VoiceBank carry one data byte, the other packings two.
    const std::size_t expected =
        descriptor.packing == Packing::Byte || descriptor.packing == Packing::VoiceBank ? 1 : 2;
    std::string name =
        found->index > 0 ? IndexedName(descriptor, found->index) : SpacedName(descriptor.name);
    if (descriptor.packing == Packing::VoiceBank) {
        name += voiceBankLow ? " LSB" : " MSB";
    }
    // This must stay ahead of the value code below, which reads data[0] and, for two-byte
    // packings, data[1].
    if (data.size() != expected) {
        return Made(MessageKind::ParameterChange, "param",
                    where + "  " + name + ": " + std::to_string(data.size()) + " data bytes, " +
                        std::to_string(expected) + " expected",
                    true);
    }
    std::string value;
    // A pair is high part first with seven bits each: data bytes 1 and 5 give 1 * 128 + 5 = 133.
    const int stored = descriptor.packing == Packing::Pair ? data[0] * 128 + data[1] : data[0];
    // Only these two packings give a single complete number in stored. Half a voice bank, a nibble
    // pair or an assign entry is not offered to the callback.
    const bool plainValue =
        descriptor.packing == Packing::Byte || descriptor.packing == Packing::Pair;
    // The second argument is the layer number for a layer parameter and the index for a common
    // one, 0 when it has none. An empty callback or an empty answer keeps the standard text.
    const std::optional<std::string> shown =
        onControl && plainValue
            ? onControl(descriptor.param, layer ? address.mid : found->index, stored)
            : std::nullopt;
    switch (descriptor.packing) {
    case Packing::Pair:
        value = DisplayValue(descriptor.param, stored);
        break;
    case Packing::Nibbles:
        // Each byte carries four bits, high part first: 3 and 10 give 3 * 16 + 10 = 58.
        value = std::to_string(data[0] * 16 + data[1]);
        break;
    case Packing::Assign2Layer:
        // The layer is stored from 0 and shown from 1; the second byte picks the target's name.
        value = "layer " + std::to_string(data[0] + 1) + ", " +
                EntryOrNumber(Assign2Targets(), data[1]);
        break;
    default:
        value = DisplayValue(descriptor.param, stored);
        break;
    }
    if (shown) {
        // The stored number stays visible beside the callback's text, so the line can still be
        // compared with the raw bytes.
        value = *shown + " (" + std::to_string(stored) + ")";
    }
    return Made(MessageKind::ParameterChange, "param", where + "  " + name + " = " + value);
}

std::string SystemParameterName(int low) {
    // Relies on the eight knob addresses being consecutive, since the knob number is computed from
    // the distance to the first.
    if (low >= TSystemSetup::KnobAddress(1) && low <= TSystemSetup::KnobAddress(8)) {
        return "Knob " + std::to_string(low - TSystemSetup::KnobAddress(1) + 1) + " Ctrl No";
    }
    switch (low) {
    case TSystemSetup::MWControlAddress:
        return "Mod Wheel Ctrl No";
    case TSystemSetup::FootCtrlAddress:
        return "Foot Ctrl No";
    case TSystemSetup::FootVolAddress:
        return "Foot Volume Ctrl No";
    case TSystemSetup::FootSwAddress:
        return "Foot Switch Ctrl No";
    case TSystemSetup::SceneMorphAddress:
        return "Scene Morph Source";
    default:
        return "address " + Hex2(low);
    }
}

DecodedMessage SystemParamChange(SysExAddress address, std::span<const std::uint8_t> data) {
    // An address past the block is malformed, whereas one inside it without a name of its own is
    // still decoded and shown by its hex address.
    if (address.mid != 0 || address.low >= SystemBlockSize) {
        return Made(MessageKind::ParameterChange, "param",
                    "unknown address " + AddressText(address) + " = " + HexPreview(data), true);
    }
    const std::string name = SystemParameterName(address.low);
    if (data.size() != 1) {
        return Made(MessageKind::ParameterChange, "param",
                    "system  " + name + ": " + std::to_string(data.size()) +
                        " data bytes, 1 expected",
                    true);
    }
    std::string value = std::to_string(data[0]);
    // Only 0 and 1 have names here; a larger value is shown as a number.
    if (address.low == TSystemSetup::SceneMorphAddress && data[0] <= 1) {
        value = data[0] == 0 ? "mod wheel" : "foot controller";
    }
    return Made(MessageKind::ParameterChange, "param", "system  " + name + " = " + value);
}

// A block of the edit buffer or of a user bank, as the dumps and requests address it.
struct BlockPlace {
    int Block = 0;    // 0..6
    int UserBank = 0; // 0 for the edit buffer
    int Slot = 0;     // 0..127 in a user bank
    std::string BlockName;
    std::string PlaceName;
};

std::string BlockName(int block) {
    static constexpr std::array<const char*, 3> Common = {"common", "effects", "controllers"};
    // Blocks 0 to 2 are the common ones, so block 3 is layer 1.
    return block < 3 ? Common[static_cast<std::size_t>(block)]
                     : "layer " + std::to_string(block - 2);
}

// Works backwards: it builds the address of every block with BlockAddress and compares, so the
// address layout is not repeated here. The slot comes from the middle address byte, which is
// tested against BankSize before it is used, and is shown counted from 1.
std::optional<BlockPlace> PlaceOf(SysExAddress address) {
    for (int block = 0; block < BlockCount; ++block) {
        if (BlockAddress(0, block, 0, 0) == address) {
            return BlockPlace{block, 0, 0, BlockName(block), "edit buffer"};
        }
        for (int userBank = 1; userBank <= 2; ++userBank) {
            if (address.mid < BankSize &&
                BlockAddress(1, block, address.mid, userBank) == address) {
                return BlockPlace{block, userBank, address.mid, BlockName(block),
                                  "user bank " + std::to_string(userBank) + " slot " +
                                      std::to_string(address.mid + 1)};
            }
        }
    }
    return std::nullopt;
}

constexpr SysExAddress SystemBlockAddress{SystemHigh, 0, 0};

DecodedMessage BulkDump(std::span<const std::uint8_t> frame) {
    const auto bad = [](const std::string& text) {
        return Made(MessageKind::Dump, "dump", text, true);
    };
    // Comes before the reads of the count and address bytes, which a shorter frame might not have.
    if (frame.size() < BulkDumpOverhead) {
        return bad("short frame: " + HexPreview(frame));
    }
    // The count is split into two seven-bit bytes, high part first: 1 and 2 mean 130 data bytes.
    const std::size_t count = frame[4] * 128u + frame[5];
    const SysExAddress address{frame[6], frame[7], frame[8]};
    // Once this holds, the data span and the check byte behind it lie inside the frame.
    if (frame.size() != count + BulkDumpOverhead) {
        return bad(std::to_string(frame.size()) + " bytes for a count of " + std::to_string(count) +
                   " at " + AddressText(address));
    }
    const std::span<const std::uint8_t> data = frame.subspan(BulkDumpDataStart, count);
    std::string text;
    bool wrongSize = false;
    if (address == SystemBlockAddress) {
        text = count == SystemBlockSize ? "system settings"
                                        : "system block of " + std::to_string(count) + " bytes";
    } else if (const auto place = PlaceOf(address)) {
        const BlockLayout& layout = Blocks[static_cast<std::size_t>(place->Block)];
        // A common block dump to the edit buffer that is just NameLength bytes long carries only
        // the name, so its short size is not an error.
        const bool nameDump = place->Block == 0 && place->UserBank == 0 && count == NameLength;
        // A user bank block may have either its full size or the shorter size a user bank answers
        // with; the edit buffer allows only the full one.
        wrongSize =
            !nameDump && static_cast<int>(count) != layout.size &&
            !(place->UserBank != 0 && static_cast<int>(count) == layout.userBankReceiveSize);
        text = "performance " + (nameDump ? std::string("name") : place->BlockName) + " -> " +
               place->PlaceName;
        if (place->Block == 0) {
            text += "  " + QuotedName(data);
        }
        if (wrongSize) {
            text += "  " + std::to_string(count) + " data bytes, " + std::to_string(layout.size) +
                    " expected";
        }
    } else {
        return bad("unknown address " + AddressText(address) + ", " + std::to_string(count) +
                   " data bytes");
    }
    const std::uint8_t check = frame[BulkDumpDataStart + count];
    const std::uint8_t expected = BulkDumpChecksum(frame, count);
    if (check != expected) {
        // A wrong check byte is reported after the place and any size complaint, so the line still
        // tells what the dump was meant for.
        return bad(text + "  bad check byte " + Hex2(check) + ", " + Hex2(expected) + " expected");
    }
    return Made(MessageKind::Dump, "dump", text, wrongSize);
}

DecodedMessage DumpRequest(std::span<const std::uint8_t> frame) {
    // A request has a fixed length, so anything else is refused before the address is read.
    if (frame.size() != DumpRequestLength) {
        return Made(MessageKind::Request, "request",
                    std::to_string(frame.size()) + " bytes, " + std::to_string(DumpRequestLength) +
                        " expected: " + HexPreview(frame),
                    true);
    }
    const SysExAddress address{frame[4], frame[5], frame[6]};
    if (address == SystemBlockAddress) {
        return Made(MessageKind::Request, "request", "system settings");
    }
    if (const auto place = PlaceOf(address)) {
        return Made(MessageKind::Request, "request", place->PlaceName + " " + place->BlockName);
    }
    return Made(MessageKind::Request, "request", "unknown address " + AddressText(address), true);
}

DecodedMessage ParamChange(std::span<const std::uint8_t> frame, const ControlValueText& onControl) {
    if (frame.size() < ParamChangeMinimum) {
        return Made(MessageKind::ParameterChange, "param", "short frame: " + HexPreview(frame),
                    true);
    }
    const SysExAddress address{frame[4], frame[5], frame[6]};
    // Drops the seven leading bytes and the end byte: a nine-byte frame leaves 9 - 8 = 1 data
    // byte. The minimum length tested above keeps the subtraction from wrapping around.
    const auto data = frame.subspan(7, frame.size() - 8);
    if (address.high == EditBufferHigh) {
        return PerformanceParamChange(address, data, onControl);
    }
    if (address.high == SystemHigh) {
        return SystemParamChange(address, data);
    }
    return Made(MessageKind::ParameterChange, "param",
                "unknown address " + AddressText(address) + " = " + HexPreview(data), true);
}

DecodedMessage SysEx(std::span<const std::uint8_t> message, const ControlValueText& onControl) {
    const bool ours = IsOurSysEx(message);
    // Taken before the checks, so a damaged frame of ours still keeps its own kind and does not
    // turn into Other.
    const MessageKind kind = ClassifyMessage(message);
    if (message.size() < 2 || message.back() != SysExEnd) {
        return Made(kind, "sysex", "without its end byte: " + HexPreview(message), true);
    }
    // Only the bytes between the start and end bytes are tested. After this loop the frame
    // decoders can rely on addresses, counts and data being below 0x80.
    for (std::size_t at = 1; at + 1 < message.size(); ++at) {
        if (message[at] >= 0x80) {
            return Made(kind, "sysex", "status byte inside: " + HexPreview(message), true);
        }
    }
    if (!ours) {
        return Made(MessageKind::Other, "sysex", HexPreview(message));
    }
    switch (message[2] >> 4) {
    case NibbleDump:
        return BulkDump(message);
    case NibbleParamChange:
        return ParamChange(message, onControl);
    // IsOurSysEx admits only nibbles 0 to 2, so just requests are left here.
    default:
        return DumpRequest(message);
    }
}

std::string NoteText(int note) {
    return EntryOrNumber(NoteNames(), note);
}

DecodedMessage ChannelMessage(std::span<const std::uint8_t> message) {
    const int status = message[0] >> 4;
    const std::string channel = "ch " + std::to_string((message[0] & 0xF) + 1) + "  ";
    // Program and channel pressure messages have one data byte; the missing second one reads as 0
    // and is not shown.
    const int d1 = message.size() > 1 ? message[1] : 0;
    const int d2 = message.size() > 2 ? message[2] : 0;
    switch (status) {
    case 0x8:
        return Made(MessageKind::Channel, "note off",
                    channel + NoteText(d1) + " " + std::to_string(d2));
    case 0x9:
        // MIDI treats a note on with velocity 0 as a note off, hence the remark.
        return Made(MessageKind::Channel, "note on",
                    channel + NoteText(d1) + " " + std::to_string(d2) +
                        (d2 == 0 ? " (release)" : ""));
    case 0xA:
        return Made(MessageKind::Channel, "poly",
                    channel + NoteText(d1) + " pressure " + std::to_string(d2));
    case 0xB:
        return Made(MessageKind::Channel, "control",
                    channel + std::to_string(d1) + " = " + std::to_string(d2));
    case 0xC:
        return Made(MessageKind::Channel, "program", channel + std::to_string(d1));
    case 0xD:
        return Made(MessageKind::Channel, "pressure", channel + std::to_string(d1));
    // DecodeMessage passes only status bytes from 0x80 to 0xEF, so this is 0xE, pitch bend.
    default: {
        // The low seven bits come first and the centre is 8192: data bytes 0 and 64 give 64 * 128
        // + 0 - 8192 = 0, and 127 and 127 give +8191.
        const int bend = d2 * 128 + d1 - 8192;
        return Made(MessageKind::Channel, "bend",
                    channel + (bend > 0 ? "+" : "") + std::to_string(bend));
    }
    }
}

// System messages without data bytes, by status byte.
struct SystemName {
    std::uint8_t Status;
    const char* Name;
};
constexpr std::array<SystemName, 7> PlainSystemMessages{{
    {0xF6, "tune request"},
    {0xF8, "clock"},
    {0xFA, "start"},
    {0xFB, "continue"},
    {0xFC, "stop"},
    {0xFE, "active sensing"},
    {0xFF, "reset"},
}};

DecodedMessage SystemMessage(std::span<const std::uint8_t> message) {
    const int d1 = message.size() > 1 ? message[1] : 0;
    const int d2 = message.size() > 2 ? message[2] : 0;
    for (const SystemName& plain : PlainSystemMessages) {
        if (plain.Status == message[0]) {
            return Made(MessageKind::Other, plain.Name, "");
        }
    }
    switch (message[0]) {
    case 0xF1:
        return Made(MessageKind::Other, "time code", std::to_string(d1));
    case 0xF2:
        // Low part first, as in pitch bend: data bytes 0 and 1 mean position 128.
        return Made(MessageKind::Other, "song position", std::to_string(d2 * 128 + d1));
    case 0xF3:
        return Made(MessageKind::Other, "song select", std::to_string(d1));
    // A proper end byte is consumed with its frame in SysEx, so one that arrives as a status byte
    // has no start.
    case 0xF7:
        return Made(MessageKind::Other, "sysex", "end byte without a start", true);
    default:
        return Made(MessageKind::Other, "undefined", Hex2(message[0]));
    }
}

// Gives -1 for a character that is no hex digit, which ParseHexText takes as a failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

} // namespace

// Looks only at the leading bytes and checks neither length nor contents, so truncated or damaged
// messages get a kind as well. Stray data bytes and foreign system exclusive frames are Other.
MessageKind ClassifyMessage(std::span<const std::uint8_t> message) {
    if (message.empty()) {
        return MessageKind::Other;
    }
    if (IsOurSysEx(message)) {
        switch (message[2] >> 4) {
        case NibbleDump:
            return MessageKind::Dump;
        case NibbleParamChange:
            return MessageKind::ParameterChange;
        default:
            return MessageKind::Request;
        }
    }
    return message[0] >= 0x80 && message[0] < 0xF0 ? MessageKind::Channel : MessageKind::Other;
}

DecodedMessage DecodeMessage(std::span<const std::uint8_t> message,
                             const ControlValueText& onControl) {
    if (message.empty()) {
        return Made(MessageKind::Other, "empty", "", true);
    }
    const std::uint8_t status = message[0];
    if (status < 0x80) {
        return Made(MessageKind::Other, "stray", "data bytes: " + HexPreview(message), true);
    }
    if (status == SysExStart) {
        return SysEx(message, onControl);
    }
    // System exclusive has no fixed size and was handled above; from here on the status byte alone
    // determines the length.
    const std::size_t size = MidiMessageSize(status);
    bool dataBytesOnly = true;
    for (std::size_t at = 1; at < message.size(); ++at) {
        dataBytesOnly = dataBytesOnly && message[at] < 0x80;
    }
    // Tested before the length, so a message with another status byte inside it is called broken
    // rather than long.
    if (!dataBytesOnly) {
        return Made(ClassifyMessage(message), "broken",
                    "status byte inside: " + HexPreview(message), true);
    }
    // Requires the exact size, which lets the two decoders below trust that the data bytes a
    // status calls for are present.
    if (message.size() != size) {
        return Made(ClassifyMessage(message), message.size() < size ? "short" : "long",
                    std::to_string(message.size()) + " bytes, " + std::to_string(size) +
                        " expected: " + HexPreview(message),
                    true);
    }
    return status < 0xF0 ? ChannelMessage(message) : SystemMessage(message);
}

std::string HexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += Hex2(byte);
    }
    return text;
}

// The cut form ends with the full size, so a long dump still shows how many bytes it had.
std::string HexPreview(std::span<const std::uint8_t> bytes, std::size_t shown) {
    if (bytes.size() <= shown) {
        return HexText(bytes);
    }
    return HexText(bytes.first(shown)) + " ... (" + std::to_string(bytes.size()) + " bytes)";
}

// Reads two digits to a byte with separators optional, so "F043" and "0xF0, 0x43" give the same
// two bytes. Any bad character discards the whole result, while empty text gives an empty list
// rather than nothing.
std::optional<std::vector<std::uint8_t>> ParseHexText(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // Holds the first digit of a byte while the second is awaited; -1 means a new byte may begin.
    int high = -1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // A prefix counts only where a byte may begin, and the extra step skips its x.
        if (high < 0 && c == '0' && at + 1 < text.size() &&
            (text[at + 1] == 'x' || text[at + 1] == 'X')) {
            ++at;
            continue;
        }
        if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
            // A separator may not split a byte: "F 0" fails instead of being read as F0 or 0F.
            if (high >= 0) {
                return std::nullopt;
            }
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    // An odd digit left over at the end, as in "F04", is an error too.
    if (high >= 0) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace sonvirelle
