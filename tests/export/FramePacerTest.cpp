// Frame pacing: what goes into the movie for a run of recorded pictures. Input: one letter a
// picture, I or P, with a space between recorded seconds (the seconds only for the reader: the
// pacer sees pictures). Output: I and P for pictures written, r for a repeat of the last
// picture, nothing for a dropped one.

#include "roadlens/export/CFramePacer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Seconds(std::initializer_list<std::pair<char, int>> seconds)
{
    std::string s;
    for (const auto& [first, count] : seconds) {
        if (!s.empty())
            s += ' ';
        s += first;
        s += std::string(size_t(count - 1), 'P');
    }
    return s;
}

std::string Pace(const std::string& input, int rate)
{
    CFramePacer pacer(rate);
    std::string out;
    for (char c : input) {
        if (c == ' ')
            continue;
        const bool key = c == 'I';
        out += std::string(size_t(pacer.RepeatsBefore(key)), 'r');
        if (pacer.Take(key))
            out += c;
    }
    return out;
}

std::string Written(std::initializer_list<std::pair<char, int>> runs)
{
    std::string s;
    for (const auto& [c, n] : runs)
        s += std::string(size_t(n), c);
    return s;
}

} // namespace

TEST(FramePacer, EverySecondThatBeginsWithAnIFrameHoldsTheRate)
{
    const struct {
        const char* name;
        int rate;
        std::string input;
        std::string expected;
    } cases[] = {
        {"full seconds pass", 25, Seconds({{'I', 25}, {'I', 25}, {'I', 1}}),
         Written({{'I', 1}, {'P', 24}, {'I', 1}, {'P', 24}, {'I', 1}})},
        {"a short second is filled at the next I-frame", 25, Seconds({{'I', 20}, {'I', 25}, {'I', 1}}),
         Written({{'I', 1}, {'P', 19}, {'r', 5}, {'I', 1}, {'P', 24}, {'I', 1}})},
        {"surplus pictures are dropped", 25, Seconds({{'I', 28}, {'I', 1}}), Written({{'I', 1}, {'P', 24}, {'I', 1}})},
        {"a second not begun by an I-frame is not filled", 25, Seconds({{'I', 10}, {'P', 10}, {'I', 1}}),
         Written({{'I', 1}, {'P', 19}, {'r', 5}, {'I', 1}})},
        {"its pictures count on from the last I-frame", 25, Seconds({{'I', 25}, {'P', 10}, {'I', 1}}),
         Written({{'I', 1}, {'P', 24}, {'I', 1}})},
        {"30 a second, short", 30, Seconds({{'I', 12}, {'I', 30}, {'I', 1}}),
         Written({{'I', 1}, {'P', 11}, {'r', 18}, {'I', 1}, {'P', 29}, {'I', 1}})},
        {"30 a second, surplus", 30, Seconds({{'I', 33}, {'I', 29}, {'I', 1}}),
         Written({{'I', 1}, {'P', 29}, {'I', 1}, {'P', 28}, {'r', 1}, {'I', 1}})},
        {"the last second is not filled", 30, Seconds({{'I', 30}, {'I', 7}}), Written({{'I', 1}, {'P', 29}, {'I', 1}, {'P', 6}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pace(c.input, c.rate), c.expected);
    }
}
