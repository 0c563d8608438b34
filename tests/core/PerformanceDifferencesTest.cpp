/*
 * Checks how two performance records are compared and how each difference is put into words. Most
 * changes are made through a bank's setters between two copies of slot 0, then turned into text by
 * Lines; one test edits records directly to check order, layer and index. A separate test covers
 * PrintableText, which replaces what a terminal might act on before text is shown.
 */
#include "PerformanceDifferences.h"

#include "ParameterDisplay.h"
#include "TPerfBank.h"
#include "ValueTables.h"

#include <gtest/gtest.h>

#include <functional>

namespace sonvirelle {
namespace {

// Keeps the order PerformanceDifferences returns, so the expected lists below fix the order of the
// lines as well as their wording.
std::vector<std::string> Lines(const PerformanceRecord& before, const PerformanceRecord& after) {
    std::vector<std::string> lines;
    for (const ParameterDifference& difference : PerformanceDifferences(before, after)) {
        lines.push_back(difference.Line());
    }
    return lines;
}

// File names reach the terminal too, so letters beyond ASCII stay; whatever a terminal would
// act on does not.
TEST(PrintableText, KeepsPrintableCharactersAndMarksEveryOtherByte) {
    // Every rejected byte gives its own question mark, so the length in bytes is kept: a two-byte
    // control becomes two marks. Some literals are split before 2J because a hex escape takes in
    // all hex digits that follow, and the 2 would become part of it.
    const struct {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"Grand 2", "Grand 2"},
        {"\x1B[2J\x07\x7F", "?[2J??"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"}, // é and €
        {"\xC2\x9B"
         "2J",
         "??2J"}, // CSI as a UTF-8 C1 control
        {"\x9B"
         "2J",
         "?2J"},                           // CSI as a lone byte
        {"\xC0\xAF\xE0\x80\xAF", "?????"}, // overlong forms
        {"\xED\xA0\x80", "???"},           // a surrogate
        {"x\xE2\x82", "x??"},              // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintableText(c.text), c.shown) << c.text;
    }
}

TEST(PerformanceDifferences, NameTheParameterItsPlaceAndBothDisplayValues) {
    struct Case {
        const char* what;
        std::function<void(TPerfBank&)> change;
        std::vector<std::string> lines;
    };
    // The expected text shows what a raw number would hide. A voice bank of 63 * 128 + 2 reads as
    // 63/2, and pan 0 reads as random rather than as a position.
    const Case cases[] = {
        {"nothing", [](TPerfBank&) {}, {}},
        {"reverb type by its name",
         [](TPerfBank& bank) { bank.SetReverbType(0, ReverbTypeCodes[2].Value()); },
         {"ReverbType: " + ReverbTypes()[1] + " -> " + ReverbTypes()[2]}},
        {"scene knob by scene and knob",
         [](TPerfBank& bank) { bank.SetSceneKnob(0, 2, 5, 10); },
         {"SceneKnob [scene 2 knob 5]: 64 -> 10"}},
        {"both halves of an Assign 2 slot",
         [](TPerfBank& bank) {
             // Layer and type are separate parameters in neighbouring bytes, so one changed slot
             // must give two lines, the layer first.
             bank.SetAssign2Layer(0, 2, 4);
             bank.SetAssign2Type(0, 2, 3);
         },
         {"Assign2Layer [slot 2]: layer 2 -> layer 4",
          "Assign2Type [slot 2]: " + Assign2Targets()[0] + " -> " + Assign2Targets()[3]}},
        {"a voice bank as its bank select pair",
         [](TPerfBank& bank) { bank.SetVoiceBank(0, 3, false, 63 * 128 + 2); },
         {"VoiceBank [layer 3]: 0/0 -> 63/2"}},
        {"random pan",
         [](TPerfBank& bank) { bank.SetPan(0, 4, 0); },
         {"Pan [layer 4]: CTR -> random"}},
        {"a byte no parameter covers",
         [](TPerfBank& bank) {
             // No setter reaches byte 70, so the record is copied out, edited and copied back.
             // Such a byte must still be reported, by its offset and plain numbers.
             PerformanceRecord record{};
             bank.CopyOut(0, record);
             record[70] = 5;
             bank.CopyIn(0, record);
         },
         {"Byte 70: 64 -> 5"}},
    };
    BankWorkspace workspace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bank gets no link, as only the stored record counts here. The first copy is taken
        // after construction, so the lines hold just what the case's own change did.
        TPerfBank bank(nullptr, workspace);
        PerformanceRecord before{};
        bank.CopyOut(0, before);
        c.change(bank);
        PerformanceRecord after{};
        bank.CopyOut(0, after);
        EXPECT_EQ(Lines(before, after), c.lines);
    }
}

TEST(PerformanceDifferences, ReadTheSameBothWaysAndGiveTheLayerOfLayerParametersOnly) {
    const PerformanceRecord before = MakeInitPerf();
    PerformanceRecord after = before;
    // The later byte is edited first on purpose: the differences must come in record order, with
    // byte 27 ahead of byte 146.
    after[LayerOffset(2) + 17] = 90; // filter cutoff of layer 2
    after[27] = 1;                   // knob 2
    const auto forward = PerformanceDifferences(before, after);
    const auto backward = PerformanceDifferences(after, before);
    // Fatal, because the checks below index both lists.
    ASSERT_EQ(forward.size(), 2u);
    ASSERT_EQ(backward.size(), 2u);
    EXPECT_EQ(forward[0].Name, "KnobValue");
    // Layer() is 0 for a parameter outside the layers, although its index is 2; the two must not
    // be confused.
    EXPECT_EQ(forward[0].Layer(), 0);
    EXPECT_EQ(forward[0].Index, 2);
    EXPECT_EQ(forward[1].Name, "FilterCutoff");
    EXPECT_EQ(forward[1].Layer(), 2);
    for (std::size_t i = 0; i < forward.size(); ++i) {
        // Swapping the records must swap the two sides of each entry and leave its position alone,
        // for the shown text and for the raw values.
        EXPECT_EQ(forward[i].Before, backward[i].After);
        EXPECT_EQ(forward[i].AfterValue, backward[i].BeforeValue);
    }
}

} // namespace
} // namespace sonvirelle
