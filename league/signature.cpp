// Ed25519 and SHA-256 through libcrypto's EVP interface.
#include "league/signature.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include "platform/door_error.h"
#include "platform/open_file.h"

namespace sandmyre::league {

namespace {

// A key file is a few hundred bytes.
constexpr std::size_t key_file_size_limit = std::size_t{64} * 1024;

// Takes the oldest error in libcrypto's queue as the reason, then empties the queue so that
// leftovers are not blamed for a later failure. It does not return, so callers need no code after
// it.
[[noreturn]] void fail(std::string_view what) {
    const unsigned long code = ERR_get_error();
    char reason[256] = "no reason given";
    if (code != 0) {
        ERR_error_string_n(code, reason, sizeof reason);
    }
    ERR_clear_error();
    throw SignatureError{std::string(what) + ": " + reason};
}

// The header holds the key as a void pointer so that it needs no OpenSSL include; this turns it
// back.
EVP_PKEY* key_of(void* key) {
    return static_cast<EVP_PKEY*>(key);
}

// These deleters let unique_ptr release libcrypto's objects on every way out, including the throw
// in fail.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// Takes lower-case digits alone, as hex_text writes them; "A" gives -1.
int hex_value(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return -1;
}

template <std::size_t size>
std::optional<std::array<std::uint8_t, size>> bytes_of_hex(std::string_view hex) {
    // The length is settled first, so the loop can index both digits of each byte without a
    // further check.
    if (hex.size() != 2 * size) {
        return std::nullopt;
    }
    std::array<std::uint8_t, size> bytes{};
    for (std::size_t at = 0; at < size; ++at) {
        const int high = hex_value(hex[2 * at]);
        const int low = hex_value(hex[2 * at + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "a7" gives 10 * 16 + 7 = 167.
        bytes[at] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

}  // namespace

SigningKey SigningKey::generate() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (key == nullptr) {
        fail("cannot make an Ed25519 key");
    }
    return SigningKey(key);
}

// The file name serves only for the error texts; the key comes from the bytes given.
SigningKey SigningKey::from_pem(std::string_view pem, const std::string& file_name) {
    // The BIO reads straight from the caller's bytes without copying them, so pem must outlive it,
    // as it does within this call.
    const std::unique_ptr<BIO, BioFree> input(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!input) {
        fail("cannot read " + file_name);
    }
    EVP_PKEY* key = PEM_read_bio_PrivateKey(input.get(), nullptr, nullptr, nullptr);
    if (key == nullptr) {
        // The caller gets a plain sentence in place of libcrypto's reason, so the queue is emptied
        // here and not by fail.
        ERR_clear_error();
        throw SignatureError{file_name + " holds no private key in PEM form"};
    }
    if (EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        // No SigningKey owns the key yet, so it must be freed by hand before the throw.
        EVP_PKEY_free(key);
        throw SignatureError{file_name + " holds a key, but not an Ed25519 one"};
    }
    return SigningKey(key);
}

// Ownership moves with the pointer. The source is left null, which its destructor can pass to
// EVP_PKEY_free without effect; a moved-from key must not be used to sign.
SigningKey::SigningKey(SigningKey&& other) noexcept : key_(other.key_) {
    other.key_ = nullptr;
}

SigningKey& SigningKey::operator=(SigningKey&& other) noexcept {
    // Without this test a self-move would free the key and then keep the dangling pointer.
    if (this != &other) {
        EVP_PKEY_free(key_of(key_));
        key_ = other.key_;
        other.key_ = nullptr;
    }
    return *this;
}

SigningKey::~SigningKey() {
    EVP_PKEY_free(key_of(key_));
}

// No cipher or passphrase is given, so the text is the private key unencrypted, and whoever
// receives it must guard it as such.
std::string SigningKey::pem() const {
    const std::unique_ptr<BIO, BioFree> output(BIO_new(BIO_s_mem()));
    if (!output || PEM_write_bio_PrivateKey(output.get(), key_of(key_), nullptr, nullptr, 0,
                                            nullptr, nullptr) != 1) {
        fail("cannot write the key");
    }
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied into the string before the BIO is freed
    // on return.
    const long size = BIO_get_mem_data(output.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

PublicKey SigningKey::public_key() const {
    PublicKey key{};
    std::size_t size = key.size();
    // size goes in as the room available and comes back as the length written; anything but 32
    // bytes is a failure.
    if (EVP_PKEY_get_raw_public_key(key_of(key_), key.data(), &size) != 1 || size != key.size()) {
        fail("cannot take the public key");
    }
    return key;
}

Signature SigningKey::sign(std::string_view message) const {
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    Signature signature{};
    std::size_t size = signature.size();
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_of(key_)) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &size,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1 ||
        size != signature.size()) {
        fail("cannot sign");
    }
    return signature;
}

// False means that the signature does not match; trouble in setting up the check throws
// SignatureError instead, so the two cannot be confused.
bool signature_holds(const PublicKey& key, std::string_view message, const Signature& signature) {
    const std::unique_ptr<EVP_PKEY, KeyFree> public_key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!public_key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1) {
        fail("cannot verify");
    }
    const int verified =
        EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size());
    // A refused signature can leave entries in the error queue, which a later fail would otherwise
    // report as its own reason.
    ERR_clear_error();
    // EVP_DigestVerify can return 0 or a negative number for a signature it does not accept, so
    // only 1 counts as success.
    return verified == 1;
}

std::string hex_text(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (std::size_t at = 0; at < size; ++at) {
        // The high half of the byte comes first: 0xa7 becomes "a7".
        text += digits[bytes[at] >> 4];
        text += digits[bytes[at] & 0x0f];
    }
    return text;
}

std::optional<PublicKey> public_key_of_hex(std::string_view hex) {
    return bytes_of_hex<32>(hex);
}

std::optional<Signature> signature_of_hex(std::string_view hex) {
    return bytes_of_hex<64>(hex);
}

std::string sha256_hex(std::string_view bytes) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
        fail("cannot take a SHA-256 digest");
    }
    return hex_text(digest);
}

std::string fingerprint(const PublicKey& key) {
    const std::string digest =
        sha256_hex(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    std::string text = "SHA256:";
    // The 64 digits make 16 groups, with a blank before each but the first.
    for (std::size_t at = 0; at < digest.size(); at += 4) {
        text += (at == 0 ? "" : " ") + digest.substr(at, 4);
    }
    return text;
}

// The text is twice as long as the count: 8 bytes give 16 digits.
std::string random_hex(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        fail("cannot draw random bytes");
    }
    return hex_text(reinterpret_cast<const std::uint8_t*>(bytes.data()), count);
}

// Returns the problem as a sentence for the user and throws nothing itself. The order matters: the
// kind and mode are known only once stat has succeeded.
std::optional<std::string> key_file_problem(FileSystem& file_system,
                                            const std::filesystem::path& path) {
    struct stat status {};
    if (file_system.stat(path, status) != 0) {
        return "the key file " + path.string() + " cannot be found: " + std::strerror(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return "the key file " + path.string() + " is not a file";
    }
    // Any permission bit for group or others counts: 0640 leaves 040 and is refused, 0600 leaves 0
    // and passes.
    if ((status.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return "the key file " + path.string() + " may be read by others (mode " + mode +
               "); chmod 600 it";
    }
    return std::nullopt;
}

// Does not look at the file's mode; key_file_problem is the separate check for that.
SigningKey read_signing_key(FileSystem& file_system, const std::filesystem::path& path) {
    OpenFile file = OpenFile::open(file_system, path, O_RDONLY);
    return SigningKey::from_pem(file.read_all(key_file_size_limit), path.string());
}

void write_new_signing_key(FileSystem& file_system, const std::filesystem::path& path,
                           const SigningKey& key) {
    // O_EXCL makes creation fail when the path exists, in one step with the creating, so no other
    // process can slip a file in between.
    OpenFile file = OpenFile::open(file_system, path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    // The mode of a new file is cut by the umask; a key is its owner's alone whatever that is.
    if (file_system.fchmod(file.descriptor(), 0600) != 0) {
        file.fail(errno);
    }
    // Written only after the mode is set, so the key's bytes never lie in a file with another
    // mode.
    file.write_all(key.pem());
    // Synced before closing, so that a failure to reach the disk can be reported while the file is
    // still open.
    file.sync();
    file.close();
}

}  // namespace sandmyre::league
