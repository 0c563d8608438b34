// Reading SysEx captures into the library: how the time grows with the size of the capture. A
// cut-off capture, one long run of F0 bytes with an end byte only behind it, must cost no more per
// byte than a capture of whole dumps. Complexity() fits the times to n: linear growth shows as
// O(N) with a small RMS.

#include "PerformanceSources.h"
#include "SysExFrames.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace sonvirelle;

// The Common block of user bank 1's first slot, as the instrument sends it.
std::vector<std::uint8_t> CommonDump() {
    const PerformanceRecord record = MakeInitPerf();
    const BlockLayout& common = Blocks[0];
    SysExBufferArray buffer{};
    const std::size_t length =
        WriteBulkDump(buffer, *BlockAddress(1, 0, 0, 1),
                      std::span(record).subspan(static_cast<std::size_t>(common.offset),
                                                static_cast<std::size_t>(common.size)));
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length)};
}

std::vector<std::uint8_t> StartByteRun(std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0xF0);
    bytes.back() = 0xF7;
    return bytes;
}

std::vector<std::uint8_t> DumpsBackToBack(std::size_t size) {
    const std::vector<std::uint8_t> dump = CommonDump();
    std::vector<std::uint8_t> bytes;
    while (bytes.size() + dump.size() <= size) {
        bytes.insert(bytes.end(), dump.begin(), dump.end());
    }
    return bytes;
}

void ReadCapture(benchmark::State& state, std::vector<std::uint8_t> (*make)(std::size_t)) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("capture.syx")).toStdString();
    const std::vector<std::uint8_t> bytes = make(static_cast<std::size_t>(state.range(0)));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPerformances(path));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int kilobytes : {40, 160, 300, 1024, 4095}) {
        benchmark->Arg(kilobytes * 1024);
    }
    benchmark->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK_CAPTURE(ReadCapture, StartByteRun, StartByteRun)->Apply(Sizes);
BENCHMARK_CAPTURE(ReadCapture, DumpsBackToBack, DumpsBackToBack)->Apply(Sizes);

} // namespace
