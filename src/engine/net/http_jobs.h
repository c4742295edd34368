#pragma once
// What both HTTP backends share (private to the net service): the result of a job beside the
// transfers (decoding a picture, reading a local file) and the jobs themselves. Its source also
// holds the client's calls that only name a kind of request and hand it to the backend's start().

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/http.h"

namespace engine::http_jobs {

/// What a job beside the transfers (decoding a picture, reading a local file) hands back.
struct Finished {
  HttpOutcome outcome = HttpOutcome::Success;
  std::string error;
  std::string body;
  Picture picture;
};

/// Why a request of `kind` to a URL of `scheme` (lower case, empty when the text is no URL) is
/// refused, or empty when it may go: posts go over HTTP(S) only, downloads may also read a file.
std::string refusal(HttpRequest::Kind kind, const std::string& scheme);

/// Decodes `bytes` as a picture no larger than `max_side`; touches nothing but its arguments.
Finished decode_into(std::string bytes, int max_side);

/// Reads a regular file inside one of `roots`, at most `cap` bytes. Never blocks on a pipe or
/// device, which it refuses; touches nothing but its arguments.
Finished read_local_file(const std::string& path, const std::vector<std::filesystem::path>& roots, std::size_t cap);

/// The job that reads a local file for a request of `kind`, decoding it when a picture was asked
/// for; it owns copies of what it needs, so it may run on any thread.
std::function<Finished()> local_file_job(HttpRequest::Kind kind, std::string path, std::vector<std::filesystem::path> roots,
                                         std::size_t cap, int max_side);

/// `folder` resolved as a root that local files may be read under; empty, and logged, when it
/// cannot be resolved.
std::filesystem::path local_root(const std::string& folder);

} // namespace engine::http_jobs
