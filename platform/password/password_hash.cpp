#include "platform/password/password_hash.h"

#include <sodium.h>

#include <cstdint>
#include <cstring>

namespace qb {

namespace {

// The costs a stored hash may ask for: up to libsodium's "moderate" memory (256 MiB) and a
// few passes. What this program writes (interactive: 64 MiB, 2 passes) is well inside.
constexpr uint64_t kMaxMemoryKiB = 256u * 1024u;
constexpr uint64_t kMinMemoryKiB = 8;
constexpr uint64_t kMaxPasses = 8;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads "<name>=<decimal>" at *p (at most 10 digits, no sign); advances past it.
bool ReadParameter(const char** p, const char* name, uint64_t* value) {
    const size_t n = std::strlen(name);
    if (std::strncmp(*p, name, n) != 0 || (*p)[n] != '=')
        return false;
    const char* q = *p + n + 1;
    uint64_t v = 0;
    int digits = 0;
    while (*q >= '0' && *q <= '9') {
        if (++digits > 10)
            return false;
        v = v * 10 + static_cast<uint64_t>(*q - '0');
        ++q;
    }
    if (digits == 0)
        return false;
    *value = v;
    *p = q;
    return true;
}

bool IsBase64NoPad(const char* begin, const char* end) {
    if (begin == end)
        return false;
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

bool IsReadablePasswordHash(const std::string& hash) {
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES ||
        std::memchr(hash.data(), '\0', hash.size()) != nullptr)
        return false;
    const char* p = hash.c_str();
    const char* prefix = crypto_pwhash_argon2id_STRPREFIX "v=19$";
    if (std::strncmp(p, prefix, std::strlen(prefix)) != 0)
        return false;
    p += std::strlen(prefix);
    uint64_t memory = 0, passes = 0, lanes = 0;
    if (!ReadParameter(&p, "m", &memory) || *p++ != ',' || !ReadParameter(&p, "t", &passes) ||
        *p++ != ',' || !ReadParameter(&p, "p", &lanes) || *p++ != '$')
        return false;
    if (memory < kMinMemoryKiB || memory > kMaxMemoryKiB || passes < 1 || passes > kMaxPasses ||
        lanes != 1)
        return false;
    const char* saltEnd = std::strchr(p, '$');
    if (saltEnd == nullptr || !IsBase64NoPad(p, saltEnd))
        return false;
    const char* end = hash.c_str() + hash.size();
    if (!IsBase64NoPad(saltEnd + 1, end) || !SodiumReady())
        return false;
    // The library's own decoder has the last word (salt and hash lengths): a text it cannot
    // decode would never match, so it must count as no password rather than lock the user out.
    char stored[crypto_pwhash_STRBYTES] = {};
    std::memcpy(stored, hash.data(), hash.size());
    return crypto_pwhash_argon2id_str_needs_rehash(
               stored, crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
               crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) >= 0;
}

bool HashPassword(const std::string& password, std::string* hash) {
    hash->clear();
    if (!SodiumReady())
        return false;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            out, password.data(), password.size(), crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return false;
    hash->assign(out);
    return true;
}

PasswordCheck CheckPassword(const std::string& password, const std::string& hash) {
    if (!IsReadablePasswordHash(hash) || !SodiumReady())
        return PasswordCheck::Unreadable;
    char stored[crypto_pwhash_STRBYTES] = {};
    std::memcpy(stored, hash.data(), hash.size());
    const int verdict = crypto_pwhash_argon2id_str_verify(stored, password.data(), password.size());
    return verdict == 0 ? PasswordCheck::Match : PasswordCheck::Mismatch;
}

void SecureZero(void* bytes, size_t n) {
    if (bytes != nullptr && n > 0)
        sodium_memzero(bytes, n);
}

}  // namespace qb
