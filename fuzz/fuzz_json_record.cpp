// JSON text read into a record with a field of every kind the records use.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/json_record.h"

namespace {

enum class Pick { Order = 0, Weight = 1 };

struct Slot {
  int order = 0;
  float share = 0;
  std::string label;
};

// The JSON reader finds this by argument-dependent lookup through Slot, so it must stay in Slot's
// namespace.
void record_fields(engine::RecordFields<Slot>& f) {
  f.field("order", &Slot::order).field("share", &Slot::share).field("label", &Slot::label);
}

// Covers scalars, an enum, a nested record, and lists of records, numbers and strings. A new kind
// of field needs both a member here and a line in the function below, or the fuzzer never reaches
// the code that reads it.
struct Settings {
  std::string name;
  int level = 1;
  float zoom = 1;
  bool night = false;
  Pick pick = Pick::Order;
  Slot first;
  std::vector<Slot> slots;
  std::vector<int> marks;
  std::vector<std::string> links;
};

void record_fields(engine::RecordFields<Settings>& f) {
  f.field("name", &Settings::name)
      .field("level", &Settings::level)
      .field("zoom", &Settings::zoom)
      .field("night", &Settings::night)
      .field("pick", &Settings::pick)
      .field("first", &Settings::first)
      .field("slots", &Settings::slots)
      .field("marks", &Settings::marks)
      .field("links", &Settings::links);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built anew for each input, so no value carries over and a failing input reproduces alone.
  Settings settings;
  engine::read_json_record(std::string_view(reinterpret_cast<const char*>(data), size), settings);
  return 0;
}
