// The league's signatures: Ed25519 keys, signing and verifying, through OpenSSL's libcrypto, and
// the digests and random numbers the league draws from it. This is the one file of the tree that
// speaks to libcrypto.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace sandmyre::league {

using PublicKey = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;

// A failure of libcrypto itself or a key file that holds no Ed25519 key; the text says which.
struct SignatureError {
    std::string message;
};

// A board's or the coordinator's private key. The file is PEM (PKCS #8), as `openssl genpkey
// -algorithm ed25519` writes it, so that the sysop can inspect it with openssl's own tools.
class SigningKey {
  public:
    static SigningKey generate();
    static SigningKey from_pem(std::string_view pem, const std::string& file_name);
    SigningKey(SigningKey&& other) noexcept;
    SigningKey& operator=(SigningKey&& other) noexcept;
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;
    ~SigningKey();

    std::string pem() const;
    PublicKey public_key() const;
    Signature sign(std::string_view message) const;

  private:
    explicit SigningKey(void* key) : key_(key) {}
    void* key_ = nullptr;  // EVP_PKEY
};

bool signature_holds(const PublicKey& key, std::string_view message, const Signature& signature);

// Lower-case hexadecimal, two digits a byte; and back (nothing unless exactly `size` bytes).
std::string hex_text(const std::uint8_t* bytes, std::size_t size);
template <std::size_t size>
std::string hex_text(const std::array<std::uint8_t, size>& bytes) {
    return hex_text(bytes.data(), size);
}
std::optional<PublicKey> public_key_of_hex(std::string_view hex);
std::optional<Signature> signature_of_hex(std::string_view hex);

// SHA-256 of the bytes, in hexadecimal.
std::string sha256_hex(std::string_view bytes);
// A key's fingerprint as a sysop reads it aloud: SHA-256 of the public key, in groups of four
// hexadecimal digits, "SHA256:" before them.
std::string fingerprint(const PublicKey& key);
// `count` bytes from the system's random source, in hexadecimal.
std::string random_hex(std::size_t count);

// What is wrong with a key file's kind or mode: nothing unless it is a regular file that only
// its owner may read or write.
std::optional<std::string> key_file_problem(FileSystem& file_system,
                                            const std::filesystem::path& path);

// Key files: read (through the file seam) and written new, readable by their owner alone.
SigningKey read_signing_key(FileSystem& file_system, const std::filesystem::path& path);
// Error 70 when the file exists already: a key is never overwritten.
void write_new_signing_key(FileSystem& file_system, const std::filesystem::path& path,
                           const SigningKey& key);

}  // namespace sandmyre::league
