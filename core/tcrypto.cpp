/*
 * Implements the encrypted stream format declared alongside. A pass phrase is taken from a
 * process-wide override, the environment or the built-in text and turned into Windows-1252 bytes.
 * Those bytes are hashed with a random salt into an AES-256 key, which runs CBC over the whole
 * blocks plus a tail XOR that keeps the length. The public stream and file methods reach the
 * cipher only through encryptWith and decryptWith, and the padded variants turn any exception into
 * std::nullopt. The override is the only shared state and a mutex guards it; every key derivation
 * reads the phrase again.
 */
#include "core/tcrypto.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/cp1252.h"
#include "core/vverror.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QMutex>
#include <algorithm>
#include <memory>

namespace vv {
namespace {

constexpr int kSaltSize = 8;
constexpr int kIvSize = 16;
constexpr int kBlock = 16;
// Every encrypted stream starts with these 24 bytes, salt first and then the IV, and decryptWith
// refuses input shorter than this.
constexpr int kHeader = kSaltSize + kIvSize;

// The pass phrase the stored files were written with. It is obfuscation, not a secret; it
// lives only here and is never logged.
QString builtInPassPhrase()
{
    return QString::fromUtf8("carpeta y paquete Z protegido:Nubes, 7.342.985 \xC3\xA9o\xC3\xA7");
}

QMutex g_passMutex;
QString g_passOverride;

// Sources are tried in order: the setPassPhrase override, then VEVERIVOV_PASSPHRASE, then the
// built-in text. An empty value at any level falls through to the next. Only the override is read
// under the mutex, because it is the only source this code writes.
QString passPhrase()
{
    QString phrase;
    {
        QMutexLocker lock(&g_passMutex);
        phrase = g_passOverride;
    }
    if (phrase.isEmpty())
        phrase = qEnvironmentVariable("VEVERIVOV_PASSPHRASE");
    if (phrase.isEmpty())
        phrase = builtInPassPhrase();
    return phrase;
}

QByteArray passPhraseBytes()
{
    // A character the code page cannot hold would become "?", so two different phrases would
    // open the same files: such a phrase is never used.
    bool lossless = true;
    const QByteArray bytes = cp1252::encode(passPhrase(), &lossless);
    if (!lossless)
        throw VvError(TCrypto::textoFraseClaveNoValida());
    return bytes;
}

// Frees the context on every exit from cbcWithTail, including the throws of cryptoFailure.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Holds the derived key and wipes it when done.
struct Key {
    unsigned char bytes[32];
    // The destructor also runs when deriveKey or the cipher throws, so the key bytes are wiped
    // however the call ends.
    ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

[[noreturn]] void cryptoFailure()
{
    throw VvError(QStringLiteral("Error de xifratge"));
}

// The key is SHA-256 of the 8 salt bytes followed by the phrase bytes. The same salt and phrase
// always give the same 32 bytes, which is how decryptWith rebuilds the key from the salt stored in
// the header. A phrase that cannot be encoded losslessly throws before any hashing.
void deriveKey(const unsigned char *salt, Key &key)
{
    const QByteArray phrase = passPhraseBytes();
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned int len = 0;
    if (!md || EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1
        || EVP_DigestUpdate(md.get(), salt, kSaltSize) != 1
        || EVP_DigestUpdate(md.get(), phrase.constData(), size_t(phrase.size())) != 1
        || EVP_DigestFinal_ex(md.get(), key.bytes, &len) != 1 || len != 32)
        cryptoFailure();
}

// Runs a cipher over `len` bytes (a multiple of the block size), in pieces an int can count.
void runCipher(EVP_CIPHER_CTX *ctx, bool encrypt, const unsigned char *in, qsizetype len,
               unsigned char *out)
{
    // 2^30 is a multiple of 16, so every piece except the last is made of whole blocks, and it
    // fits the int length that EVP_*Update takes.
    constexpr qsizetype kPiece = qsizetype(1) << 30;
    while (len > 0) {
        const int n = int(std::min(len, kPiece));
        int outLen = 0;
        const int ok = encrypt ? EVP_EncryptUpdate(ctx, out, &outLen, in, n)
                               : EVP_DecryptUpdate(ctx, out, &outLen, in, n);
        // With padding off and whole blocks in, OpenSSL returns exactly as many bytes as it is
        // given, so any other count is treated as a failure.
        if (ok != 1 || outLen != n)
            cryptoFailure();
        in += n;
        out += n;
        len -= n;
    }
}

// CBC over the whole blocks, then the tail XORed with AES-Encrypt(last ciphertext block or IV).
// The tail is produced by encrypting in both directions, which keeps the length unchanged.
void cbcWithTail(bool encrypt, const Key &key, const unsigned char *iv, const unsigned char *in,
                 qsizetype len, unsigned char *out)
{
    // The block-aligned part goes through CBC: for len 37, whole is 32 and the tail is 5 bytes.
    const qsizetype whole = len - len % kBlock;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        cryptoFailure();
    if (whole > 0) {
        const int ok = encrypt
            ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes, iv)
            : EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes, iv);
        if (ok != 1 || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
            cryptoFailure();
        runCipher(ctx.get(), encrypt, in, whole, out);
    }
    const qsizetype tail = len - whole;
    if (tail == 0)
        return;
    // The tail's keystream comes from the last ciphertext block. When encrypting that block has
    // just been written to out; when decrypting it is still in in. Data shorter than one block
    // uses the IV instead. For len 37 the chain is bytes 16..31 of the ciphertext.
    const unsigned char *chain = whole > 0 ? (encrypt ? out : in) + whole - kBlock : iv;
    unsigned char stream[kBlock];
    int outLen = 0;
    // The same context is re-initialised for ECB and always in the encrypt direction, so both
    // directions produce the same keystream block and the XOR undoes itself.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.bytes, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_EncryptUpdate(ctx.get(), stream, &outLen, chain, kBlock) != 1 || outLen != kBlock)
        cryptoFailure();
    for (qsizetype i = 0; i < tail; ++i)
        out[whole + i] = in[whole + i] ^ stream[i];
    OPENSSL_cleanse(stream, sizeof stream);
}

// Each byte becomes two digits, high nibble first: 0x3A gives "3A".
QString upperHex(const unsigned char *bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        out[2 * i] = QLatin1Char(digits[bytes[i] >> 4]);
        out[2 * i + 1] = QLatin1Char(digits[bytes[i] & 15]);
    }
    return out;
}

QString digestHex(const EVP_MD *type, const char *data, qsizetype len)
{
    // EVP_MAX_MD_SIZE holds any digest, and mdLen reports the real size: 32 bytes for SHA-256 and
    // 16 for MD5.
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    if (EVP_Digest(data, size_t(len), md, &mdLen, type, nullptr) != 1)
        cryptoFailure();
    return upperHex(md, int(mdLen));
}

} // namespace

RandomSource systemRandomSource()
{
    return [](unsigned char *out, std::size_t size) {
        if (RAND_bytes(out, int(size)) != 1)
            throw VvError(QStringLiteral("Error de xifratge"));
    };
}

TCrypto::TCrypto() : m_random(systemRandomSource()) {}

TCrypto::TCrypto(RandomSource random) : m_random(std::move(random)) {}

// An empty phrase clears the override, so passPhrase falls back to the environment or the built-in
// text.
void TCrypto::setPassPhrase(const QString &passPhrase)
{
    QMutexLocker lock(&g_passMutex);
    g_passOverride = passPhrase;
}

bool TCrypto::fraseClaveValida()
{
    // Only reports the result, with no throw, so the caller can check the phrase before any
    // encryption that would throw.
    return cp1252::canEncode(passPhrase());
}

QString TCrypto::textoLecturaXifrat()
{
    return QString::fromUtf8("Error de lectura: les dades xifrades són incompletes.");
}

QString TCrypto::textoFraseClaveNoValida()
{
    return QString::fromUtf8("La frase de pas de VEVERIVOV_PASSPHRASE conté caràcters que Windows-1252 no pot "
                             "representar. Canviï-la per una que només en tingui de representables i torni a "
                             "iniciar el programa.");
}

QByteArray TCrypto::encryptWith(const QByteArray &plain, bool padded) const
{
    // The data length is kept unchanged unless padded is set, which adds 1 to 16 bytes: 20 plain
    // bytes become 32 data bytes and a 56-byte output.
    QByteArray data = plain;
    if (padded)
        AnadirRelleno(data);
    QByteArray out(kHeader + data.size(), Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    // The salt is drawn first, straight into the output, because deriveKey reads it from there;
    // the IV follows the salt.
    m_random(o, kSaltSize);
    Key key;
    deriveKey(o, key);
    m_random(o + kSaltSize, kIvSize);
    cbcWithTail(true, key, o + kSaltSize, reinterpret_cast<const unsigned char *>(data.constData()),
                data.size(), o + kHeader);
    return out;
}

QByteArray TCrypto::decryptWith(const QByteArray &encrypted, qsizetype position) const
{
    // A negative position becomes 0 and a position past the end becomes the size, which the length
    // check then refuses.
    position = std::clamp<qsizetype>(position, 0, encrypted.size());
    if (encrypted.size() - position < kHeader)
        throw VvError(textoLecturaXifrat());
    const auto *in = reinterpret_cast<const unsigned char *>(encrypted.constData()) + position;
    Key key;
    deriveKey(in, key);
    const qsizetype len = encrypted.size() - position - kHeader;
    QByteArray out(len, Qt::Uninitialized);
    cbcWithTail(false, key, in + kSaltSize, in + kHeader, len,
                reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

QByteArray TCrypto::EncriptarStream(const QByteArray &plain) const
{
    return encryptWith(plain, false);
}

bool TCrypto::EncriptarFichero(const QString &source, const QString &destination) const
{
    // The whole source is read into memory before the destination is written, which is why both
    // may name the same file.
    encryptToFile(readWholeFile(source), destination);
    return true;
}

std::optional<QByteArray> TCrypto::EncriptarStreamRelleno(const QByteArray &plain) const
{
    try {
        return encryptWith(plain, true);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QByteArray> TCrypto::AnadirRelleno(QByteArray &stream) const
{
    try {
        // p is always 1 to 16. A size that is already a multiple of 16 gets a full block of
        // sixteen bytes of value 16. A 20-byte stream gets p = 12 and twelve bytes of value 12.
        const int p = kBlock - int(stream.size() % kBlock);
        stream.append(p, char(p));
        return stream;
    } catch (...) {
        return std::nullopt;
    }
}

QByteArray TCrypto::QuitarRelleno(const QByteArray &stream) const
{
    if (stream.isEmpty())
        return {};
    // Only the last byte is read and the earlier padding bytes are not compared. A value of 0 or
    // above 16 counts as no padding, and the copy is returned whole.
    const int b = static_cast<unsigned char>(stream.back());
    if (b < 1 || b > kBlock)
        return stream;
    // The lower bound handles a b larger than the stream: a 3-byte stream ending in 16 gives an
    // empty result.
    return stream.left(std::max<qsizetype>(0, stream.size() - b));
}

QByteArray TCrypto::DesencriptarStream(const QByteArray &encrypted, qsizetype position) const
{
    return decryptWith(encrypted, position);
}

bool TCrypto::DesencriptarFichero(const QString &source, const QString &destination) const
{
    writeFileAtomically(destination, decryptWith(readWholeFile(source), 0));
    return true;
}

std::optional<QByteArray> TCrypto::DesencriptarStreamRelleno(const QByteArray &encrypted,
                                                             qsizetype position) const
{
    try {
        // The padding is removed only after a successful decryption, and any throw along the way
        // yields std::nullopt.
        return QuitarRelleno(decryptWith(encrypted, position));
    } catch (...) {
        return std::nullopt;
    }
}

QString TCrypto::HashSHA256Texto(QStringView text) const
{
    const QByteArray bytes = cp1252::encode(text);
    return digestHex(EVP_sha256(), bytes.constData(), bytes.size());
}

QString TCrypto::HashMD5Stream(const QByteArray &stream, qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, stream.size());
    // Leading zeros are dropped from the digest text: a digest starting "0A1F" gives "A1F…".
    QString hex = digestHex(EVP_md5(), stream.constData() + position, stream.size() - position);
    qsizetype zeros = 0;
    while (zeros < hex.size() && hex[zeros] == QLatin1Char('0'))
        ++zeros;
    return hex.mid(zeros);
}

QByteArray TCrypto::decryptFile(const QString &path, qint64 limite) const
{
    // limite goes to readWholeFile, which refuses a larger file before decrypting anything.
    return decryptWith(readWholeFile(path, limite), 0);
}

void TCrypto::encryptToFile(const QByteArray &plain, const QString &path) const
{
    writeFileAtomically(path, encryptWith(plain, false));
}

} // namespace vv
