#pragma once
// The game's analytics sink writing into a fresh folder of its own for one test, with no endpoint;
// the events it recorded are read back from the file, as a collector of the JSON lines would.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/analytics.h"

namespace gunsight_testing {

class AnalyticsCapture {
public:
  AnalyticsCapture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gunsight-analytics-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
    engine::analytics().set_endpoint("");
    engine::analytics().set_data_folder(folder_);
  }
  ~AnalyticsCapture() {
    engine::analytics().set_data_folder("");
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  AnalyticsCapture(const AnalyticsCapture&) = delete;
  AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

  /// Every event so far, in order.
  std::vector<nlohmann::json> events() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(folder_ + "/analytics.jsonl");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  /// "name value" of every event whose name contains `containing`, with its value named
  /// `value_name` (or "-" when it has none).
  std::vector<std::string> named(const std::string& value_name, const std::string& containing = {}) const {
    std::vector<std::string> out;
    for (const nlohmann::json& e : events()) {
      if (e["event"].get<std::string>().find(containing) == std::string::npos) continue;
      const auto& values = e["values"];
      out.push_back(e["event"].get<std::string>() + " " +
                    (values.contains(value_name) ? values[value_name].dump() : std::string("-")));
    }
    return out;
  }

private:
  std::string folder_;
};

} // namespace gunsight_testing
