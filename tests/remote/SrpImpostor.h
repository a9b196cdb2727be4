#pragma once

#include <QByteArray>
#include <QString>
#include <botan/bigint.h>

// A peer without the secret that plays the key exchange by hand, with the group's numbers themselves (RFC
// 5054's 3072-bit group, SHA-256, x = H(salt | H(identity ":" secret))). It knows its own secret exponent,
// so after an opening it can work its side out again for any candidate secret and test the candidate
// against what it received: all an impostor could do offline.
class SrpImpostor
{
public:
    // Draws the exponent (b as a server, a as a client).
    SrpImpostor();

    // As a server: B = k * v + g^b, where v is the verifier of `guess`, the one secret it commits to.
    QByteArray serverPublic(const QString &guess, const QByteArray &salt) const;
    // The premaster of a server with this exponent whose B was made for `candidate`: (A * v^u)^b.
    QByteArray serverPremaster(const QString &candidate, const QByteArray &salt,
                               const QByteArray &serverPublic, const QByteArray &clientPublic) const;

    // As a client: A = g^a.
    QByteArray clientPublic() const;
    // The premaster of a client with this exponent whose secret is `candidate`: (B - k * g^x)^(a + u * x).
    QByteArray clientPremaster(const QString &candidate, const QByteArray &salt,
                               const QByteArray &serverPublic) const;

private:
    Botan::BigInt m_exponent;
};
