/*
 * Checks how TextMarkup expands line-break, glyph and string tags and turns colour tags into
 * spans. The functions under test are static and share one working text, so the fixture creates it
 * before a test and shuts it down afterwards. Both helpers copy the result into a std::u16string
 * at once, because the next call may write over the same storage. String tags draw on a table that
 * is written to a binary image and loaded back from it. The last test does without the fixture,
 * since it has to start with no working text.
 */
#include "CaseName.h"
#include "RecordingApp.h"

#include "hxcore/string/StringTable.h"
#include "hxcore/string/TextMarkup.h"
#include "tools/stringtable/StringTableWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counted in char16_t units with the closing NUL included, so at most 399 units of text fit.
// Initialise reports 400 * 2 = 800 bytes for it.
constexpr uint32_t kCapacity = 400;

class TextMarkupTest : public testing::Test {
protected:
    void SetUp() override
    {
        uint32_t bytes = 0;
        ASSERT_EQ(TextMarkup::Initialise(kCapacity, &bytes), 1);
        EXPECT_EQ(bytes, kCapacity * 2);
    }
    void TearDown() override { TextMarkup::Shutdown(); }

    // A failed ASSERT in here returns from this helper only; the calling test carries on with
    // whatever mTable holds then.
    void LoadTable(const std::vector<std::pair<const char*, std::u16string>>& texts)
    {
        hxTools::StringTableWriter writer;
        for (const auto& [name, text] : texts)
            ASSERT_TRUE(writer.Add(name, text));
        mImage = writer.Build();
        ASSERT_TRUE(mTable.LoadFromMemory(mImage.data(), 0, static_cast<int>(mImage.size())));
    }

    std::u16string Process(const std::u16string& text, const StringTable* table)
    {
        uint32_t length = 12345;
        const char16_t* result = TextMarkup::Process(text.data(), static_cast<uint32_t>(text.size()), table, &length);
        // The terminator sits at the reported length and is not counted in it.
        EXPECT_EQ(result[length], 0);
        return std::u16string(result, length);
    }
    std::u16string Process(const std::u16string& text) { return Process(text, &mTable); }

    struct Coloured {
        std::u16string text;
        // Start index within the text as it reads after the tags are removed, and the colour that
        // applies from there.
        std::vector<std::pair<int32_t, Colour>> spans;
    };
    Coloured ProcessColours(const std::u16string& text, Colour defaultColour)
    {
        const TextMarkup::ColourSpan* spans = nullptr;
        int count = -1;
        uint32_t length = 0;
        const char16_t* result = TextMarkup::ProcessColours(text.data(), static_cast<uint32_t>(text.size()),
                                                            defaultColour, &spans, &count, &length);
        Coloured out{std::u16string(result, length), {}};
        for (int i = 0; i < count; ++i)
            out.spans.emplace_back(spans[i].start, spans[i].colour);
        return out;
    }

    // Declared before mTable, so the bytes are destroyed after the table that was loaded from
    // them.
    std::vector<uint8_t> mImage;
    StringTable mTable;
};

bool Same(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

struct MarkupCase {
    const char* name;
    std::u16string input;
    std::u16string output;
};

// The glyph number wraps at 16 bits: 65601 is 65536 + 65 and gives 'A'. A tag that cannot be
// parsed stays in the text as written, while a well-formed string tag with an unknown name
// vanishes. After a failed tag the scan goes on inside it: in "[[[[br]]" the first two brackets
// stay and the remaining "[[br]]" becomes a line feed.
const MarkupCase kMarkupCases[] = {
    {"LineBreak", u"A[[br]]B", u"A\nB"},
    {"UpperCaseLineBreak", u"[[BR]][[Br]]", u"\n\n"},
    {"Glyph", u"[[G:65]]", u"A"},
    {"GlyphModulo", u"[[g:65601]]x", u"Ax"},
    {"GlyphWithoutDigits", u"[[g:]]", u"[[g:]]"},
    {"GlyphWithoutClose", u"[[g:66", u"[[g:66"},
    {"GlyphBadDigit", u"[[g:6x]]", u"[[g:6x]]"},
    {"NestedString", u"x[[s:cStringGameTitle]]y", u"xThe Gamey"},
    {"UpperCaseStringTag", u"[[S:cSTRINGGAMETITLE]]", u"The Game"},
    {"MissingString", u"a[[s:missing]]b", u"ab"},
    {"StringsInsideStrings", u"[[s:outer]]", u"<in\nA>"},
    {"StringWithoutClose", u"[[s:cStringGameTitle", u"[[s:cStringGameTitle"},
    {"UnknownLetter", u"[[q:1]] [[b]] [br]]", u"[[q:1]] [[b]] [br]]"},
    {"ColourTagsStay", u"[[c:FF0000FF]]x[[c]]", u"[[c:FF0000FF]]x[[c]]"},
    {"TagAfterMalformedOne", u"[[[[br]]", u"[[\n"},
};

class TextMarkupCases : public TextMarkupTest, public testing::WithParamInterface<MarkupCase> {};

TEST_P(TextMarkupCases, Process)
{
    // Inserted text is scanned again: "[[s:outer]]" becomes "<[[s:inner]]>", then
    // "<in[[br]][[g:65]]>", and ends as "<in\nA>".
    LoadTable({{"cStringGameTitle", u"The Game"}, {"outer", u"<[[s:inner]]>"}, {"inner", u"in[[br]][[g:65]]"}});
    EXPECT_EQ(Process(GetParam().input), GetParam().output);
}

// The last argument generates the test name suffixes, which must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, TextMarkupCases, testing::ValuesIn(kMarkupCases), hxTest::CaseName());

// A null table is allowed and gives the same result as a name the table lacks.
TEST_F(TextMarkupTest, StringTagsWithoutATableDisappear) { EXPECT_EQ(Process(u"a[[s:x]]b", nullptr), u"ab"); }

TEST_F(TextMarkupTest, StringsThatIncludeThemselvesAreBounded)
{
    // "self" and the ping/pong pair are replaced by text of the same length, so running out of
    // room can never end them; a limit on the number of insertions has to. "grow" adds one x per
    // insertion and so uses up room as well.
    LoadTable({{"self", u"[[s:self]]"}, {"grow", u"x[[s:grow]]"}, {"ping", u"[[s:pong]]"}, {"pong", u"[[s:ping]]"}});
    for (const char16_t* text : {u"[[s:self]]", u"[[s:ping]]"}) {
        // A new log for each text, so the message from the first cannot satisfy the check for the
        // second.
        hxTest::RecordingApp app;
        EXPECT_EQ(Process(text), u"");
        EXPECT_TRUE(app.Logged("ERROR!  TextMarkup: more than")) << app.All();
    }
    const std::u16string grown = Process(u"[[s:grow]]");
    // How many x come out is left open. What matters is that the text fits with its NUL and that
    // no half-expanded tag is left behind.
    EXPECT_LT(grown.size(), kCapacity);
    EXPECT_EQ(grown.find(u"[["), std::u16string::npos);
}

TEST_F(TextMarkupTest, OutputNeverPassesTheCapacity)
{
    LoadTable({{"long", std::u16string(300, u'L')}});
    // A text longer than the working text is cut to it.
    EXPECT_EQ(Process(std::u16string(1000, u'a')), std::u16string(kCapacity - 1, u'a'));
    // Insertions are cut to the room left; the text after them keeps its place.
    const std::u16string out = Process(u"[[s:long]][[s:long]]!");
    // 399 units are usable and "!" needs one, which leaves 398 for insertions: 300 from the first
    // tag and 98 from the second.
    EXPECT_EQ(out, std::u16string(300, u'L') + std::u16string(kCapacity - 2 - 300, u'L') + u"!");
}

TEST_F(TextMarkupTest, ColourSpans)
{
    const Colour blue(0, 0, 255, 255), red(255, 0, 0, 255), green(0, 255, 0, 255);
    // Digits are read as red, green, blue, alpha. The bare tag returns to the default colour, and
    // its span starts at 3 because "Red" is all the text before it once the tags are gone.
    Coloured out = ProcessColours(u"[[c:FF0000FF]]Red[[c]] text", blue);
    EXPECT_EQ(out.text, u"Red text");
    ASSERT_EQ(out.spans.size(), 2u);
    EXPECT_EQ(out.spans[0].first, 0);
    EXPECT_TRUE(Same(out.spans[0].second, red));
    EXPECT_EQ(out.spans[1].first, 3);
    EXPECT_TRUE(Same(out.spans[1].second, blue));

    // Tag letter and hex digits are accepted in either case. Two tags with no text between them
    // still make two spans, both at 0.
    out = ProcessColours(u"[[C]][[c:00ff00Ff]]x", blue);
    EXPECT_EQ(out.text, u"x");
    ASSERT_EQ(out.spans.size(), 2u);
    EXPECT_EQ(out.spans[0].first, 0);
    EXPECT_EQ(out.spans[1].first, 0);
    EXPECT_TRUE(Same(out.spans[1].second, green));

    // A colour of all zeros leaves the text but makes no span, and the tag right after it is still seen.
    out = ProcessColours(u"[[c:00000000]][[c]]y", blue);
    EXPECT_EQ(out.text, u"y");
    ASSERT_EQ(out.spans.size(), 1u);
    EXPECT_TRUE(Same(out.spans[0].second, blue));
    // The rule also covers the default colour: a bare tag makes no span when the default is all
    // zeros.
    EXPECT_TRUE(ProcessColours(u"[[c]]z", Colour(0, 0, 0, 0)).spans.empty());

    // Malformed tags stay in the text.
    out = ProcessColours(u"[[c:GG0000FF]] [[c:FF00]] [[c:FF0000FF]", blue);
    EXPECT_EQ(out.text, u"[[c:GG0000FF]] [[c:FF00]] [[c:FF0000FF]");
    EXPECT_TRUE(out.spans.empty());
}

TEST_F(TextMarkupTest, ColourTagsPastTheSpanTableOnlyLeaveTheText)
{
    std::u16string text;
    for (int i = 0; i < 20; ++i)
        text += u"[[c:FF0000FF]]a";
    const Coloured out = ProcessColours(text, Colour());
    EXPECT_EQ(out.text, std::u16string(20, u'a'));
    // Tag number i stands before the letter at index i, so the last span kept starts at kMaxSpans
    // - 1. Later tags are still removed from the text.
    ASSERT_EQ(out.spans.size(), static_cast<size_t>(TextMarkup::kMaxSpans));
    EXPECT_EQ(out.spans.back().first, TextMarkup::kMaxSpans - 1);
}

TEST_F(TextMarkupTest, AResultCanBeProcessedAgain)
{
    const std::u16string text = u"[[c:FF0000FF]]a[[br]]b";
    uint32_t length = 0;
    // Process leaves colour tags alone, so it can run first and hand its result to ProcessColours.
    const char16_t* lines = TextMarkup::Process(text.data(), static_cast<uint32_t>(text.size()), nullptr, &length);
    const TextMarkup::ColourSpan* spans = nullptr;
    int count = 0;
    // The input here is the result of the call before, so source and destination may be the same
    // storage.
    const char16_t* plain = TextMarkup::ProcessColours(lines, length, Colour(), &spans, &count, &length);
    EXPECT_EQ(std::u16string(plain, length), u"a\nb");
    EXPECT_EQ(count, 1);
}

TEST(TextMarkup, SetUpOnceAndWithoutAWorkingTextPassesTextThrough)
{
    const std::u16string text = u"a[[br]]b";
    uint32_t length = 0;
    // With no working text the caller's own pointer comes back and the tags remain unexpanded.
    EXPECT_EQ(TextMarkup::Process(text.data(), static_cast<uint32_t>(text.size()), nullptr, &length), text.data());
    EXPECT_EQ(length, text.size());

    char16_t buffer[16];
    TextMarkup::SetBuffer(buffer, 16);
    uint32_t bytes = 99;
    EXPECT_EQ(TextMarkup::Initialise(100, &bytes), 0); // a working text already exists
    // A refused second set-up leaves the output parameter untouched.
    EXPECT_EQ(bytes, 99u);
    EXPECT_EQ(TextMarkup::Process(text.data(), static_cast<uint32_t>(text.size()), nullptr, &length), buffer);
    EXPECT_EQ(std::u16string(buffer, length), u"a\nb");
    // The working text is a local array, so it has to be detached before this function returns.
    TextMarkup::Shutdown();

    // A capacity of zero also fails, but this time the byte count is written.
    EXPECT_EQ(TextMarkup::Initialise(0, &bytes), 0);
    EXPECT_EQ(bytes, 0u);
}

} // namespace
