// Throughput of the encrypted file format, to compare with `openssl speed -evp aes-256-cbc`:
// 8 KiB (openssl's largest default block, where the per-file key derivation and set-up show),
// a 2 MiB document, and 16 MiB ending in a partial block.
#include "core/tcrypto.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

QByteArray payload(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(i * 131 + 7);
    return b;
}

void BM_Encrypt(benchmark::State &state)
{
    const QByteArray plain = payload(state.range(0));
    const vv::TCrypto crypto;
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto.EncriptarStream(plain));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Encrypt)->Arg(8 * 1024)->Arg(2 * 1024 * 1024)->Arg(16 * 1024 * 1024 + 7)->Unit(benchmark::kMicrosecond);

void BM_Decrypt(benchmark::State &state)
{
    const vv::TCrypto crypto;
    const QByteArray encrypted = crypto.EncriptarStream(payload(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto.DesencriptarStream(encrypted));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Decrypt)->Arg(8 * 1024)->Arg(2 * 1024 * 1024)->Arg(16 * 1024 * 1024 + 7)->Unit(benchmark::kMicrosecond);

} // namespace
