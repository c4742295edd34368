#pragma once
// JSON text into a plain record, by field name. A record says once, next to its definition, which
// JSON key fills which member:
//
//   struct AdTypeSettings { int adType = 0; int orderAndroid = 0; ... };
//   inline void record_fields(engine::RecordFields<AdTypeSettings>& f) {
//     f.field("adType", &AdTypeSettings::adType).field("orderAndroid", &AdTypeSettings::orderAndroid);
//   }
//
// `record_fields` is found by argument-dependent lookup, so it lives in the record's namespace.
// Member types: int, float, bool, std::string, enumerations (written as their integer values),
// other records with their own `record_fields`, and std::vector of any of these.
//
// Reading rules, the same at every depth:
//  - a key the text lacks, or whose value is null, leaves its member as it was (its code default);
//  - a key the record has no field for is ignored (and listed in the result);
//  - a list present in the text replaces the member's list; each element starts as a
//    default-made value, so elements' missing keys take their code defaults;
//  - a value of the wrong kind (a string for an int, 2.5 for an int, an int beyond int's range)
//    fails the whole read.
// A failed read leaves the caller's record exactly as it was and says why; nothing is thrown and
// nothing is logged, so the caller decides what its players or developers see.

#include <cassert>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct JsonRecordResult {
  bool ok = false;
  /// Why the read failed, with the path of the offending value ("advertisers[1].adType: ...").
  std::string error;
  /// Keys that no field takes, as paths ("advertisers[0].comment"), objects' keys in
  /// alphabetical order.
  std::vector<std::string> ignored_keys;

  explicit operator bool() const { return ok; }
};

namespace json_detail {

/// One value inside a parsed document; valid only inside the callback of `parse_document`.
struct Value {
  const void* node = nullptr;
};

/// Where the reader is and what went wrong.
struct Context {
  std::string path;
  JsonRecordResult result;
  bool fail(std::string_view what);
};

bool parse_document(std::string_view text, const std::function<void(Value root)>& use, std::string& error);

bool is_null(Value v);
bool is_object(Value v);
bool is_array(Value v);
std::size_t array_size(Value v);
Value array_at(Value v, std::size_t index);
/// Every key of an object with its value, keys in alphabetical order.
void for_each_member(Value object, const std::function<void(std::string_view key, Value value)>& visit);
/// The kind of a value for messages: "number", "string", "object", ...
std::string_view kind(Value v);

bool read(Value v, int& out, Context& ctx);
bool read(Value v, float& out, Context& ctx);
bool read(Value v, bool& out, Context& ctx);
bool read(Value v, std::string& out, Context& ctx);

template <class T> struct is_vector : std::false_type {};
template <class T, class A> struct is_vector<std::vector<T, A>> : std::true_type {};

} // namespace json_detail

template <class Record> class RecordFields;

/// A type whose fields are described by a `record_fields(engine::RecordFields<T>&)` function.
template <class T>
concept JsonRecord = std::is_class_v<T> && requires(RecordFields<T>& f) { record_fields(f); };

/// The field table of one record type: JSON key -> member.
template <class Record> class RecordFields {
public:
  /// Binds the JSON key `name` to `member`. Each name once per record (a repeat is a programming
  /// mistake and asserts).
  template <class T> RecordFields& field(std::string_view name, T Record::*member);

  /// Reads the members of `record` from the object `v` (internal; used for nested records).
  bool read_object(json_detail::Value v, Record& record, json_detail::Context& ctx) const;

private:
  struct Entry {
    std::string name;
    std::function<bool(json_detail::Value, Record&, json_detail::Context&)> read;
  };
  std::vector<Entry> entries_;
};

namespace json_detail {

template <class T> const RecordFields<T>& fields_of() {
  static const RecordFields<T> table = [] {
    RecordFields<T> f;
    record_fields(f);
    return f;
  }();
  return table;
}

template <class T> bool read_value(Value v, T& out, Context& ctx) {
  if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                std::is_same_v<T, std::string>) {
    return read(v, out, ctx);
  } else if constexpr (std::is_enum_v<T>) {
    int number = 0;
    if (!read(v, number, ctx)) return false;
    if (!std::in_range<std::underlying_type_t<T>>(number))
      return ctx.fail("the number " + std::to_string(number) + " is out of range");
    out = static_cast<T>(number);
    return true;
  } else if constexpr (is_vector<T>::value) {
    if (!is_array(v)) return ctx.fail("expected a list, found " + std::string(kind(v)));
    T list;
    const std::size_t n = array_size(v);
    list.reserve(n);
    const std::size_t path_length = ctx.path.size();
    for (std::size_t i = 0; i < n; ++i) {
      ctx.path.append(1, '[').append(std::to_string(i)).append(1, ']');
      typename T::value_type element{};
      if (!read_value(array_at(v, i), element, ctx)) return false;
      list.push_back(std::move(element));
      ctx.path.resize(path_length);
    }
    out = std::move(list);
    return true;
  } else if constexpr (JsonRecord<T>) {
    return fields_of<T>().read_object(v, out, ctx);
  } else {
    static_assert(sizeof(T) == 0, "a JSON field must be int, float, bool, std::string, an enumeration, "
                                  "a record with record_fields, or a std::vector of those");
  }
}

} // namespace json_detail

template <class Record>
template <class T>
RecordFields<Record>& RecordFields<Record>::field(std::string_view name, T Record::*member) {
  for ([[maybe_unused]] const Entry& e : entries_) assert(e.name != name && "field named twice");
  entries_.push_back({std::string(name), [member](json_detail::Value v, Record& r, json_detail::Context& ctx) {
                        return json_detail::read_value(v, r.*member, ctx);
                      }});
  return *this;
}

template <class Record>
bool RecordFields<Record>::read_object(json_detail::Value v, Record& record, json_detail::Context& ctx) const {
  if (!json_detail::is_object(v)) return ctx.fail("expected an object, found " + std::string(json_detail::kind(v)));
  bool ok = true;
  const std::size_t path_length = ctx.path.size();
  json_detail::for_each_member(v, [&](std::string_view key, json_detail::Value value) {
    if (!ok) return;
    if (!ctx.path.empty()) ctx.path += '.';
    ctx.path += key;
    const Entry* entry = nullptr;
    for (const Entry& e : entries_)
      if (e.name == key) entry = &e;
    if (!entry) ctx.result.ignored_keys.push_back(ctx.path);
    else if (!json_detail::is_null(value)) ok = entry->read(value, record, ctx);
    if (ok) ctx.path.resize(path_length);
  });
  return ok;
}

/// Reads the JSON text `text` (UTF-8, one object) into `record` by the rules at the top of this
/// file. On failure `record` is untouched and the result says why. Costs one copy of the record.
template <JsonRecord T> JsonRecordResult read_json_record(std::string_view text, T& record) {
  json_detail::Context ctx;
  T copy = record;
  bool read_ok = false;
  const bool parsed = json_detail::parse_document(
      text,
      [&](json_detail::Value root) {
        if (!json_detail::is_object(root)) {
          ctx.fail("the text is not a JSON object (found " + std::string(json_detail::kind(root)) + ")");
          return;
        }
        read_ok = json_detail::fields_of<T>().read_object(root, copy, ctx);
      },
      ctx.result.error);
  if (!parsed || !read_ok) {
    ctx.result.ok = false;
    ctx.result.ignored_keys.clear();
    return ctx.result;
  }
  record = std::move(copy);
  ctx.result.ok = true;
  return ctx.result;
}

namespace json_detail {
/// The text of a built-in resource, or empty with its warning logged.
std::optional<std::string> resource_text(std::string_view name);
void log_resource_read(std::string_view name, const JsonRecordResult& result);
} // namespace json_detail

/// Reads the built-in resource `name` (see resources.h) into `record`. False, with one warning
/// naming the resource and the reason, when it is missing or does not read; `record` is then
/// untouched. Ignored keys are logged at debug level.
template <JsonRecord T> bool read_json_resource(std::string_view name, T& record) {
  std::optional<std::string> text = json_detail::resource_text(name);
  if (!text) return false;
  JsonRecordResult result = read_json_record(*text, record);
  json_detail::log_resource_read(name, result);
  return result.ok;
}

} // namespace engine
