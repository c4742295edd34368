/*
 * Does the untemplated half of reading JSON into records, which keeps nlohmann's types out of the
 * header. `parse_document` owns the parsed tree while its callback runs; inside it, the header's
 * templates walk the tree through opaque `Value` pointers, using the kind checks and `read`
 * overloads here. A reader that refuses a value reports through `Context::fail`, and the result
 * ends up in `log_resource_read` when the text came from a resource.
 */
#include "engine/formats/json_record.h"

#include <cfloat>
#include <cmath>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/formats/resources.h"
#include "engine/log.h"

namespace engine::json_detail {

using json = nlohmann::json;

namespace {
// Valid only for a `Value` made by `value_of`; a default-made one holds null and would be
// dereferenced here.
const json& node(Value v) { return *static_cast<const json*>(v.node); }
Value value_of(const json& j) { return Value{&j}; }

std::string found(Value v) { return ", found " + std::string(kind(v)); }
} // namespace

// Returns false so that readers can write `return ctx.fail(...)`. The templates shorten `path`
// again only after a success, so here it still names the offending value; at the root it is empty
// and no prefix is added.
bool Context::fail(std::string_view what) {
  result.ok = false;
  result.error = path.empty() ? std::string(what) : path + ": " + std::string(what);
  return false;
}

bool parse_document(std::string_view text, const std::function<void(Value root)>& use, std::string& error) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    error = "the text is empty";
    return false;
  }
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // nlohmann prefixes its messages with an exception id that means nothing to whoever fixes the file.
    std::string_view message = e.what();
    if (message.starts_with("[json.exception.")) {
      const std::size_t close = message.find("] ");
      if (close != std::string_view::npos) message.remove_prefix(close + 2);
    }
    error = std::string(message);
    return false;
  } catch (const std::exception& e) {
    error = std::string("the text could not be read: ") + e.what();
    return false;
  }
  // Outside the try block, so an exception from `use` is not reported as bad JSON. `root` dies on
  // return, and every `Value` with it.
  use(value_of(root));
  return true;
}

bool is_null(Value v) { return node(v).is_null(); }
bool is_object(Value v) { return node(v).is_object(); }
bool is_array(Value v) { return node(v).is_array(); }
std::size_t array_size(Value v) { return node(v).size(); }
// No bounds check: `index` must be below `array_size(v)`.
Value array_at(Value v, std::size_t index) { return value_of(node(v)[index]); }

void for_each_member(Value object, const std::function<void(std::string_view key, Value value)>& visit) {
  for (const auto& [key, value] : node(object).items()) visit(key, value_of(value));
}

std::string_view kind(Value v) {
  switch (node(v).type()) {
  case json::value_t::null: return "null";
  case json::value_t::object: return "an object";
  case json::value_t::array: return "a list";
  case json::value_t::string: return "a string";
  case json::value_t::boolean: return "a boolean";
  case json::value_t::number_integer:
  case json::value_t::number_unsigned: return "a whole number";
  case json::value_t::number_float: return "a number with a fraction";
  default: return "something that is not a JSON value";
  }
}

bool read(Value v, int& out, Context& ctx) {
  const json& j = node(v);
  // Must come before the signed branch, because `is_number_integer` is true for unsigned values
  // too: 18446744073709551615 read as int64 would wrap to -1 and pass the range test.
  if (j.is_number_unsigned()) {
    const auto n = j.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(INT_MAX)) return ctx.fail("the number " + j.dump() + " is too large");
    out = static_cast<int>(n);
    return true;
  }
  if (j.is_number_integer()) {
    const auto n = j.get<std::int64_t>();
    if (n < INT_MIN || n > INT_MAX) return ctx.fail("the number " + j.dump() + " is out of range");
    out = static_cast<int>(n);
    return true;
  }
  if (j.is_number_float()) {
    // Some writers put every number as a float; 3.0 is still a whole number.
    const double d = j.get<double>();
    // The range is tested before the cast, since converting a double that int cannot hold is
    // undefined. 1e3 gives 1000; 2.5 fails.
    if (std::isfinite(d) && d == std::trunc(d) && d >= INT_MIN && d <= INT_MAX) {
      out = static_cast<int>(d);
      return true;
    }
    return ctx.fail("expected a whole number, found " + j.dump());
  }
  return ctx.fail("expected a whole number" + found(v));
}

bool read(Value v, float& out, Context& ctx) {
  const json& j = node(v);
  if (!j.is_number()) return ctx.fail("expected a number" + found(v));
  const double d = j.get<double>();
  // Compared as a double, before narrowing: 1e39 is refused, as FLT_MAX is about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return ctx.fail("the number " + j.dump() + " is out of range");
  out = static_cast<float>(d);
  return true;
}

bool read(Value v, bool& out, Context& ctx) {
  const json& j = node(v);
  // The numbers 0 and 1 are refused as well.
  if (!j.is_boolean()) return ctx.fail("expected true or false" + found(v));
  out = j.get<bool>();
  return true;
}

bool read(Value v, std::string& out, Context& ctx) {
  const json& j = node(v);
  if (!j.is_string()) return ctx.fail("expected a string" + found(v));
  out = j.get<std::string>();
  return true;
}

std::optional<std::string> resource_text(std::string_view name) { return read_resource(name); }

// A failed read arrives with `ignored_keys` already cleared, so it logs just the one warning.
void log_resource_read(std::string_view name, const JsonRecordResult& result) {
  const std::string quoted = "resource \"" + std::string(name) + "\"";
  if (!result.ok) {
    log_warning(quoted + " is not a valid record: " + result.error);
    return;
  }
  for (const std::string& key : result.ignored_keys) log_debug(quoted + ": ignored key \"" + key + "\"");
}

} // namespace engine::json_detail
