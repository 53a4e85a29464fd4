#pragma once
// Passwords kept only as a salted PBKDF2-HMAC-SHA-256 hash, stored as text:
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".

#include <QString>

// A fresh hash of the password with a random salt.
QString HashPassword(const QString& password);

// Whether the password matches a stored hash; false for anything that is not a well-formed hash.
bool VerifyPassword(const QString& password, const QString& stored);

// Whether a stored text has the form of a hash made by HashPassword.
bool IsPasswordHash(const QString& stored);
