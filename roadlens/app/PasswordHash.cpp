/*
 * Makes and checks password hashes in a four-part text form. HashPassword derives 32 bytes with
 * 100000 iterations over a fresh 16-byte salt. VerifyPassword parses the stored text, derives
 * again with the stored salt and iteration count, and compares the result byte by byte. Text that
 * does not parse fails to verify.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count beyond this is not ours; refusing it keeps a damaged file from stalling the start.
constexpr int kMaxIterations = 2000000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool Parse(const QString& stored, Parsed& out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 never contains '$', so a well-formed hash splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Salts of 8 to 64 bytes are accepted, so a stored salt need not be 16 bytes long. The hash
    // must be exactly 32 bytes.
    if (!salt || !hash || salt.decoded.size() < 8 || salt.decoded.size() > 64 || hash.decoded.size() != kHashBytes)
        return false;
    out.salt = *salt;
    out.hash = *hash;
    return true;
}

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kHashBytes);
}

bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Every byte is XORed in before the result is looked at, so the loop runs the full length
    // whatever position the first difference is at.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Four 32-bit words fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(Derive(password, salt, kIterations).toBase64()));
}

bool VerifyPassword(const QString& password, const QString& stored)
{
    Parsed p;
    if (!Parse(stored, p))
        return false;
    // Uses the stored iteration count rather than kIterations, so hashes made with another count
    // still verify.
    return ConstantTimeEqual(Derive(password, p.salt, p.iterations), p.hash);
}

bool IsPasswordHash(const QString& stored)
{
    Parsed p;
    return Parse(stored, p);
}
