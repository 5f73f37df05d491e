// The per-thread last error and its text.
#include "LastError.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace Plexo;

namespace
{

// Checks that each thread keeps its own last error and how that error becomes text. The setters
// store a category, a code and optionally a message for the calling thread; lastErrorText() then
// gives the message if there is one, else the result of the installed formatter, else a short
// built-in text with the code. Formatter and error outlast a single test, so the fixture resets
// both before each one and removes the formatter again afterwards.
class LastError : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setErrorFormatter(nullptr);
        setLastError(Category(0), Code(0));
    }
    void TearDown() override { setErrorFormatter(nullptr); }
};

TEST_F(LastError, startsAtZeroOnEveryThread)
{
    // A new thread is needed to see the initial values, as SetUp() has already written the error
    // of the main thread.
    std::thread other([] {
        EXPECT_EQ(getLastError().category, 0);
        EXPECT_EQ(getLastError().code, 0);
        EXPECT_EQ(getLastErrorNumber(), 0);
    });
    other.join();
}

TEST_F(LastError, isKeptPerThread)
{
    setLastError(Category(3), Code(0xE10131));
    std::thread other([] {
        setLastError("other thread", Category(5), Code(0xE10113));
        EXPECT_EQ(getLastError().category, 5);
    });
    other.join();
    EXPECT_EQ(getLastError().category, 3);
    EXPECT_EQ(getLastError().code, 0xE10131);
    EXPECT_EQ(lastErrorText(), "{\"code\":\"xx-xxxx\"");
}

TEST_F(LastError, settersAgreeWhicheverArgumentOrder)
{
    setLastError(Category(5), Code(0xE10113));
    EXPECT_EQ(getLastError().category, 5);
    EXPECT_EQ(getLastError().code, 0xE10113);
    // The category fills the part above the low 32 bits and the code is added to it.
    EXPECT_EQ(getLastErrorNumber(), 5LL * (1LL << 32) + 0xE10113);

    // Category and Code are separate types, so the overload is chosen by type and swapped
    // arguments cannot be mixed up.
    setLastError(Code(0xE10109), Category(3));
    EXPECT_EQ(getLastError().category, 3);
    EXPECT_EQ(getLastError().code, 0xE10109);

    // With the code signed, the number is 7 * 2^32 - 2, whose upper half reads 6. An unsigned code
    // would give 7 * 2^32 + 4294967294 instead.
    setLastError(ErrorCode { 7, -2 });
    EXPECT_EQ(getLastError().category, 7);
    EXPECT_EQ(getLastError().code, -2);
    // The code counts as signed.
    EXPECT_EQ(getLastErrorNumber(), 7LL * (1LL << 32) - 2);
}

std::string formatForTest(const ErrorCode& error)
{
    return "formatted " + std::to_string(error.category) + "/" + std::to_string(error.code);
}

struct TextCase {
    const char* name;
    int32_t category;
    int32_t code;
    const char* expected;
};

class LastErrorText : public LastError, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(LastErrorText, withoutMessageOrFormatter)
{
    const TextCase& c = GetParam();
    setLastError(Category(c.category), Code(c.code));
    EXPECT_EQ(lastErrorText(), c.expected);
}

// The digits are used up to two hex places of category and four of code: 0xFF and 0xFFFF still
// fit, 0x100 does not.
INSTANTIATE_TEST_SUITE_P(Table, LastErrorText,
    ::testing::Values(TextCase { "smallValues", 1, 2, "{\"code\":\"01-0002\"}" },
        TextCase { "lowercaseHex", 3, 0x113, "{\"code\":\"03-0113\"}" },
        TextCase { "widestThatFits", 0xFF, 0xFFFF, "{\"code\":\"ff-ffff\"}" },
        TextCase { "wideCode", 3, 0xE10113, "{\"code\":\"xx-xxxx\"" },
        TextCase { "wideCategory", 0x100, 1, "{\"code\":\"xx-xxxx\"" },
        TextCase { "negativeCode", 1, -1, "{\"code\":\"xx-xxxx\"" }),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(LastError, textLengthsAreEighteenAndSeventeen)
{
    setLastError(Category(1), Code(2));
    EXPECT_EQ(lastErrorText().size(), 18u);
    setLastError(Category(3), Code(0xE10113));
    EXPECT_EQ(lastErrorText().size(), 17u);
}

TEST_F(LastError, messageWinsOverFormatterAndCode)
{
    setErrorFormatter(&formatForTest);
    setLastError("pathName is empty!\n", Category(3), Code(0xE10131));
    EXPECT_EQ(lastErrorText(), "pathName is empty!\n");
    EXPECT_EQ(getLastError().code, 0xE10131);

    // A later error without a message empties it: the formatter speaks.
    setLastError(Category(5), Code(0xE10113));
    EXPECT_EQ(lastErrorText(), "formatted 5/" + std::to_string(0xE10113));

    setErrorFormatter(nullptr);
    EXPECT_EQ(lastErrorText(), "{\"code\":\"xx-xxxx\"");
}

} // namespace
