/*
 * Splits INI text into lines and collects the entries under their sections, then answers lookups
 * by a linear, case-blind search. Load reads the file whole and hands it to Parse, which fills
 * Sections through SectionNamed; the read methods go through FindSection and change nothing.
 */
#include "IniFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sonvirelle {

namespace {

constexpr std::string_view Blanks = " \t\r\n\f\v";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// Folds only the letters A to Z; other bytes, such as those of UTF-8 letters, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

IniFile IniFile::Parse(std::string_view text) {
    if (text.starts_with(Utf8ByteOrderMark)) {
        text.remove_prefix(Utf8ByteOrderMark.size());
    }
    IniFile ini;
    Section* current = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Trimming also removes the carriage return of a CRLF line. A last line without a newline
        // is taken whole, since end is then npos.
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A header without ']' leaves no current section, so entries are skipped until the
            // next good header. SectionNamed may reallocate Sections, which would leave an older
            // pointer dangling, but current is replaced in the same step.
            current = close == std::string_view::npos
                          ? nullptr
                          : &ini.SectionNamed(Trim(line.substr(1, close - 1)));
            continue;
        }
        // Only the first '=' splits the line: "a = b=c" gives key "a" and value "b=c".
        const auto equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        const bool known = std::ranges::any_of(
            current->entries, [&](const Entry& entry) { return SameName(entry.first, key); });
        // An empty value does not claim its key: after "key=", a later "key=5" is still stored.
        if (!key.empty() && !value.empty() && !known) {
            current->entries.emplace_back(key, value);
        }
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return Parse(text);
}

std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::string> lines;
    if (const Section* found = FindSection(section)) {
        for (const auto& [key, value] : found->entries) {
            lines.push_back(key + "=" + value);
        }
    }
    return lines;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    if (const Section* found = FindSection(section)) {
        for (const auto& [name, value] : found->entries) {
            if (SameName(name, key)) {
                return value;
            }
        }
    }
    // Also reached for a key written without a value, since Parse did not store it.
    return std::string(fallback);
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    const auto found = std::ranges::find_if(
        Sections, [&](const Section& section) { return SameName(section.name, name); });
    return found == Sections.end() ? nullptr : &*found;
}

// A section written twice in one file is one section: the later block adds its new keys.
IniFile::Section& IniFile::SectionNamed(std::string_view name) {
    for (Section& section : Sections) {
        if (SameName(section.name, name)) {
            return section;
        }
    }
    return Sections.emplace_back(Section{std::string(name), {}});
}

} // namespace sonvirelle
