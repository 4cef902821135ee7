// Password hashes: a password is kept only as a salted one-way hash, argon2id with the
// interactive limits, in the text form "$argon2id$v=19$m=...,t=...,p=...$salt$hash".
//
// A stored text that cannot be read as such a hash (empty, garbled, truncated, another
// algorithm, or cost parameters beyond what this program ever writes, which could make a
// check take minutes or gigabytes) is Unreadable: the caller treats it as no password set,
// never as a password that matches.
#pragma once

#include <cstddef>
#include <string>

namespace qb {

enum class PasswordCheck { Match, Mismatch, Unreadable };

// Hashes password with a fresh random salt into *hash; false (and *hash empty) when the
// hashing library could not run (no memory).
bool HashPassword(const std::string& password, std::string* hash);
// Compares password with a stored hash in constant time for equal costs.
PasswordCheck CheckPassword(const std::string& password, const std::string& hash);
bool IsReadablePasswordHash(const std::string& hash);
// Overwrites n bytes in a way the compiler does not remove; for buffers that held a password.
void SecureZero(void* bytes, size_t n);

}  // namespace qb
