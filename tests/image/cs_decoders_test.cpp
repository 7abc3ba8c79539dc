/*
 * Tests the run-table and LZSS decoders in two ways: short streams whose output is worked out by
 * hand, and many generated streams whose output is compared with that of reference decoders. The
 * LZSS decoder keeps its ring in the global LzssRing between calls, so a result can depend on the
 * decode before it. The fixture therefore resets the ring around each test, and the comparisons
 * copy its top before decoding and hand that copy to the reference. The random generators have
 * fixed seeds, so a failing round comes back on the next run.
 */
#include "image/cs_decoders.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "tests/common/picture_files.h"
#include "tests/common/picture_reference.h"

namespace {

using test::pictures::Bytes;

class CsDecoders : public ::testing::Test {
  protected:
    void SetUp() override { ResetLzssRing(); }
    void TearDown() override { ResetLzssRing(); }
};

// Decodes into out_size bytes and cuts the buffer to the count the decoder reports, so that
// comparing the returned bytes also checks the length. The table holds units of 4 bytes, hence the
// division by 4. The stop reason is passed on only if the caller asks for it.
Bytes RunTable(const Bytes& packed, const Bytes& values, std::size_t out_size,
               RunTableResult* result = nullptr) {
    // With this fill, a byte that is counted as written but never stored shows as 0xEE.
    Bytes out(out_size, 0xEE);
    DWORD written = 0;
    RunTableResult r = DecodeRunTable(packed.data(), static_cast<DWORD>(packed.size()),
                                      values.data(), static_cast<int>(values.size() / 4),
                                      out.data(), static_cast<DWORD>(out_size), &written);
    if (result) *result = r;
    out.resize(written);
    return out;
}

// DecodeLzss of the stream into at most out_size bytes, cut to what it wrote.
Bytes Lzss(const Bytes& packed, std::size_t out_size) {
    Bytes out(out_size);
    DWORD n = DecodeLzss(packed.data(), static_cast<DWORD>(packed.size()), out.data(),
                         static_cast<DWORD>(out_size));
    out.resize(n);
    return out;
}

// The ring's top 18 bytes, where the next decode's first matches read.
std::array<std::uint8_t, 18> RingTop() {
    std::array<std::uint8_t, 18> top;
    for (int k = 0; k < 18; ++k) top[k] = LzssRing[4078 + k];
    return top;
}

// Below 0x80 the low four bits of a control byte are the index and the next three the count; 15 as
// index or 7 as count means that a byte with the real value follows, the index byte first. From
// 0x80 up, the low seven bits count literal units, so 0x93 is 19 units or 76 bytes. A control byte
// of 0 ends the stream.
TEST_F(CsDecoders, RunTableControlBytes) {
    Bytes values;
    for (int i = 0; i < 20; ++i) {
        // Unit 3, for example, is 49, 50, 51, 52.
        for (int k = 1; k <= 4; ++k) values.push_back(static_cast<std::uint8_t>(i * 16 + k));
    }
    auto unit = [&](int i) { return Bytes(values.begin() + i * 4, values.begin() + i * 4 + 4); };
    auto times = [](Bytes u, int n) {
        Bytes out;
        for (int i = 0; i < n; ++i) out.insert(out.end(), u.begin(), u.end());
        return out;
    };
    Bytes literal19;
    for (int i = 0; i < 19 * 4; ++i) literal19.push_back(static_cast<std::uint8_t>(200 - i));
    Bytes with_literal = {0x93};
    with_literal.insert(with_literal.end(), literal19.begin(), literal19.end());
    with_literal.push_back(0);
    struct Case {
        const char* name;
        Bytes packed;
        Bytes expected;
        RunTableResult result;
    } cases[] = {
        {"0x13: index 3 once", {0x13, 0}, unit(3), RunTableResult::kEnded},
        {"0x93: a literal run of 19 units", with_literal, literal19, RunTableResult::kEnded},
        {"0x7F: index byte, then count byte",
         {0x7F, 17, 9, 0},
         times(unit(17), 9),
         RunTableResult::kEnded},
        {"0x0F: index byte only", {0x0F, 18, 0x11, 0}, unit(1), RunTableResult::kEnded},
        {"0x70: count byte only, index 0", {0x70, 8, 0}, times(unit(0), 8), RunTableResult::kEnded},
        {"0x3F: index byte, count 3", {0x3F, 19, 0}, times(unit(19), 3), RunTableResult::kEnded},
        {"count 0 writes nothing",
         {0x05, 0x0F, 7, 0x70, 0, 0x12, 0},
         unit(2),
         RunTableResult::kEnded},
        {"the stream ends without its 0",
         {0x12, 0x12},
         times(unit(2), 2),
         RunTableResult::kExhausted},
        {"an index byte missing at the end", {0x11, 0x1F}, unit(1), RunTableResult::kExhausted},
        {"a literal run cut by the end",
         {0x82, 1, 2, 3, 4, 5},
         {1, 2, 3, 4, 5},
         RunTableResult::kExhausted},
        {"an index beyond the table", {0x11, 0x1F, 20, 0x11}, unit(1), RunTableResult::kBadIndex},
        {"bytes after the end marker are not read",
         {0x11, 0, 0x11},
         unit(1),
         RunTableResult::kEnded},
    };
    // A cut literal run still delivers what is there: 0x82 asks for 8 bytes, finds 5 and writes
    // those 5. A bad index keeps the units already written but stops at once: index 20 is one past
    // the 20 entries, and the 0x11 after it is not carried out.
    for (const Case& c : cases) {
        RunTableResult result;
        // 1000 bytes are more than any case writes, so the stop reason depends on the stream
        // alone.
        EXPECT_EQ(RunTable(c.packed, values, 1000, &result), c.expected) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(CsDecoders, RunTableStopsAtTheEndOfTheOutput) {
    Bytes values = {1, 2, 3, 4};
    // 10 units wanted, 9 bytes of room: two whole units and one byte of the third.
    EXPECT_EQ(RunTable({0x70, 10, 0}, values, 9), (Bytes{1, 2, 3, 4, 1, 2, 3, 4, 1}));
    // The same limit for literals: 0x83 announces 12 bytes, and the 6 that fit end in the middle
    // of the second unit.
    EXPECT_EQ(RunTable({0x83, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, values, 6), Bytes(6, 9));
}

TEST_F(CsDecoders, LzssMatchesReadTheZeroFilledRing) {
    Bytes out(64, 0xEE);
    Bytes packed = {0x00, 0x00, 0x00};
    // Flag bits are read from the lowest up, and a 0 bit means a two-byte match. Bytes 0, 0 stand
    // for position 0 and the shortest length, 3, so three zeros replace the 0xEE fill.
    EXPECT_EQ(DecodeLzss(packed.data(), 3, out.data(), 64), 3u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), Bytes(3, 0));
    // Literals A B, then a match of 5 that starts at the A and copies what it writes.
    packed = {0x03, 'A', 'B', 0xEE, 0xF2};
    // Flags 0x03 give two literals and then a match. In 0xEE 0xF2 the first byte and the high half
    // of the second make position 0xFEE = 4078, where each decode starts to write; the low half,
    // 2, plus 3 is the length 5. That makes 7 bytes in all.
    ASSERT_EQ(DecodeLzss(packed.data(), 5, out.data(), 64), 7u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 7), "ABABABA");
}

// What the decoder says is done is final: each report's bytes are already those of the
// whole decode, and the reports rise through the output.
TEST_F(CsDecoders, LzssProgressReportsOnlyFinalBytes) {
    Bytes data(300000);
    std::mt19937 rng(3);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Three bytes in four repeat one from up to 30 places back, which gives the encoder
        // matches to find among the random bytes.
        data[i] = rng() % 4 ? data[i - std::min<std::size_t>(i, 1 + rng() % 30)]
                            : static_cast<std::uint8_t>(rng());
    }
    Bytes packed = test::pictures::EncodeLzss(data);
    for (std::size_t cut : {packed.size(), packed.size() / 2}) {
        SCOPED_TRACE(cut);
        struct Seen {
            // The callback captures nothing, so everything it needs travels through the context
            // pointer. It copies the prefix at the moment of the report; looking at the buffer
            // only after the decode would hide a byte that was reported too early and filled in
            // later.
            const Bytes* out;
            std::vector<DWORD> done;
            std::vector<Bytes> prefixes;
        };
        Bytes out(data.size(), 0xEE);
        Seen seen{&out, {}, {}};
        DWORD n = DecodeLzss(
            packed.data(), static_cast<DWORD>(cut), out.data(), static_cast<DWORD>(out.size()),
            [](void* context, DWORD done) {
                auto* s = static_cast<Seen*>(context);
                s->done.push_back(done);
                s->prefixes.emplace_back(s->out->begin(), s->out->begin() + done);
            },
            &seen);
        // At worst nine packed bytes, a flag byte and eight literals, give eight bytes of output.
        // Counting on half the packed size leaves room for reports that come later than the exact
        // interval.
        ASSERT_GE(seen.done.size(), cut / 2 / kLzssProgressBytes);
        for (std::size_t k = 0; k < seen.done.size(); ++k) {
            EXPECT_LE(seen.done[k], n);
            if (k > 0) {
                // A report may come late but not early: at least a full interval lies between two
                // of them.
                EXPECT_GE(seen.done[k] - seen.done[k - 1], kLzssProgressBytes);
            }
            EXPECT_TRUE(seen.prefixes[k] == Bytes(data.begin(), data.begin() + seen.done[k]));
        }
        EXPECT_TRUE(Bytes(out.begin(), out.begin() + n) == Bytes(data.begin(), data.begin() + n));
    }
}

TEST_F(CsDecoders, LzssRingTopCarriesOverToTheNextDecode) {
    // More than a whole ring, so all of the top 18 positions are overwritten with bytes of this
    // picture.
    Bytes data(4096 + 40);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    Bytes packed = test::pictures::EncodeLzss(data);
    Bytes out(data.size());
    ASSERT_EQ(DecodeLzss(packed.data(), static_cast<DWORD>(packed.size()), out.data(),
                         static_cast<DWORD>(out.size())),
              data.size());
    EXPECT_EQ(out, data);
    std::array<std::uint8_t, 18> top = RingTop();
    // A match at 4078 now finds the previous picture's bytes, not zeros.
    Bytes next = {0x00, 0xEE, 0xFF};
    Bytes got(18);
    ASSERT_EQ(DecodeLzss(next.data(), 3, got.data(), 18), 18u);
    EXPECT_EQ(got, test::reference::Lzss(next, 18, top));
    EXPECT_EQ(got, Bytes(top.begin(), top.end()));
}

// The fast decoders against the byte-at-a-time ones over streams made by the encoders,
// cut short, and of random bytes.
TEST_F(CsDecoders, AgreeWithTheReferenceOverManyStreams) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        // A multiple of 4, since the run table works in whole units.
        Bytes data(4 * (1 + rng() % 700));
        for (std::size_t i = 0; i < data.size();) {
            std::size_t run = 1 + rng() % 30;
            std::uint8_t v = static_cast<std::uint8_t>(rng() % 9);
            bool same = rng() % 2;
            for (std::size_t k = 0; k < run && i < data.size(); ++k, ++i) {
                data[i] = same ? v : static_cast<std::uint8_t>(rng());
            }
        }
        Bytes values, packed;
        // The rounds take turns: run-table streams, LZSS streams and plain random bytes. The
        // random ones go to the LZSS decoder in odd rounds and to the run table in even ones.
        int kind = round % 3;
        if (kind == 0) {
            packed = test::pictures::EncodeRunTable(data, &values, nullptr);
        } else if (kind == 1) {
            packed = test::pictures::EncodeLzss(data);
        } else {
            packed.resize(rng() % 600);
            for (auto& b : packed) b = static_cast<std::uint8_t>(rng());
            // At most 39 units, and sometimes none, so that random index bytes also point beyond
            // the table.
            values.resize(4 * (rng() % 40));
            for (auto& b : values) b = static_cast<std::uint8_t>(rng());
        }
        if (round % 5 == 4 && !packed.empty()) packed.resize(rng() % packed.size());
        // Every seventh round has room for only half the data, so decoders must also stop at the
        // end of the output.
        std::size_t out_size = round % 7 == 6 ? data.size() / 2 : data.size();
        SCOPED_TRACE(testing::Message() << "round " << round);
        bool lzss = kind == 1 || (kind == 2 && round % 2);
        if (lzss) {
            // The ring is not reset between rounds, so the reference has to start from what the
            // previous decode left.
            std::array<std::uint8_t, 18> top = RingTop();
            Bytes out = Lzss(packed, out_size);
            EXPECT_EQ(out, test::reference::Lzss(packed, out_size, top));
            if (kind == 1 && packed.size() > 0 && round % 5 != 4) {
                // An uncut stream must also give back the data it was made from, which catches a
                // mistake that both decoders share.
                EXPECT_EQ(out, Bytes(data.begin(), data.begin() + out_size));
            }
        } else {
            RunTableResult result;
            Bytes out = RunTable(packed, values, out_size, &result);
            bool bad = false;
            EXPECT_EQ(out, test::reference::RunTable(packed, values, out_size, &bad));
            EXPECT_EQ(result == RunTableResult::kBadIndex, bad);
            if (kind == 0 && round % 5 != 4) {
                EXPECT_EQ(out, Bytes(data.begin(), data.begin() + out_size));
            }
        }
    }
}

// Outputs past a whole ring, where the decoder reads its matches from the output: packed
// pictures, random and cut streams, outputs that end inside a match, and matches from
// 1 to 4096 bytes back. The ring's top that the next decode reads is the last bytes out.
TEST_F(CsDecoders, LzssAgreesWithTheReferencePastAWholeRing) {
    std::mt19937 rng(11);
    for (int round = 0; round < 120; ++round) {
        Bytes packed;
        std::size_t out_size;
        if (round % 2 == 0) {
            Bytes data(5000 + rng() % 40000);
            for (std::size_t i = 0; i < data.size();) {
                std::size_t run = 1 + rng() % 60;
                // A period shorter than the run leads to matches that overlap their own output,
                // which must be copied in the order they are written.
                std::size_t period = 1 + rng() % 12;  // repeats 1 to 12 bytes long
                bool repeat = rng() % 3 != 0;
                for (std::size_t k = 0; k < run && i < data.size(); ++k, ++i) {
                    data[i] = repeat && i >= period ? data[i - period]
                                                    : static_cast<std::uint8_t>(rng() % 23);
                }
            }
            packed = test::pictures::EncodeLzss(data);
            // Ends the output 1 to 17 bytes early; a match can be 18 long, so the end may fall
            // inside one.
            out_size = round % 8 == 6 ? data.size() - 1 - rng() % 17 : data.size();
        } else {
            packed.resize(8000 + rng() % 30000);
            for (auto& b : packed) b = static_cast<std::uint8_t>(rng());
            out_size = 4096 + rng() % 60000;
        }
        if (round % 5 == 4) packed.resize(packed.size() - rng() % 4000);
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::array<std::uint8_t, 18> top = RingTop();
        Bytes out = Lzss(packed, out_size);
        std::size_t n = out.size();
        ASSERT_EQ(out, test::reference::Lzss(packed, out_size, top));
        // Ring position 4078 + k last held output byte o with o % 4096 == k.
        for (std::size_t k = 0; k < 18 && n >= 4096; ++k) {
            // The last output byte that went to this place. With n = 8200, k = 7 gives 8199, the
            // final byte, while k = 8 gives 4104, because byte 8200 was never written. Below 4096
            // bytes of output the loop is skipped, as some places may still hold older bytes.
            std::size_t o = (n - 1 - k) / 4096 * 4096 + k;
            ASSERT_EQ(LzssRing[4078 + k], out[o]) << "ring top byte " << k;
        }
    }
}

}  // namespace
