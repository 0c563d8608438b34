/*
 * Tests the path from ini text to the lists of voice banks and voices. IniFile splits the text
 * into sections and entries, and VoiceCatalogue reads the bank list from BankNames and each bank's
 * voices from the section named by its key. Voice lists are filled up to at least 128 lines, so a
 * line's position can serve as the voice number when the section is in order. The last test runs
 * the same steps on the data file in the source tree.
 */
#include "VoiceCatalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace sonvirelle {
namespace {

using Lines = std::vector<std::string>;

// The text packs many cases into one parse. Of two equal keys the first wins, a value keeps any
// equals sign after the first, and a section header that returns in other case adds to the earlier
// section. The entry before any header is dropped, and y, after an unclosed header, does not end
// up in beta.
TEST(IniFile, SectionsAndKeysCompareWithoutCaseAndEmptyValuesDoNotExist) {
    const IniFile ini = IniFile::Parse("\xEF\xBB\xBF"
                                       "ignored=before any section\r\n"
                                       "[Alpha]\r\n"
                                       "  Key = First value  \r\n"
                                       "KEY=second of the same key\r\n"
                                       "; comment=not an entry\r\n"
                                       "empty=\r\n"
                                       "no equals sign\r\n"
                                       "formula=a=b\r\n"
                                       "[beta]\n"
                                       "x=1\n"
                                       "[ALPHA]\n"
                                       "late=added\n"
                                       "[broken\n"
                                       "y=2");
    EXPECT_EQ(ini.ReadSectionValues("alpha"),
              (Lines{"Key=First value", "formula=a=b", "late=added"}));
    EXPECT_EQ(ini.ReadString("ALPHA", "key"), "First value");
    EXPECT_EQ(ini.ReadString("Beta", "X"), "1");
    EXPECT_EQ(ini.ReadString("beta", "y", "none"), "none");
    EXPECT_TRUE(ini.ReadSectionValues("missing").empty());
    EXPECT_TRUE(ini.ReadSectionValues("").empty());
}

TEST(IniFile, LoadOfAMissingFileGivesNothing) {
    EXPECT_FALSE(IniFile::Load("/nonexistent/Patches.dat").has_value());
}

// Builds a catalogue straight from text, so each test can show its whole input beside its
// expectations.
VoiceCatalogue Catalogue(std::string_view text) {
    return VoiceCatalogue(IniFile::Parse(text));
}

TEST(VoiceCatalogue, BankNamesAndKeysComeInFileOrderSplitAtTheFirstEquals) {
    const auto catalogue = Catalogue("[BankNames]\n063-001=Strings = Pads\n000-000=GM\n");
    // The old content shows whether the call replaces the list or appends to it.
    Lines names{"stale"};
    Lines keys;
    catalogue.ReadVoiceBanks(true, names);
    catalogue.ReadVoiceBanks(false, keys);
    EXPECT_EQ(names, (Lines{"Strings = Pads", "GM"}));
    EXPECT_EQ(keys, (Lines{"063-001", "000-000"}));
}

TEST(VoiceCatalogue, VoiceListsArePaddedToOneHundredTwentyEightLines) {
    struct Case {
        const char* name;
        const char* section;
        Lines expectedHead; // the first lines; every other line is its filler
    };
    const Case cases[] = {
        {"gaps are filled",
         "001=Piano\n002=Organ\n010=Tenth\n",
         {"001 Piano", "002 Organ", "003 --", "004 --", "005 --", "006 --", "007 --", "008 --",
          "009 --", "010 Tenth"}},
        {"empty value gets a filler",
         "001=Piano\n002=\n003=Third\n",
         {"001 Piano", "002 --", "003 Third"}},
        {"key not three characters is dropped", "1=One\n002=Two\n", {"001 --", "002 Two"}},
        {"missing section", "", {}},
        {"out of order is appended where it comes",
         "005=Five\n002=Two\n",
         {"001 --", "002 --", "003 --", "004 --", "005 Five", "002 Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto catalogue = Catalogue(std::string("[000-000]\n") + c.section);
        Lines list{"stale"};
        catalogue.ReadVoicePatches("000-000", list);
        ASSERT_EQ(list.size(), 128u);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Past the given head each line must be a filler numbered by its place, so index 6
            // expects "007 --".
            const std::string expected =
                i < c.expectedHead.size() ? c.expectedHead[i] : ThreeDigits(int(i) + 1) + " --";
            EXPECT_EQ(list[i], expected) << "line " << i + 1;
        }
    }
}

TEST(VoiceCatalogue, PadLeavesLongListsAloneAndUsesLongerSectionsWhole) {
    // A list that already has 128 lines is returned as it is, whether or not its lines start with
    // a number.
    Lines full(128, "not a number");
    VoiceCatalogue::PadPatchList(full);
    EXPECT_EQ(full, Lines(128, "not a number"));

    std::string section = "[Big]\n";
    // 130 entries go past the usual length, and the result must keep the last two instead of being
    // cut to 128.
    for (int i = 1; i <= 130; ++i) {
        section += ThreeDigits(i) + "=V" + std::to_string(i) + "\n";
    }
    Lines list;
    Catalogue(section).ReadVoicePatches("big", list);
    ASSERT_EQ(list.size(), 130u);
    EXPECT_EQ(list[129], "130 V130");
}

// ThreeDigits pads but does not cut, so 1000 keeps four digits. A bank code is high * 128 + low,
// giving 8065 for 063-001; a part above 127, a part without three digits or another separator
// gives -1.
TEST(VoiceCatalogue, NumbersAndBankCodes) {
    EXPECT_EQ(ThreeDigits(0), "000");
    EXPECT_EQ(ThreeDigits(7), "007");
    EXPECT_EQ(ThreeDigits(128), "128");
    EXPECT_EQ(ThreeDigits(1000), "1000");
    EXPECT_EQ(VoiceBankCode("000-000"), 0);
    EXPECT_EQ(VoiceBankCode("063-001"), 63 * 128 + 1);
    EXPECT_EQ(VoiceBankCode("128-000"), -1);
    EXPECT_EQ(VoiceBankCode("63-1"), -1);
    EXPECT_EQ(VoiceBankCode("063_001"), -1);
}

TEST(ShippedCatalogue, HasTheGeneralMidiBankAndTwoOfOurOwn) {
    const auto profile = IniFile::Load(SONVIRELLE_SOURCE_DIR "/data/Patches.dat");
    // Must stop the test here if the file did not load, because the optional is dereferenced next.
    ASSERT_TRUE(profile.has_value());
    const VoiceCatalogue catalogue(*profile);
    Lines keys;
    catalogue.ReadVoiceBanks(false, keys);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], "000-000");
    // A set drops repeated codes, so it ends up as large as the key list only if no two banks
    // share a code.
    std::set<int> codes;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_GE(VoiceBankCode(key), 0);
        codes.insert(VoiceBankCode(key));
        Lines voices;
        catalogue.ReadVoicePatches(key, voices);
        EXPECT_EQ(voices.size(), 128u);
        // Padding gives even a missing section 128 lines, so the length alone proves little; a
        // named first voice shows that the bank has an entry of its own.
        EXPECT_NE(voices[0], "001 --");
    }
    EXPECT_EQ(codes.size(), keys.size()) << "bank codes are unique";

    Lines generalMidi;
    catalogue.ReadVoicePatches("000-000", generalMidi);
    EXPECT_EQ(generalMidi[0], "001 Acoustic Grand Piano");
    EXPECT_EQ(generalMidi[40], "041 Violin");
    EXPECT_EQ(generalMidi[127], "128 Gunshot");
    // A filler line ends in " --", so finding none shows that the file names every one of the 128
    // voices in this bank.
    for (const std::string& line : generalMidi) {
        EXPECT_EQ(line.find(" --"), std::string::npos) << line;
    }
}

} // namespace
} // namespace sonvirelle
