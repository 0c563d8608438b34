/*
 * Stores the performance slots, reads and writes single parameters in them, and sends the matching
 * frames. Most edits load a slot into the workspace's ActivePerf, change it there, copy it back
 * and then announce it through Written; CopyIn, CopyOut and CopyPerformance go to the slots
 * directly. The send methods take their bytes from ActivePerf and build the frame in the
 * workspace's SysExBuffer, so each new frame replaces the one before. A slot therefore has to be
 * loaded before anything is read or sent from it.
 */
#include "TPerfBank.h"

#include <algorithm>

namespace sonvirelle {

namespace {

// Names travel as 7-bit data bytes: anything but printable ASCII would corrupt the frame.
constexpr std::uint8_t NameByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Works byte by byte, so a letter that takes two bytes in UTF-8 becomes two question marks.
    return byte >= 32 && byte < 127 ? byte : static_cast<std::uint8_t>('?');
}

} // namespace

TPerfBank::TPerfBank(MidiLink* port, BankWorkspace& workspace, BankPrompts* prompts)
    : Port(port), Prompts(prompts), Workspace(workspace),
      Performances(std::make_unique<std::array<PerformanceRecord, BankSize>>()) {
    Performances->fill(MakeInitPerf());
    // The workspace is held by reference, so building a bank also clears the working record for
    // anything else that uses it.
    Workspace.ActivePerf.fill(0);
}

// With `load` set this is more than a test: a valid slot replaces whatever ActivePerf held,
// including edits not yet stored.
bool TPerfBank::ValidIndex(int perf, bool load) {
    if (!IsValidSlot(perf)) {
        return false;
    }
    if (load) {
        LoadActive(perf);
    }
    return true;
}

// Does no range check; callers pass a slot that has already been found valid. The same holds for
// StoreActive.
void TPerfBank::LoadActive(int perf) {
    Workspace.ActivePerf = (*Performances)[perf];
}

void TPerfBank::StoreActive(int perf) {
    (*Performances)[perf] = Workspace.ActivePerf;
    // Announced after the copy, so a listener that reads the slot sees the new bytes.
    Written(perf);
}

// An invalid slot leaves `dest` as it was, so the caller's record keeps its earlier contents.
// ActivePerf is not involved.
void TPerfBank::CopyOut(int perf, PerformanceRecord& dest) const {
    if (IsValidSlot(perf)) {
        dest = (*Performances)[perf];
    }
}

void TPerfBank::CopyIn(int perf, const PerformanceRecord& source) {
    if (ValidIndex(perf, false)) {
        (*Performances)[perf] = source;
        Written(perf);
    }
}

void TPerfBank::InitPerformance(int perf, bool clear) {
    if (!ValidIndex(perf, false)) {
        return;
    }
    // `clear` gives a record of zeros, otherwise the initial performance is used. Either way
    // ActivePerf ends up holding the same bytes as the slot, and no frame is sent.
    if (clear) {
        Workspace.ActivePerf.fill(0);
    } else {
        Workspace.ActivePerf = MakeInitPerf();
    }
    StoreActive(perf);
}

void TPerfBank::InitLayer(int perf, int layer) {
    SetLayerData(DefaultLayer, perf, layer);
}

void TPerfBank::CopyPerformance(int source, int dest) {
    if (ValidIndex(source, false) && ValidIndex(dest, false)) {
        (*Performances)[dest] = (*Performances)[source];
        Written(dest);
    }
}

void TPerfBank::GetLayerData(int perf, int layer, LayerBlock& dest) {
    if (IsValidLayer(layer) && ValidIndex(perf, true)) {
        const auto first = Workspace.ActivePerf.begin() + LayerOffset(layer);
        std::copy(first, first + LayerSize, dest.begin());
    }
}

void TPerfBank::SetLayerData(const LayerBlock& source, int perf, int layer) {
    // The layer is tested first, so a bad layer does not disturb ActivePerf. Loading the whole
    // record keeps the other layers and the common part intact when it is stored again.
    if (IsValidLayer(layer) && ValidIndex(perf, true)) {
        std::copy(source.begin(), source.end(), Workspace.ActivePerf.begin() + LayerOffset(layer));
        StoreActive(perf);
    }
}

std::string TPerfBank::GetPerfName(int perf) {
    if (!ValidIndex(perf, true)) {
        return {};
    }
    if (IsEmptyPerformance(Workspace.ActivePerf)) {
        return "--";
    }
    // The result has the full name length, trailing spaces included.
    return {Workspace.ActivePerf.begin(), Workspace.ActivePerf.begin() + NameLength};
}

void TPerfBank::SetPerfName(int perf, std::string_view text) {
    if (!ValidIndex(perf, true)) {
        return;
    }
    for (std::size_t i = 0; i < NameLength; ++i) {
        // Longer text is cut and shorter text padded, so old letters cannot remain: \"Pad\" is
        // stored as three letters and then spaces.
        Workspace.ActivePerf[i] = i < text.size() ? NameByte(text[i]) : std::uint8_t{' '};
    }
    StoreActive(perf);
    // Must follow the store, because SendPerfName loads the slot again and would otherwise send
    // the old name.
    SendPerfName(perf);
}

int TPerfBank::GetParam(Param param, int perf, int index) {
    const ParameterDescriptor& row = Describe(param);
    if (!row.IsValidIndex(index) || !ValidIndex(perf, true)) {
        // Some parameters answer a bad request with the index itself: asked for index 9, they
        // return 9. The others return their fixed fallback.
        return row.fallback == FallbackIsIndex ? index : row.fallback;
    }
    return ReadValue(row, index);
}

void TPerfBank::SetParam(Param param, int perf, int index, bool allLayers, int value) {
    const ParameterDescriptor& row = Describe(param);
    // Asking for all layers counts only where the parameter allows it; otherwise the write goes to
    // `index` alone. When it does count, `index` is not checked, since the loop supplies the
    // layers.
    const bool everyLayer = allLayers && row.allLayers;
    if ((!everyLayer && !row.IsValidIndex(index)) || !ValidIndex(perf, true)) {
        return;
    }
    // Out-of-range values would not fit their data bytes; the controls never produce them.
    value = std::clamp(value, row.MinimumValue(), row.MaximumValue());
    if (everyLayer) {
        for (int layer = 1; layer <= LayerCount; ++layer) {
            // Each pass sends its own frame, so writing all layers sends at least one message per
            // layer when sending is possible.
            WriteValue(row, layer, value);
        }
    } else {
        WriteValue(row, index, value);
    }
    (*Performances)[perf] = Workspace.ActivePerf;
    // StoreActive is not used here because it would announce the write without naming the
    // parameter. The loop over the layers still ends in one announcement.
    Written(perf, param, everyLayer ? 0 : index);
}

// Reads ActivePerf, so the slot must have been loaded first, as GetParam does through ValidIndex.
int TPerfBank::ReadValue(const ParameterDescriptor& row, int index) const {
    return ReadParameter(Workspace.ActivePerf, row, index);
}

// Writes the value into ActivePerf and sends the parameter change(s) its packing calls for.
void TPerfBank::WriteValue(const ParameterDescriptor& row, int index, int value) {
    // The setter takes an Assign 2 layer as 1..4; the record holds 0..3.
    WriteParameter(Workspace.ActivePerf, row, index,
                   row.packing == Packing::Assign2Layer ? value - 1 : value);
    SendValue(row, index);
}

// Sends what ActivePerf holds for one parameter, in the frames its packing calls for.
void TPerfBank::SendValue(const ParameterDescriptor& row, int index) {
    const auto& record = Workspace.ActivePerf;
    const int at = row.RecordOffset(index);
    const bool layer = row.scope == Scope::Layer;
    const auto mid = static_cast<std::uint8_t>(layer ? index : 0);
    // Layer addresses count from the start of their layer, with the layer number in the middle
    // byte. Common offsets go through the address gaps: record offset 60 becomes 48h, and 76
    // becomes 61h.
    const auto addressLow = [&](int recordOffset) {
        return layer ? static_cast<std::uint8_t>(recordOffset - LayerOffset(index))
                     : CommonAddressLow(recordOffset);
    };
    const auto sendOne = [&](int offset) {
        SendParamChange(EditBufferHigh, mid, addressLow(offset), 1, record[offset]);
    };
    // Both bytes travel in one frame, so the instrument never gets half of a pair.
    const auto sendTwo = [&](int offset) {
        SendParamChange(EditBufferHigh, mid, addressLow(offset), 2, record[offset],
                        record[offset + 1]);
    };

    switch (row.packing) {
    case Packing::Byte:
        sendOne(at);
        break;
    case Packing::Pair:
    case Packing::Nibbles:
    case Packing::Assign2Layer: // the layer byte opens the slot's pair
        sendTwo(at);
        break;
    case Packing::Assign2Type: // the type byte closes the pair: send from the layer byte
        sendTwo(at - 1);
        break;
    case Packing::VoiceBank: // bank select high, low, then the voice number again
        // A parameter change holds at most two data bytes, so these three neighbouring bytes go
        // out singly, in record order.
        sendOne(at);
        sendOne(at + 1);
        sendOne(at + 2);
        break;
    }
}

void TPerfBank::SendParameter(Param param, int perf, int index) {
    const ParameterDescriptor& row = Describe(param);
    // Loads the slot before sending, so the value is the stored one and any unsaved contents of
    // ActivePerf are lost.
    if (row.IsValidIndex(index) && ValidIndex(perf, true)) {
        SendValue(row, index);
    }
}

void TPerfBank::SendPerfName(int perf) {
    if (ValidIndex(perf, true) && CanSendChanges()) {
        const std::span<const std::uint8_t> name(Workspace.ActivePerf.data(), NameLength);
        // The name opens the record, so it goes to the first common address as a short bulk dump.
        SendFrame(WriteBulkDump(Workspace.SysExBuffer, {EditBufferHigh, 0x00, 0x00}, name));
    }
}

// Uses Port without a test; the callers here check it for null first.
void TPerfBank::SendFrame(std::size_t length) {
    Port->SendLongMsg(std::span<const std::uint8_t>(Workspace.SysExBuffer.data(), length));
}

void TPerfBank::SendParamChange(std::uint8_t addrHigh, std::uint8_t addrMid, std::uint8_t addrLow,
                                int count, std::uint8_t data1, std::uint8_t data2) {
    // The count is checked before the frame is built, since WriteParamChange asserts one or two
    // data bytes.
    if (!CanSendChanges() || count < 1 || count > 2) {
        return;
    }
    // With a count of 1 the span below leaves out the second byte, whatever it holds.
    const std::array<std::uint8_t, 2> data = {data1, data2};
    SendFrame(WriteParamChange(
        Workspace.SysExBuffer, {addrHigh, addrMid, addrLow},
        std::span<const std::uint8_t>(data.data(), static_cast<std::size_t>(count))));
}

std::uint8_t TPerfBank::Checksum(int count) {
    return BulkDumpChecksum(Workspace.SysExBuffer, static_cast<std::size_t>(count));
}

// The data comes from ActivePerf, while `perfNo` and `userBank` only shape the address, so the
// caller loads the wanted performance first. Returns the frame length, or 0 for an invalid
// address. Without a port the frame is still built in SysExBuffer.
int TPerfBank::BuildBulkDump(int target, int block, bool send, int perfNo, int userBank) {
    const auto address = BlockAddress(target, block, perfNo, userBank);
    if (!address) {
        return 0;
    }
    const BlockLayout& layout = Blocks[static_cast<std::size_t>(block)];
    const std::span<const std::uint8_t> data(Workspace.ActivePerf.data() + layout.offset,
                                             static_cast<std::size_t>(layout.size));
    const std::size_t length = WriteBulkDump(Workspace.SysExBuffer, *address, data);
    if (send && Port != nullptr) {
        SendFrame(length);
    }
    return static_cast<int>(length);
}

void TPerfBank::RequestBlock(bool fromUserBank, int block, int perfNo, int userBank) {
    const auto address = BlockAddress(fromUserBank ? 1 : 0, block, perfNo, userBank);
    if (!address) {
        return;
    }
    const BlockLayout& layout = Blocks[static_cast<std::size_t>(block)];
    // The awaited block and its size are noted before the request goes out, so they are in place
    // when the answer arrives. The size depends on the source, as a block from a user bank has its
    // own receive size.
    BlockType = static_cast<std::uint8_t>(block);
    ExpectedBytes = fromUserBank ? layout.userBankReceiveSize : layout.size;
    const std::size_t length = WriteDumpRequest(Workspace.SysExBuffer, *address);
    if (Port != nullptr) {
        SendFrame(length);
    }
}

} // namespace sonvirelle
