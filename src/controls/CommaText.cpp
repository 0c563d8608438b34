/*
 * Splits text in one forward pass: each round takes a quoted or a bare entry, then skips blanks
 * and at most one comma.
 */
#include "CommaText.h"

namespace sonvirelle {

namespace {

// Zero is left out, so skipping stops at a null character and the main loop ends there.
bool IsBlankOrControl(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

} // namespace

QStringList SplitCommaText(const QString& text) {
    QStringList entries;
    const qsizetype end = text.size();
    qsizetype at = 0;
    auto skipBlanks = [&] {
        while (at < end && IsBlankOrControl(text[at]))
            ++at;
    };
    skipBlanks();
    while (at < end && text[at] != QChar(0)) {
        QString entry;
        if (text[at] == u'"') {
            ++at;
            while (at < end) {
                if (text[at] == u'"') {
                    // A doubled quote stays in the entry: "a""b" gives a"b. A missing closing
                    // quote lets the entry run to the end.
                    if (at + 1 < end && text[at + 1] == u'"') {
                        entry += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                entry += text[at++];
            }
        } else {
            const qsizetype start = at;
            while (at < end && text[at].unicode() > 32 && text[at] != u',')
                ++at;
            entry = text.mid(start, at - start);
        }
        entries.append(entry);
        skipBlanks();
        // In a,,b the second comma starts a round with an empty entry; a trailing comma adds none.
        if (at < end && text[at] == u',') {
            ++at;
            skipBlanks();
        }
    }
    return entries;
}

} // namespace sonvirelle
