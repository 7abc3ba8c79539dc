// lstrcmpi on the texts the program compares: command words, INI values, extensions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "win/text.h"

namespace {

void BM_LstrcmpiEqualWords(benchmark::State& state) {
    const char* a = "SET_INI";
    const char* b = "set_ini";
    for (auto _ : state) benchmark::DoNotOptimize(lstrcmpi(a, b));
}
BENCHMARK(BM_LstrcmpiEqualWords);

void BM_LstrcmpiDiffersAtOnce(benchmark::State& state) {
    const char* a = "DSP_MSG";
    const char* b = "WAIT_MOUSE";
    for (auto _ : state) benchmark::DoNotOptimize(lstrcmpi(a, b));
}
BENCHMARK(BM_LstrcmpiDiffersAtOnce);

// Equal texts of the given length, half of them double-byte characters.
void BM_LstrcmpiLongMixed(benchmark::State& state) {
    std::string a;
    while (static_cast<int>(a.size()) < state.range(0)) a += "Ab\x95\x5C";
    std::string b = a;
    for (char& c : b) {
        if (c == 'A') c = 'a';
    }
    for (auto _ : state) benchmark::DoNotOptimize(lstrcmpi(a.c_str(), b.c_str()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_LstrcmpiLongMixed)->Arg(16)->Arg(144)->Arg(1024);

// A scan of the 135 command words for one near the end, as a table look-up by name does.
void BM_LstrcmpiScanWordTable(benchmark::State& state) {
    std::vector<std::string> words;
    for (int i = 0; i < 135; ++i) words.push_back("COMMAND_" + std::to_string(i));
    const char* wanted = "command_130";
    for (auto _ : state) {
        int found = -1;
        for (size_t i = 0; i < words.size(); ++i) {
            if (lstrcmpi(words[i].c_str(), wanted) == 0) {
                found = static_cast<int>(i);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LstrcmpiScanWordTable);

}  // namespace
