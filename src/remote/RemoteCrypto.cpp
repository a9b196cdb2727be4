#include "RemoteCrypto.h"

#include "RemoteProtocol.h"

#include <QtEndian>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int DigestSize = 32;

// One HMAC-SHA256 key, set up once and reused for many messages: the cipher takes one HMAC per 32 bytes.
class Hmac
{
public:
    explicit Hmac(const QByteArray &key)
    {
        static EVP_MAC *const mac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
        char digest[] = OSSL_DIGEST_NAME_SHA2_256;
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        m_ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
        const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
        if (!m_ctx || !EVP_MAC_init(m_ctx, keyBytes, size_t(key.size()), params))
            throw RemoteError(QStringLiteral("HMAC failed"));
        m_fresh = true;
    }
    ~Hmac() { EVP_MAC_CTX_free(m_ctx); }
    Hmac(const Hmac &) = delete;
    Hmac &operator=(const Hmac &) = delete;

    Hmac &add(const void *data, qsizetype size)
    {
        if (!m_fresh && !EVP_MAC_init(m_ctx, nullptr, 0, nullptr))
            throw RemoteError(QStringLiteral("HMAC failed"));
        m_fresh = true;
        if (size > 0 && !EVP_MAC_update(m_ctx, static_cast<const unsigned char *>(data), size_t(size)))
            throw RemoteError(QStringLiteral("HMAC failed"));
        return *this;
    }
    void finish(unsigned char *out)
    {
        size_t written = 0;
        if (!EVP_MAC_final(m_ctx, out, &written, DigestSize) || written != DigestSize)
            throw RemoteError(QStringLiteral("HMAC failed"));
        m_fresh = false;
    }
    QByteArray finish()
    {
        QByteArray out(DigestSize, Qt::Uninitialized);
        finish(reinterpret_cast<unsigned char *>(out.data()));
        return out;
    }

private:
    EVP_MAC_CTX *m_ctx = nullptr;
    bool m_fresh = false;
};

} // namespace

void FillRandom(QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
        throw RemoteError(QStringLiteral("random generator failed"));
}

QString RandomHex(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    FillRandom(bytes);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray HmacSha256(const QByteArray &key, const QByteArray &data)
{
    Hmac hmac(key);
    return hmac.add(data.constData(), data.size()).finish();
}

QString HmacHex(const QByteArray &key, const QString &text)
{
    QByteArray digest = HmacSha256(key, text.toUtf8());
    const QString hex = QString::fromLatin1(digest.toHex().toUpper());
    Cleanse(digest);
    return hex;
}

bool SameBytesConstTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool SameTextConstTime(const QString &a, const QString &b)
{
    return SameBytesConstTime(a.toUtf8(), b.toUtf8());
}

QByteArray FrameTag(const QByteArray &key, char dir, quint64 seq, const QByteArray &payload)
{
    unsigned char header[9];
    header[0] = static_cast<unsigned char>(dir);
    qToBigEndian(seq, header + 1);
    Hmac hmac(key);
    return hmac.add(header, sizeof header).add(payload.constData(), payload.size()).finish();
}

QByteArray StreamCrypt(const QByteArray &key, char dir, quint64 seq, const QByteArray &data)
{
    QByteArray out = data;
    if (out.isEmpty())
        return out;
    unsigned char message[13];
    message[0] = static_cast<unsigned char>(dir);
    qToBigEndian(seq, message + 1);
    unsigned char block[DigestSize];
    Hmac hmac(key);
    char *bytes = out.data();
    for (quint32 i = 0; qsizetype(i) * DigestSize < out.size(); ++i) {
        qToBigEndian(i, message + 9);
        hmac.add(message, sizeof message).finish(block);
        const qsizetype start = qsizetype(i) * DigestSize;
        const qsizetype count = qMin<qsizetype>(DigestSize, out.size() - start);
        for (qsizetype k = 0; k < count; ++k)
            bytes[start + k] = char(bytes[start + k] ^ block[k]);
    }
    OPENSSL_cleanse(block, sizeof block);
    return out;
}

void Cleanse(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}
