#pragma once

#include <QByteArray>
#include <QString>

// The link's random numbers, HMAC-SHA256 proofs and tags, constant-time comparisons and the built-in cipher.
// Every function that fails throws RemoteError.

// Fills `bytes` from the operating system's cryptographic generator; "random generator failed" otherwise.
void FillRandom(QByteArray &bytes);
// `count` random bytes as 2 * count upper-case hex digits.
QString RandomHex(int count);

QByteArray HmacSha256(const QByteArray &key, const QByteArray &data);
// Upper-case hex (64 digits) of the HMAC of the UTF-8 of `text`.
QString HmacHex(const QByteArray &key, const QString &text);

// The time taken depends on the lengths only, never on where the contents differ.
bool SameBytesConstTime(const QByteArray &a, const QByteArray &b);
bool SameTextConstTime(const QString &a, const QString &b);

// The tag of a frame after the handshake: HMAC over the sender's direction byte, its sequence number as
// 8 bytes big-endian and the payload as sent.
QByteArray FrameTag(const QByteArray &key, char dir, quint64 seq, const QByteArray &payload);
// The payload XORed with the built-in cipher's keystream for (dir, seq): block i is the HMAC of dir, seq
// (8 bytes big-endian) and i (4 bytes big-endian). Encrypting and decrypting are the same.
QByteArray StreamCrypt(const QByteArray &key, char dir, quint64 seq, const QByteArray &data);

// Overwrites the bytes so a key or secret does not linger in freed memory.
void Cleanse(QByteArray &bytes);
