// Throughput of the encrypted file format on 16 MiB, to compare with `openssl speed -evp aes-256-cbc`.
#include "core/tcrypto.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

constexpr qsizetype kSize = 16 * 1024 * 1024 + 7; // ends in a partial block

QByteArray payload()
{
    QByteArray b(kSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < kSize; ++i)
        b[i] = char(i * 131 + 7);
    return b;
}

void BM_Encrypt16MiB(benchmark::State &state)
{
    const QByteArray plain = payload();
    const vv::TCrypto crypto;
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto.EncriptarStream(plain));
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_Encrypt16MiB)->Unit(benchmark::kMillisecond);

void BM_Decrypt16MiB(benchmark::State &state)
{
    const vv::TCrypto crypto;
    const QByteArray encrypted = crypto.EncriptarStream(payload());
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto.DesencriptarStream(encrypted));
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_Decrypt16MiB)->Unit(benchmark::kMillisecond);

} // namespace
