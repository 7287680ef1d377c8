#pragma once
// The text form of the social SDK's records, shared with its native layer:
// each field followed by a delimiter word that names the record's class
// ("<LumoUser>"), "NULL" for an absent value, "True"/"False" for flags. Lists
// and dictionaries have delimiters of their own, so records nest inside
// records and lists without escaping; in turn a field that holds a delimiter
// word of its container splits there, and a field "NULL" reads as absent.
//
//   LumoAchievement a;
//   a.isUnlocked = true; a.name = "First";
//   std::string text = a.Serialize();       // "True<LumoAchievement>NULL<LumoAchievement>First<..."
//   auto list = LumoObject::DeserializeList<LumoAchievement>(text);  // throws LumoFormatError when malformed
//
// A record class gives its class name (`ClassName`) and `delimiter`; lists of
// it are joined by "<List" + class name + ">".

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A text that cannot be read as the record, list or number asked for.
class LumoFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An ordered dictionary of texts: entries keep their first insertion place.
class LumoStringDict {
public:
    using Text = std::optional<std::string>;
    using Entry = std::pair<std::string, Text>;

    // Adds the entry, or replaces the value of the key in its place.
    void Set(const std::string& key, Text value);
    const Text* Find(const std::string& key) const;
    const std::vector<Entry>& Entries() const noexcept { return _entries; }
    std::size_t Size() const noexcept { return _entries.size(); }
    bool operator==(const LumoStringDict& other) const { return _entries == other._entries; }

private:
    // Up to this many entries a key is searched in place; past it, through
    // the index (a dictionary read from a long text).
    static constexpr std::size_t kIndexFrom = 16;

    const std::size_t* IndexOf(const std::string& key) const;

    std::vector<Entry> _entries;
    // The place of each key; filled once the entries outgrow kIndexFrom.
    std::unordered_map<std::string, std::size_t> _index;
};

class LumoObject {
public:
    using Text = std::optional<std::string>;
    // Items of a text list to write; absent items are written "NULL".
    using TextList = std::vector<Text>;

    static constexpr const char* delimiter = "<LumoObject>";
    static constexpr const char* stringListDelimiter = "<ListLumoString>";
    static constexpr const char* stringDictDelimiter = "<DictLumoString>";
    static const float ERROR_FLOAT;  // negative infinity

    virtual ~LumoObject() = default;

    // The record's text; the base writes nothing.
    virtual std::string Serialize() const { return std::string(); }
    // Fills the fields from a text; the base reads nothing. Throws
    // LumoFormatError for an absent text, too few items or a bad number.
    virtual void Deserialize(const Text& text) { (void)text; }
    bool operator==(const LumoObject&) const = default;

    static std::string SafeAppend(std::string s, const Text& toAppend, std::string_view delim);
    // Every item, empty ones included; "NULL" items are absent.
    static std::vector<Text> SafeSplit(std::string_view s, std::string_view delim);
    static std::string BoolToString(bool b) { return b ? "True" : "False"; }
    // True exactly for "True" and "true".
    static bool StringToBool(const Text& s);
    // ERROR_FLOAT for an absent, "NULL" or empty text; otherwise the number.
    static float SafeConvertFloat(const Text& s);
    // The standard reading: 0 for an absent text, the number otherwise;
    // throws LumoFormatError for anything else, the empty text included.
    static float ConvertFloat(const Text& s);
    // The general decimal form: 1500, 2.5, 1e+20; "-Infinity", "Infinity", "NaN".
    static std::string FloatToString(float value);

    static std::string SerializeList(const std::optional<TextList>& list);
    static std::string SerializeDict(const LumoStringDict& dict);
    // The present, non-empty items; absent text or "NULL" gives none.
    static std::vector<std::string> DeserializeList(const Text& text);
    static LumoStringDict DeserializeDict(const Text& text);
    static std::string StringListToString(const std::vector<std::string>& list, std::string_view delim);

    // "<List" + class name + ">".
    template <class T>
    static std::string ListDelimiter() {
        return std::string("<List") + T::ClassName + ">";
    }

    template <class T>
    static std::string SerializeList(const std::optional<std::vector<T>>& list) {
        if (!list) return "NULL";
        const std::string delim = ListDelimiter<T>();
        std::string text;
        for (const T& item : *list) text = SafeAppend(std::move(text), item.Serialize(), delim);
        if (!text.empty()) text.resize(text.size() - delim.size());
        return text;
    }

    // Absent, "NULL" or empty gives the empty list; every non-empty item is a
    // record (an item "NULL" is a malformed record).
    template <class T>
    static std::vector<T> DeserializeList(const Text& text) {
        std::vector<T> list;
        if (!text || text->empty() || *text == "NULL") return list;
        const std::string delim = ListDelimiter<T>();
        for (std::string_view item : SplitRaw(*text, delim)) {
            if (item.empty()) continue;
            T record;
            record.Deserialize(std::string(item));
            list.push_back(std::move(record));
        }
        return list;
    }

protected:
    // The items of a record's text: the split at the class delimiter, at least
    // `fields` items, else LumoFormatError naming the class.
    static std::vector<Text> SplitRecord(const Text& text, std::string_view delim, std::size_t fields,
                                         std::string_view className);
    // A nested record: absent for an absent item, else read (and may throw).
    template <class T>
    static std::optional<T> Nested(const Text& item) {
        if (!item) return std::nullopt;
        T record;
        record.Deserialize(item);
        return record;
    }
    template <class T>
    static Text NestedText(const std::optional<T>& record) {
        if (!record) return std::nullopt;
        return record->Serialize();
    }

private:
    static std::vector<std::string_view> SplitRaw(std::string_view s, std::string_view delim);
};
