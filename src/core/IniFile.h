#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sonvirelle {

// A read-only INI profile: [Section] headers and key=value entries. Section and key names compare
// without regard to case, the first of two equal keys wins, blanks around names and values are
// dropped, entries with an empty value do not exist, and lines starting with ';' or '#' are
// comments. Text before the first section belongs to no section and is ignored.
class IniFile {
public:
    static IniFile Parse(std::string_view text);
    // Nothing when the file cannot be read.
    static std::optional<IniFile> Load(const std::string& fileName);

    // The entries of a section as "key=value" lines in file order; empty for a missing section.
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;

private:
    using Entry = std::pair<std::string, std::string>;
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Section* FindSection(std::string_view name) const;
    Section& SectionNamed(std::string_view name);

    std::vector<Section> Sections;
};

} // namespace sonvirelle
