/*
 * Runs SplitCommaText over a table of texts and compares the entries it gives.
 */
#include "CommaText.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

TEST(CommaText, SplitsOnCommasBlanksAndQuotes) {
    // Two commas in a row make an empty entry, so " a , b ,, c" gives four, but blanks alone give
    // none. A quote left open runs to the end.
    const struct {
        QString text;
        QStringList entries;
    } cases[] = {
        {"", {}},
        {"  ", {}},
        {"C-2,C#-2,D-2", {"C-2", "C#-2", "D-2"}},
        {"C-2 C#-2\tD-2", {"C-2", "C#-2", "D-2"}},
        {" a , b ,, c", {"a", "b", "", "c"}},
        {"\"one, two\",three", {"one, two", "three"}},
        {"\"say \"\"hi\"\"\" x", {"say \"hi\"", "x"}},
        {"\"open", {"open"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommaText(c.text), c.entries) << c.text.toStdString();
}

} // namespace
} // namespace sonvirelle
