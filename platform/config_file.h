// INI-style configuration files with typed values: the text form of both save files.
//
// The text, as written:
//
//   [progress]
//   normal_best_moves=[12, -1, 7]
//   anchor=Vector2i(4, -12)
//   play_seconds=2.0
//   note="she said \"hi\"\nthen left"
//   shape_shift_used=Bytes(0100ff)
//   journey={"counts": {"sessions": 3}, "dates": ["2024-05-01"]}
//
// Ints never have a decimal point and floats always do (or are inf, -inf, nan), so 2 and 2.0
// read back as what they were; Vector2i and Vector2 stay apart; strings escape \" \\ \n \r \t
// and other control bytes as \u00XX; byte arrays are hex digits. Keys and section names that
// are not plain words are written as quoted strings. Lines starting with ';' or '#' are
// comments, and a value in brackets may span lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/user_files.h"
#include "platform/variant.h"

namespace vellomar::platform {

enum class ConfigStatus { OK, ABSENT, UNREADABLE, MALFORMED };

struct ConfigResult {
    ConfigStatus status = ConfigStatus::OK;
    // For MALFORMED: the line (from 1) where reading stopped, and what was wrong there. The
    // message never quotes the file's text.
    int line = 0;
    std::string message;
    bool ok() const { return status == ConfigStatus::OK; }
};

class ConfigFile {
  public:
    // Hostile text is refused past these, before it can exhaust the stack or memory.
    static constexpr size_t MAX_TEXT_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_DEPTH = 64;
    static constexpr size_t MAX_VALUES = 1 << 20;

    // Sections and keys keep the order of their first set.
    void set_value(const std::string& section, const std::string& key, Variant value);
    Variant get_value(const std::string& section, const std::string& key,
                      const Variant& fallback = Variant()) const;
    // nullptr when absent.
    const Variant* find_value(const std::string& section, const std::string& key) const;
    bool has_section(const std::string& section) const;
    bool has_section_key(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> section_keys(const std::string& section) const;
    void clear() {
        _sections.clear();
        _section_index.clear();
    }

    std::string to_text() const;
    // Replaces the content only when the whole text reads; otherwise the file is left as it was.
    ConfigResult parse(std::string_view text);

    // ABSENT when the file does not exist, UNREADABLE when it exists but cannot be read,
    // MALFORMED when it reads but is not a configuration (a file too large included).
    ConfigResult load(UserFiles& files, const std::string& name);
    // The whole text through UserFiles::write_text (flushed to disk).
    bool save(UserFiles& files, const std::string& name) const;

    bool operator==(const ConfigFile& other) const { return _sections == other._sections; }

  private:
    // Sections and keys in their order, each with an index by name, so that a file of any
    // size reads in time linear in its keys.
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, Variant>> keys;
        // Open addressing over key positions plus one (0 is empty), each beside its key's
        // hash so that a probe rarely touches the keys; a power of two in size, at most half
        // full, empty while the section is small.
        std::vector<std::pair<uint32_t, uint32_t>> slots;
        bool operator==(const Section& other) const {
            return name == other.name && keys == other.keys;
        }
        const Variant* find(std::string_view key) const;
        // Sets key, moved in; a key already there keeps its place.
        void set(std::string&& key, Variant&& value);

      private:
        size_t _slot(std::string_view key, uint32_t hash) const;
        void _rebuild();
    };
    Section* _section(const std::string& name);
    const Section* _section(const std::string& name) const;
    Section& _add_section(const std::string& name);

    std::vector<Section> _sections;
    std::unordered_map<std::string, size_t> _section_index;
};

// One value in the file's literal syntax, and back (nullopt-like: false when the text is not
// exactly one literal).
std::string encode_config_value(const Variant& value);
bool decode_config_value(std::string_view text, Variant& out);

}  // namespace vellomar::platform
