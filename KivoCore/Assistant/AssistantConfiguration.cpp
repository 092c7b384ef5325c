/*
 * Builds the assistant's BackendClient from a bundle address and two secret files. `load` reads
 * the address. `makeClient` parses it, reads the key file through `readSecret`, decodes its base64
 * into a fixed seed array, reads the optional token, and hands both to `BackendClient::make`. Any
 * std::exception becomes `load`'s problem text. Secret text is wiped on every exit: WipedText does
 * it for strings, explicit `sodium_memzero` calls do it for the seed and read buffers, and
 * Descriptor closes the file on each return or throw.
 */
#include "KivoCore/Assistant/AssistantConfiguration.h"

#include "KivoCore/Assistant/BackendError.h"
#include "KivoCore/Assistant/SigningKey.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace kivo {

namespace {

// Zeroes the bytes before `clear`, because `clear` alone leaves them in the buffer.
void wipe(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

// Wipes on scope exit, so a throw between reading and using the text still clears it.
struct WipedText {
    std::optional<std::string> text;
    ~WipedText() {
        if (text) wipe(*text);
    }
};

// Only a valid descriptor is closed; a failed open stores -1.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Strips spaces, tabs and line ends; text of only whitespace gives an empty string. Example: "
// abc\n" has first 1 and last 3, giving substr(1, 3) = "abc".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<std::string> AssistantConfiguration::address(const Bundle& bundle) {
    std::optional<std::string> value = bundle.infoString(std::string(addressKey));
    if (!value || value->empty() || value->find("$(") != std::string::npos) return std::nullopt;
    return value;
}

std::optional<std::string> AssistantConfiguration::readSecret(const std::filesystem::path& file) {
    const std::string name = file.string();
    // No symbolic links: the file itself must be the user's. Never inherited by a child.
    Descriptor descriptor{::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    // `errno` is checked straight after the failed open. A missing file is not an error here; the
    // caller decides whether it is needed.
    if (descriptor.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) throw AssistantConfigurationError(name + " is a symbolic link; Kivo reads only the file itself.");
        throw AssistantConfigurationError(name + " could not be read.");
    }
    // The checks use the open descriptor, not the path, so the file checked is the file that is
    // read.
    struct stat status {};
    if (::fstat(descriptor.fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw AssistantConfigurationError(name + " is not a regular file.");
    if (status.st_uid != ::geteuid())
        throw AssistantConfigurationError(name + " does not belong to you; it was not used.");
    // Any group or other bit is refused. Example: 0640 fails, while 0600 and 0400 pass.
    if ((status.st_mode & 077) != 0)
        throw AssistantConfigurationError(name + " can be read by others; make it private with chmod 600 " + name +
                                          ". It was not used.");
    // The stat size is a first check only; the loop below counts the bytes actually read as well.
    if (static_cast<std::size_t>(status.st_size) > maxSecretBytes)
        throw AssistantConfigurationError(name + " is too large to be a key or token.");

    std::string text;
    std::array<char, 1024> buffer{};
    for (;;) {
        const ssize_t count = ::read(descriptor.fd, buffer.data(), buffer.size());
        // An interrupted read is retried rather than treated as a failure.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            sodium_memzero(buffer.data(), buffer.size());
            wipe(text);
            throw AssistantConfigurationError(name + " could not be read.");
        }
        if (count == 0) break;
        // Example: once 16384 bytes have been read, one more byte fails here instead of growing
        // the string.
        if (text.size() + static_cast<std::size_t>(count) > maxSecretBytes) {
            sodium_memzero(buffer.data(), buffer.size());
            wipe(text);
            throw AssistantConfigurationError(name + " is too large to be a key or token.");
        }
        // Reserved up front, so appending never leaves a copy behind in a freed block.
        if (text.capacity() < maxSecretBytes) text.reserve(maxSecretBytes);
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    // The last chunk still sits in the stack buffer, so it is wiped before returning.
    sodium_memzero(buffer.data(), buffer.size());
    return text;
}

std::shared_ptr<BackendClient> AssistantConfiguration::makeClient(std::string_view address,
                                                                  const std::filesystem::path& folder,
                                                                  std::shared_ptr<HttpClient> http,
                                                                  const Clock& clock) {
    const std::optional<Url> url = Url::parse(address);
    if (!url || !BackendClient::accepts(*url)) throw BackendError("not_configured");

    const std::filesystem::path keyFile = folder / keyFileName;
    WipedText keyText{readSecret(keyFile)};
    if (!keyText.text)
        throw AssistantConfigurationError(keyFile.string() + " is missing: the assistant needs its signing key there.");
    std::string key = trimmed(*keyText.text);
    // The extra byte means a key that decodes past the seed size is caught, either by the
    // decoder's limit or by the length check below.
    std::array<std::uint8_t, SigningKey::seedSize + 1> seed{};
    std::size_t length = 0;
    // Whitespace inside the text is skipped, so a key wrapped over lines still decodes. A null end
    // pointer makes trailing non-base64 text a decode failure.
    const int decoded = sodium_base642bin(seed.data(), seed.size(), key.data(), key.size(), " \t\r\n", &length,
                                          nullptr, sodium_base64_VARIANT_ORIGINAL);
    // The base64 text is wiped as soon as it is decoded, before the length check can throw.
    wipe(key);
    if (decoded != 0 || length != SigningKey::seedSize) {
        sodium_memzero(seed.data(), seed.size());
        throw AssistantConfigurationError(keyFile.string() +
                                          " must hold a 32-byte Ed25519 private key in base64; it was not used.");
    }

    WipedText tokenText{readSecret(folder / tokenFileName)};
    WipedText token{tokenText.text ? std::optional<std::string>(trimmed(*tokenText.text)) : std::nullopt};
    // A token file holding only whitespace counts as no token.
    if (token.text && token.text->empty()) token.text.reset();
    // The try only wipes the seed on failure as well; the exception is rethrown unchanged.
    try {
        auto client = BackendClient::make(*url, std::span(seed.data(), SigningKey::seedSize), token.text,
                                          std::move(http), clock);
        sodium_memzero(seed.data(), seed.size());
        return client;
    } catch (...) {
        sodium_memzero(seed.data(), seed.size());
        throw;
    }
}

AssistantConfiguration::Outcome AssistantConfiguration::load(const Bundle& bundle, const std::filesystem::path& folder,
                                                             std::shared_ptr<HttpClient> http, const Clock& clock) {
    const std::optional<std::string> configured = address(bundle);
    // Returns before any file is opened, so without an address the secret files are never read.
    if (!configured) return {};
    try {
        return {makeClient(*configured, folder, std::move(http), clock), {}};
    } catch (const std::exception& error) {
        return {nullptr, error.what()};
    }
}

} // namespace kivo
