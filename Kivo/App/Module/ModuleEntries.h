#pragma once
// What each module the app opens on first use offers: one entry point, by a C name so that the
// loader finds it, made with this compiler and library on both sides.
#include "Platform/Bytes.h"
#include "Platform/HttpClient.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo::ModuleEntries {

// The text shown in copied images, as the clipboard history reads it.
using ImageText = std::function<std::string(const std::vector<Bytes>& images, std::stop_token stop)>;

inline constexpr const char* textRecognitionFile = "libkivo-text-recognition.so";
inline constexpr const char* makeImageText = "kivo_make_image_text";
using MakeImageText = void(ImageText* out);

inline constexpr const char* httpFile = "libkivo-http.so";
inline constexpr const char* makeHttpClient = "kivo_make_http_client";
using MakeHttpClient = void(const std::optional<std::filesystem::path>& caFile, std::shared_ptr<HttpClient>* out);

} // namespace kivo::ModuleEntries
