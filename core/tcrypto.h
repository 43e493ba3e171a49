#pragma once
// The system's encrypted file format and its two check values.
//
// Format: 8 random salt bytes, 16 random IV bytes, then the data encrypted with AES-256-CBC
// without padding; a last partial block is XORed with the AES encryption of the previous
// ciphertext block (of the IV for data shorter than a block), so the ciphertext is as long as
// the data. The key is SHA-256(salt + pass phrase). The padded variant adds PKCS#7 padding.
//
// Streams are byte arrays here. Where an operation reads "from the stream's position", the
// position is an explicit argument; results have no position (read them from 0).
#include "core/fileutil.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

namespace vv {

// Fills `size` bytes with uniformly random bytes; throws VvError on failure.
using RandomSource = std::function<void(unsigned char *out, std::size_t size)>;

// The production source (OpenSSL RAND_bytes).
RandomSource systemRandomSource();

class TCrypto {
public:
    TCrypto();                                      // system random source
    explicit TCrypto(RandomSource random);          // tests: deterministic salts and IVs

    // Plain variant. Failures throw VvError with the cause's text.
    QByteArray EncriptarStream(const QByteArray &plain) const;
    // Encrypts `source` into `destination` (may be the same file); the destination is
    // replaced atomically. Always true when it returns.
    bool EncriptarFichero(const QString &source, const QString &destination) const;

    // Padded variant; std::nullopt on any failure, nothing thrown.
    std::optional<QByteArray> EncriptarStreamRelleno(const QByteArray &plain) const;
    // Appends PKCS#7 padding (1..16 bytes) to `stream` itself and returns a copy of it.
    std::optional<QByteArray> AnadirRelleno(QByteArray &stream) const;
    // Copy without its padding: the last byte b in 1..16 drops b bytes; otherwise unchanged.
    QByteArray QuitarRelleno(const QByteArray &stream) const;

    // Decrypts the data that starts at `position` (the salt). Input shorter than 24 bytes
    // throws VvError textoLecturaXifrat(). A wrong key gives garbage, no error.
    QByteArray DesencriptarStream(const QByteArray &encrypted, qsizetype position = 0) const;
    // Decrypts `source` into `destination` (may be the same file), replaced atomically.
    // Always true when it returns.
    bool DesencriptarFichero(const QString &source, const QString &destination) const;
    std::optional<QByteArray> DesencriptarStreamRelleno(const QByteArray &encrypted,
                                                        qsizetype position = 0) const;

    // SHA-256 of the text's Windows-1252 bytes: 64 upper-case hexadecimal digits.
    QString HashSHA256Texto(QStringView text) const;
    // MD5 of the bytes from `position` to the end: upper-case hexadecimal without leading "0".
    QString HashMD5Stream(const QByteArray &stream, qsizetype position = 0) const;

    // In-memory helpers for internal plain copies (no plain file on disk).
    // Reads and decrypts a file; throws VvError "No es pot obrir el fitxer ..." or
    // textoLecturaXifrat().
    // Every encrypted file the program reads is small (lists, templates, settings): one larger
    // than `limite` is refused unread with textoFicheroMalmes. Documents give their own limit.
    QByteArray decryptFile(const QString &path, qint64 limite = kLimiteLlista) const;
    // Encrypts `plain` and replaces `path` atomically; throws VvError "No es pot crear el
    // fitxer ...".
    void encryptToFile(const QByteArray &plain, const QString &path) const;

    // The pass phrase: a setting whose default is the built-in text. VEVERIVOV_PASSPHRASE in
    // the environment overrides the default; setPassPhrase overrides both (empty: back to
    // them). Never log or show it.
    static void setPassPhrase(const QString &passPhrase);
    // Whether every character of the pass phrase in force has a Windows-1252 byte (the key is
    // made from those bytes). Encrypting or decrypting with any other phrase throws VvError
    // with textoFraseClaveNoValida.
    static bool fraseClaveValida();
    static QString textoFraseClaveNoValida();
    // An encrypted input too short to hold its salt and IV.
    static QString textoLecturaXifrat();

private:
    QByteArray encryptWith(const QByteArray &plain, bool padded) const;
    QByteArray decryptWith(const QByteArray &encrypted, qsizetype position) const;

    RandomSource m_random;
};

} // namespace vv
