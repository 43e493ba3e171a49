/*
 * Checks TCrypto's stream and file encryption against a reference written directly on OpenSSL's
 * EVP calls. In that reference the key is the SHA-256 of the 8-byte salt followed by the pass
 * phrase. Whole 16-byte blocks go through AES-256-CBC, and a tail shorter than a block is XORed
 * with the ECB encryption of the last ciphertext block, or of the IV when there is none. Output is
 * the salt, then the IV, then data exactly as long as the input; only the padded variants add
 * bytes. Parametrised lengths probe the block edges, and other tests cover short input, files,
 * padding, hashes and the process-wide pass phrase, which they restore.
 */
#include "core/tcrypto.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QFile>

using vv::TCrypto;

namespace {

// The pass phrase as the stored files use it: its Windows-1252 bytes.
const QByteArray kPhrase("carpeta y paquete Z protegido:Nubes, 7.342.985 \xE9o\xE7");

// An independent reference of the format, written directly on OpenSSL's EVP calls.
QByteArray referenceKey(const QByteArray &salt)
{
    // SHA-256 always writes 32 bytes, so this buffer fits exactly and `len` ends at 32.
    unsigned char key[32];
    unsigned int len = 0;
    // The salt comes before the phrase; the other order would give a different key.
    const QByteArray input = salt + kPhrase;
    EVP_Digest(input.constData(), size_t(input.size()), key, &len, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(key), int(len));
}

// Runs one pass with padding turned off, so `in` must be whole blocks; callers split off any tail
// first. An empty `iv` passes null, which is what ECB takes.
QByteArray aes(const EVP_CIPHER *cipher, bool encrypt, const QByteArray &key, const QByteArray &iv,
               const QByteArray &in)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData());
    EVP_CipherInit_ex(ctx, cipher, nullptr, k, v, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    // Leaves room beyond the input for what the Update and Final calls may write; the buffer is
    // cut to the real count below.
    QByteArray out(in.size() + 32, '\0');
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                     reinterpret_cast<const unsigned char *>(in.constData()), int(in.size()));
    EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(n + m);
    return out;
}

// Encrypts the 16-byte `chain` once under ECB and XORs its leading bytes into `tail`, so the same
// call encrypts and decrypts. The tail is under 16 bytes, so `stream` is always long enough. For
// example, a 17-byte input leaves a 1-byte tail XORed with stream[0].
QByteArray xorTail(const QByteArray &tail, const QByteArray &key, const QByteArray &chain)
{
    const QByteArray stream = aes(EVP_aes_256_ecb(), true, key, {}, chain);
    QByteArray out = tail;
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ stream[i]);
    return out;
}

QByteArray referenceEncrypt(const QByteArray &salt, const QByteArray &iv, const QByteArray &plain)
{
    const QByteArray key = referenceKey(salt);
    // This is the largest multiple of 16 not above the size: 33 gives 32, and 15 gives 0.
    const qsizetype whole = plain.size() / 16 * 16;
    const QByteArray body = aes(EVP_aes_256_cbc(), true, key, iv, plain.left(whole));
    // The tail's keystream comes from the last ciphertext block, or from the IV when the input is
    // shorter than one block.
    const QByteArray chain = whole ? body.right(16) : iv;
    return salt + iv + body + xorTail(plain.mid(whole), key, chain);
}

QByteArray referenceDecrypt(const QByteArray &file)
{
    // The layout is fixed: bytes 0–7 are the salt, 8–23 the IV, and the data starts at 24.
    const QByteArray salt = file.left(8), iv = file.mid(8, 16), data = file.mid(24);
    const QByteArray key = referenceKey(salt);
    const qsizetype whole = data.size() / 16 * 16;
    const QByteArray body = aes(EVP_aes_256_cbc(), false, key, iv, data.left(whole));
    // The chain block is read from the ciphertext, the same block the encryptor chained from, so
    // both sides derive the same keystream.
    const QByteArray chain = whole ? data.mid(whole - 16, 16) : iv;
    return body + xorTail(data.mid(whole), key, chain);
}

QByteArray randomBytes(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    // Each call gives fresh random bytes, so every run exercises different data.
    RAND_bytes(reinterpret_cast<unsigned char *>(b.data()), int(n));
    return b;
}

// Deterministic salts and IVs: 0, 1, 2, ... continuing across calls.
vv::RandomSource countingSource()
{
    // The counter is shared through the lambda's copy, so numbering continues across calls. If
    // TCrypto asks for the salt first, it gets 0–7 and the IV gets 8–23.
    auto next = std::make_shared<unsigned char>(0);
    return [next](unsigned char *out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = (*next)++;
    };
}

// The parameter is the plaintext length in bytes.
class TCryptoLengthTest : public ::testing::TestWithParam<int> {};

TEST_P(TCryptoLengthTest, OpenSslDecryptsWhatTCryptoEncrypted)
{
    const QByteArray plain = randomBytes(GetParam());
    const QByteArray file = TCrypto().EncriptarStream(plain);
    // The output is exactly the 24-byte header plus the data, with no padding: 17 bytes in give 41
    // out.
    ASSERT_EQ(file.size(), 24 + plain.size());
    EXPECT_EQ(referenceDecrypt(file), plain);
}

TEST_P(TCryptoLengthTest, DecryptsWhatOpenSslEncrypted)
{
    const QByteArray plain = randomBytes(GetParam());
    const QByteArray file = referenceEncrypt(randomBytes(8), randomBytes(16), plain);
    EXPECT_EQ(TCrypto().DesencriptarStream(file), plain);
}

TEST_P(TCryptoLengthTest, WritesTheSameBytesAsOpenSslForTheSameSaltAndIv)
{
    const QByteArray plain = randomBytes(GetParam());
    // These loops build the bytes the counting source hands out when the salt is drawn before the
    // IV.
    QByteArray salt(8, '\0'), iv(16, '\0');
    for (int i = 0; i < 8; ++i) salt[i] = char(i);
    for (int i = 0; i < 16; ++i) iv[i] = char(8 + i);
    EXPECT_EQ(TCrypto(countingSource()).EncriptarStream(plain), referenceEncrypt(salt, iv, plain));
}

// The lengths cover no data (header only), 15/16/17 around one block, 31/32/33 around two, and
// larger inputs.
INSTANTIATE_TEST_SUITE_P(Lengths, TCryptoLengthTest,
                         ::testing::Values(0, 1, 15, 16, 17, 31, 32, 33, 8193, 100000),
    vvtest::PorValor());

TEST(TCryptoTest, TwoEncryptionsOfTheSameDataDifferAndBothDecrypt)
{
    const QByteArray plain("Sol\xB7licitud");
    const TCrypto crypto;
    const QByteArray a = crypto.EncriptarStream(plain), b = crypto.EncriptarStream(plain);
    // A random salt and IV on each call make the two outputs differ, yet each carries what it
    // needs to decrypt.
    EXPECT_NE(a, b);
    EXPECT_EQ(crypto.DesencriptarStream(a), plain);
    EXPECT_EQ(crypto.DesencriptarStream(b), plain);
}

TEST(TCryptoTest, DecryptionStartsAtTheGivenPosition)
{
    const QByteArray file = TCrypto().EncriptarStream("abc");
    // The position skips the 3 prefix bytes, so the header is read from offset 3.
    EXPECT_EQ(TCrypto().DesencriptarStream("XYZ" + file, 3), QByteArray("abc"));
}

TEST(TCryptoTest, InputShorterThanSaltAndIvIsAReadError)
{
    // 23 is one byte short of the 24-byte salt and IV. Each length must fail alike in the stream,
    // padded and file forms, and the file form must not create its output.
    for (int n : {0, 1, 23}) {
        const QByteArray input(n, 'x');
        EXPECT_EQ(vvtest::textoDelFallo([&] { TCrypto().DesencriptarStream(input); }), TCrypto::textoLecturaXifrat()) << n;
        EXPECT_FALSE(TCrypto().DesencriptarStreamRelleno(input).has_value()) << n;
        vvtest::TempProgramFolder folder;
        folder.write("short.bd", input);
        EXPECT_EQ(vvtest::textoDelFallo([&] { TCrypto().DesencriptarFichero(folder.file("short.bd"), folder.file("out")); }),
                  TCrypto::textoLecturaXifrat());
        EXPECT_FALSE(QFile::exists(folder.file("out")));
    }
}

TEST(TCryptoTest, AForeignFileDecryptsToGarbageWithoutError)
{
    const QByteArray foreign("<?xml version=\"1.0\"?><solicitud/>");
    QByteArray plain;
    EXPECT_NO_THROW(plain = TCrypto().DesencriptarStream(foreign));
    // There is no check that the input came from TCrypto: these 33 bytes decrypt to 9 bytes of
    // garbage.
    EXPECT_EQ(plain.size(), foreign.size() - 24);
}

TEST(TCryptoTest, AMissingSourceFileNamesTheFile)
{
    vvtest::TempProgramFolder folder;
    const QString missing = folder.file("nothere.bd");
    const QString text = vvtest::textoDelFallo([&] { TCrypto().EncriptarFichero(missing, folder.file("x")); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("No es pot obrir el fitxer \"%1\".\n").arg(missing))) << text.toStdString();
    EXPECT_TRUE(vvtest::textoDelFallo([&] { TCrypto().DesencriptarFichero(missing, folder.file("x")); })
                    .startsWith("No es pot obrir el fitxer"));
}

TEST(TCryptoTest, FilesEncryptAndDecryptInPlace)
{
    vvtest::TempProgramFolder folder;
    const QString path = folder.file("doc.qvd");
    folder.write("doc.qvd", "plain text");
    EXPECT_TRUE(TCrypto().EncriptarFichero(path, path));
    // Encrypting in place gives 10 plain bytes plus the 24-byte header.
    EXPECT_EQ(folder.read("doc.qvd").size(), 10 + 24);
    EXPECT_TRUE(TCrypto().DesencriptarFichero(path, path));
    EXPECT_EQ(folder.read("doc.qvd"), QByteArray("plain text"));
}

TEST(TCryptoTest, AnUnwritableDestinationKeepsTheSourceAndSaysSo)
{
    vvtest::TempProgramFolder folder;
    folder.write("a.xml", "data");
    const QString dest = folder.path() + "/missing-folder/a.bd";
    EXPECT_TRUE(vvtest::textoDelFallo([&] { TCrypto().EncriptarFichero(folder.file("a.xml"), dest); })
                    .startsWith(QStringLiteral("No es pot crear el fitxer \"%1\".").arg(dest)));
    // The failed write must leave the source bytes as they were.
    EXPECT_EQ(folder.read("a.xml"), QByteArray("data"));
}

TEST(TCryptoTest, PaddingAddsOneToSixteenBytesOfTheirCount)
{
    const TCrypto crypto;
    QByteArray a(32, 'a');
    // Padding always adds bytes, each equal to the count added: a full 32 bytes gets a whole block
    // of 16, and 33 bytes gets 15.
    EXPECT_EQ(*crypto.AnadirRelleno(a), QByteArray(32, 'a') + QByteArray(16, '\x10'));
    EXPECT_EQ(a.size(), 48); // the caller's stream grows too
    QByteArray b(33, 'b');
    EXPECT_EQ(*crypto.AnadirRelleno(b), QByteArray(33, 'b') + QByteArray(15, '\x0F'));
}

TEST(TCryptoTest, UnpaddingLooksOnlyAtTheLastByte)
{
    const TCrypto crypto;
    // Only the last byte is read. A 0 byte, or one above 16, is left as it is. Otherwise that many
    // bytes are dropped without checking the others, so "ab\x03\x02" loses 2, and 0x10 on 5 bytes
    // empties them.
    const struct { QByteArray in, out; } cases[] = {
        {QByteArray("abc\x00", 4), QByteArray("abc\x00", 4)},
        {"abc\x11", "abc\x11"},
        {"abcd\x10", ""},
        {"", ""},
        {"abc\x01", "abc"},
        {"ab\x03\x02", "ab"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(crypto.QuitarRelleno(c.in), c.out) << c.in.toHex().toStdString();
}

TEST(TCryptoTest, PaddedVariantRoundTripsAndIsWholeBlocks)
{
    const TCrypto crypto;
    for (int n : {0, 5, 16, 100}) {
        const QByteArray plain = randomBytes(n);
        const auto enc = crypto.EncriptarStreamRelleno(plain);
        ASSERT_TRUE(enc.has_value());
        // n=0 gives 24+16 bytes, and n=16 gives 24+32, because padding always adds at least one
        // byte.
        EXPECT_EQ(enc->size(), 24 + (n / 16 + 1) * 16);
        // The expected padding count: n=5 gives p=11, and n=16 gives a full block of 16.
        const int p = 16 - n % 16;
        EXPECT_EQ(referenceDecrypt(*enc), plain + QByteArray(p, char(p)));
        EXPECT_EQ(crypto.DesencriptarStreamRelleno(*enc), plain);
    }
}

TEST(TCryptoTest, Sha256HashesWindows1252BytesInUpperHex)
{
    const TCrypto crypto;
    // The text is hashed as its Windows-1252 bytes and written in upper-case hex.
    EXPECT_EQ(crypto.HashSHA256Texto(u""), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
    EXPECT_EQ(crypto.HashSHA256Texto(QString::fromUtf8("Sol·licitud")),
              "C08446CE3D08516C171C0CCC7A3BF6D5AE6D82EFA38B36EB434D4B525AB1B3EF");
    EXPECT_EQ(crypto.HashSHA256Texto(QString::fromUtf8("€ “x” — Sol·licitud")),
              "E0F8858BD45D1EEA353DDE517ADB3E238DA156141676C792C0165F967672FFE6");
}

TEST(TCryptoTest, Md5DropsEveryLeadingZeroAndStartsAtThePosition)
{
    const TCrypto crypto;
    EXPECT_EQ(crypto.HashMD5Stream("168"), "6F52E9102A8D3BE2FE5614F42BA989");
    EXPECT_EQ(crypto.HashMD5Stream("1970"), "4D0B59E19461FF126E3A08A814C33");
    EXPECT_EQ(crypto.HashMD5Stream("abc", 3), "D41D8CD98F00B204E9800998ECF8427E");
    // The offset works as in DesencriptarStream: "xx168" from position 2 hashes the same bytes as
    // "168", and "abc" from 3 hashes nothing.
    EXPECT_EQ(crypto.HashMD5Stream("xx168", 2), "6F52E9102A8D3BE2FE5614F42BA989");
}

TEST(TCryptoTest, APassPhraseTheCodePageCannotHoldIsNeverUsed)
{
    // This file is encrypted under the default phrase before the environment is changed.
    const QByteArray file = TCrypto().EncriptarStream("secret data");
    // Both would read "frase ?" in the code page: neither may key a file.
    for (const char *phrase : {"frase \u015D", "frase \u6F22"}) {
        // Each of these characters lies outside the code page, so the phrase is refused for both
        // encrypting and decrypting.
        qputenv("VEVERIVOV_PASSPHRASE", QByteArray(phrase));
        EXPECT_FALSE(TCrypto::fraseClaveValida()) << phrase;
        EXPECT_THROW(TCrypto().EncriptarStream("x"), VvError) << phrase;
        EXPECT_THROW(TCrypto().DesencriptarStream(file), VvError) << phrase;
    }
    // The euro sign and ç fit the code page, so this phrase works for a round trip.
    qputenv("VEVERIVOV_PASSPHRASE", QByteArray("frase \u20AC \u00E7"));
    EXPECT_TRUE(TCrypto::fraseClaveValida());
    EXPECT_EQ(TCrypto().DesencriptarStream(TCrypto().EncriptarStream("x")), QByteArray("x"));
    // The variable is process-wide, so it is removed again; later tests rely on the default
    // phrase.
    qunsetenv("VEVERIVOV_PASSPHRASE");
    EXPECT_TRUE(TCrypto::fraseClaveValida());
}

TEST(TCryptoTest, ThePassPhraseSettingChangesTheKey)
{
    const QByteArray file = TCrypto().EncriptarStream("secret data");
    // The setting is process-wide: decrypting under a different key gives garbage without any
    // error. An empty QString puts the default back for later tests.
    TCrypto::setPassPhrase(QStringLiteral("another phrase"));
    const QByteArray other = TCrypto().DesencriptarStream(file);
    TCrypto::setPassPhrase(QString());
    EXPECT_NE(other, QByteArray("secret data"));
    EXPECT_EQ(TCrypto().DesencriptarStream(file), QByteArray("secret data"));
}

} // namespace
