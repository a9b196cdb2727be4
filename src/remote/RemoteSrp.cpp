/*
 * Runs the two ends of the password exchange and derives the opening's proofs and keys from the
 * result. The server makes a RemoteSrpServer, whose salt and public value go to SrpClientAgree on
 * the client; the client's public value then goes to agree. With the same secret both arrive at
 * the same premaster secret, which OpeningKeys mixes with the transcript. A wrong secret is not
 * noticed during the exchange itself: it gives differing premasters, and so differing proofs.
 */
#include "RemoteSrp.h"

#include "RemoteCrypto.h"
#include "RemoteProtocol.h"

#include <QtEndian>
#include <botan/bigint.h>
#include <botan/dl_group.h>
#include <botan/srp6.h>
#include <botan/system_rng.h>
#include <openssl/crypto.h>

namespace {

const std::string SrpHash = "SHA-256";

const Botan::DL_Group &srpGroup()
{
    // Built on first use and shared from then on; its 3072-bit modulus makes an element 3072 / 8 =
    // 384 bytes wide.
    static const Botan::DL_Group group("modp/srp/3072");
    return group;
}

// The secret as the library takes it, overwritten when it goes.
class SecretText
{
public:
    explicit SecretText(const QByteArray &secret)
        : m_text(secret.constData(), size_t(secret.size()))
    {
    }
    ~SecretText()
    {
        // A plain overwrite of memory about to be freed may be optimised away; OPENSSL_cleanse is
        // not.
        if (!m_text.empty())
            OPENSSL_cleanse(m_text.data(), m_text.size());
    }
    SecretText(const SecretText &) = delete;
    SecretText &operator=(const SecretText &) = delete;
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

template <typename Bytes> QByteArray toBytes(const Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray element(const Botan::BigInt &value)
{
    // Pads with leading zeros to the full width. Unpadded, about one value in 256 would come out
    // shorter and fail the other end's width check.
    return toBytes(Botan::BigInt::encode_1363(value, RemoteSrp::ElementBytes));
}

Botan::BigInt number(const QByteArray &bytes)
{
    return Botan::BigInt(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

// Being noreturn, it lets a catch block end a function that has to give a value.
[[noreturn]] void exchangeFailed(const std::exception &error)
{
    throw RemoteError(QStringLiteral("key exchange failed (%1)").arg(QString::fromUtf8(error.what())));
}

void appendPart(QByteArray &message, const QByteArray &part)
{
    // The part "ab" becomes 00 00 00 02 61 62; an empty part still adds four zero bytes.
    char length[4];
    qToBigEndian(quint32(part.size()), length);
    message.append(length, sizeof length);
    message.append(part);
}

} // namespace

RemoteSrpServer::RemoteSrpServer(const QByteArray &secret)
    : m_session(std::make_unique<Botan::SRP6_Server_Session>())
    , m_salt(RemoteSrp::SaltBytes, Qt::Uninitialized)
{
    FillRandom(m_salt);
    const SecretText password(secret);
    try {
        const std::vector<uint8_t> salt(m_salt.cbegin(), m_salt.cend());
        const Botan::BigInt verifier = Botan::generate_srp6_verifier(
            RemoteProtocol::ExchangeIdentity, password.text(), salt, srpGroup(), SrpHash);
        // step1 leaves its private values in m_session, where step2 needs them, so this object
        // must live until the client's public value arrives.
        m_public = element(
            m_session->step1(verifier, srpGroup(), SrpHash, srpGroup().exponent_bits(), Botan::system_rng()));
    } catch (const Botan::Exception &error) {
        exchangeFailed(error);
    }
}

// Defined here because unique_ptr needs the complete session type, which the header only declares.
RemoteSrpServer::~RemoteSrpServer() = default;

std::optional<QByteArray> RemoteSrpServer::agree(const QByteArray &clientPublic)
{
    if (clientPublic.size() != RemoteSrp::ElementBytes)
        return std::nullopt;
    // Decoding_Error, Botan's answer to a value outside the group, is itself a Botan::Exception
    // and so must be caught first.
    try {
        return toBytes(m_session->step2(number(clientPublic)).bits_of());
    } catch (const Botan::Decoding_Error &) {
        return std::nullopt;
    } catch (const Botan::Exception &error) {
        exchangeFailed(error);
    }
}

std::optional<RemoteSrpClient> SrpClientAgree(const QByteArray &secret, const QByteArray &salt,
                                              const QByteArray &serverPublic)
{
    if (serverPublic.size() != RemoteSrp::ElementBytes)
        return std::nullopt;
    const SecretText password(secret);
    try {
        const auto [publicValue, premaster] =
            Botan::srp6_client_agree(RemoteProtocol::ExchangeIdentity, password.text(), srpGroup(), SrpHash,
                                     std::vector<uint8_t>(salt.cbegin(), salt.cend()), number(serverPublic),
                                     srpGroup().exponent_bits(), Botan::system_rng());
        return RemoteSrpClient{element(publicValue), toBytes(premaster.bits_of())};
    } catch (const Botan::Decoding_Error &) {
        return std::nullopt;
    } catch (const Botan::Exception &error) {
        exchangeFailed(error);
    }
}

RemoteOpeningKeys::~RemoteOpeningKeys()
{
    // The proofs and the ticket's id are not wiped, as they are made to be sent.
    Cleanse(sessionKey);
    Cleanse(ticket.key);
}

RemoteOpeningKeys OpeningKeys(const QByteArray &premaster, const RemoteTranscript &transcript)
{
    // Every part carries its length, so no two transcripts read alike.
    QByteArray message;
    // Both ends must list the parts in this order, or their proofs differ.
    for (const QByteArray &part :
         {transcript.binding, transcript.opening, transcript.ns.toUtf8(), transcript.nc.toUtf8(),
          transcript.name.toUtf8(), transcript.salt, transcript.serverPublic, transcript.clientPublic})
        appendPart(message, part);
    QByteArray material = HmacSha256(premaster, message);
    // Each value has its own label, so a proof sent over the link gives away neither the session
    // key nor the ticket's key.
    RemoteOpeningKeys keys{
        HmacHex(material, QLatin1String(RemoteProtocol::ClientProofLabel)),
        HmacHex(material, QLatin1String(RemoteProtocol::ServerProofLabel)),
        HmacSha256(material, RemoteProtocol::SessionKeyLabel),
        RemoteTicket{HmacSha256(material, RemoteProtocol::TicketIdLabel).left(RemoteProtocol::TicketIdBytes),
                     HmacSha256(material, RemoteProtocol::TicketKeyLabel)}};
    Cleanse(material);
    return keys;
}

// The hash covers text, so the upper case of the 768 hex digits matters: both ends must spell the
// public value the same way.
QString TicketProof(const QByteArray &ticketKey, const QString &ns, const QString &nc,
                    const QByteArray &clientPublic)
{
    // The nonces and the public value have fixed widths, so no two openings read alike.
    return HmacHex(ticketKey, QLatin1String(RemoteProtocol::TicketProofLabel) + ns + nc +
                                  QString::fromLatin1(clientPublic.toHex().toUpper()));
}
