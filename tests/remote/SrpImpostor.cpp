/*
 * Computes both sides of the SRP exchange directly with big integers, as functions of a candidate
 * secret. The helpers turn secret and salt into an exponent and its verifier, and the methods
 * combine these with the one private exponent drawn at construction. No method changes that
 * exponent, so a recorded exchange can be worked out again for one candidate after another.
 */
#include "SrpImpostor.h"

#include "remote/RemoteProtocol.h"
#include "remote/RemoteSrp.h"

#include <QCryptographicHash>
#include <botan/dl_group.h>
#include <botan/numthry.h>
#include <botan/system_rng.h>

namespace {

const Botan::DL_Group &group()
{
    static const Botan::DL_Group srpGroup("modp/srp/3072");
    return srpGroup;
}

// Pads with leading zeros to a fixed width. The results are hashed and compared as bytes, so a
// dropped zero would change them. Values must already be reduced modulo p to fit.
QByteArray padded(const Botan::BigInt &value)
{
    const Botan::secure_vector<uint8_t> bytes = Botan::BigInt::encode_1363(value, RemoteSrp::ElementBytes);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

Botan::BigInt number(const QByteArray &bytes)
{
    return Botan::BigInt(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

Botan::BigInt hashed(const QByteArray &bytes)
{
    return number(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

Botan::BigInt multiplier()
{
    return hashed(padded(group().get_p()) + padded(group().get_g()));
}

// Hashes the bytes as given, client first, so both values must arrive padded.
Botan::BigInt scrambler(const QByteArray &clientPublic, const QByteArray &serverPublic)
{
    return hashed(clientPublic + serverPublic);
}

Botan::BigInt exponentOf(const QString &secret, const QByteArray &salt)
{
    const QByteArray inner = QCryptographicHash::hash(
        QByteArray(QByteArray(RemoteProtocol::ExchangeIdentity) + ':' + secret.toUtf8()),
        QCryptographicHash::Sha256);
    return hashed(salt + inner);
}

Botan::BigInt verifierOf(const QString &secret, const QByteArray &salt)
{
    return Botan::power_mod(group().get_g(), exponentOf(secret, salt), group().get_p());
}

} // namespace

SrpImpostor::SrpImpostor()
    : m_exponent(Botan::system_rng(), group().exponent_bits())
{
}

QByteArray SrpImpostor::serverPublic(const QString &guess, const QByteArray &salt) const
{
    const Botan::BigInt &p = group().get_p();
    return padded((multiplier() * verifierOf(guess, salt) + group().power_g_p(m_exponent)) % p);
}

QByteArray SrpImpostor::serverPremaster(const QString &candidate, const QByteArray &salt,
                                        const QByteArray &serverPublic, const QByteArray &clientPublic) const
{
    const Botan::BigInt &p = group().get_p();
    const Botan::BigInt u = scrambler(clientPublic, serverPublic);
    const Botan::BigInt base =
        (number(clientPublic) * Botan::power_mod(verifierOf(candidate, salt), u, p)) % p;
    // With A = g^a and v = g^x this is g^(b(a + ux)), which the client also reaches if its secret
    // is `candidate`.
    return padded(Botan::power_mod(base, m_exponent, p));
}

QByteArray SrpImpostor::clientPublic() const
{
    return padded(group().power_g_p(m_exponent));
}

QByteArray SrpImpostor::clientPremaster(const QString &candidate, const QByteArray &salt,
                                        const QByteArray &serverPublic) const
{
    const Botan::BigInt &p = group().get_p();
    const Botan::BigInt x = exponentOf(candidate, salt);
    const Botan::BigInt u = scrambler(clientPublic(), serverPublic);
    const Botan::BigInt masked = (multiplier() * verifierOf(candidate, salt)) % p;
    const Botan::BigInt b = number(serverPublic);
    // Adds p where the difference would be negative: with p = 23, b = 3 and masked = 10 the base
    // is 16, which is -7 modulo 23.
    const Botan::BigInt base = b >= masked ? b - masked : b + p - masked;
    return padded(Botan::power_mod(base, m_exponent + u * x, p));
}
