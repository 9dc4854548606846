// The conversation store read from files of the conversation writer: records make line lists in file
// order, odd records are dropped, unknown conversations give the error line and a bad length refuses
// the whole file.
#include "Managers/ConversationText.h"
#include "GameFixture.h"
#include "ScratchDir.h"
#include "tools/conversations/ConversationWriter.h"
#include "tools/stringtable/StringTableWriter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace hxTest {
namespace {

std::string Utf8(const WideString& text)
{
    char* bytes = nullptr;
    // The array belongs to the caller and is freed below. The copy goes by the returned size and
    // needs no terminator.
    const std::uint32_t size = text.ToUTF8Alloc(&bytes);
    const std::string copy(bytes, size);
    delete[] bytes;
    return copy;
}

class ConversationTextTest : public GameFixture {
protected:
    void SetUp() override
    {
        // The table is written before StartGame, which is given this directory. It has no
        // "cNO_SUCH_KEY", which a test below relies on.
        hxTools::StringTableWriter table;
        table.AddUTF8("cLINE_A", "First#line");
        table.AddUTF8("cLINE_B", "Second line");
        data.Write("strings/english.str", table.Build());
        StartGame(Headless(), {}, data.Name());
    }

    // A fresh store of the file.
    ConversationText& Load(const std::vector<std::uint8_t>& bytes)
    {
        data.Write(ConversationText::kFileName, bytes);
        // This frees the store of the previous call, so a reference or a line list from an earlier
        // Load must not be used after the next one.
        text = std::make_unique<ConversationText>();
        text->Load();
        return *text;
    }
    static hxTools::ConversationRecord Record(const char* lineSet, std::int32_t number, bool right, const char* key)
    {
        return {"talk", lineSet, number, "nitrous", right, right ? "Vexaroon" : "Nitrous", key};
    }
    static std::vector<std::uint8_t> OneRecord()
    {
        return hxTools::WriteConversations({Record("1", 1, false, "cLINE_A")});
    }
    // Appends a bare length word with no string behind it, so that a test can claim any length it
    // likes.
    static void PutLength(std::vector<std::uint8_t>& bytes, std::int32_t length)
    {
        bytes.resize(bytes.size() + sizeof(length));
        std::memcpy(bytes.data() + bytes.size() - sizeof(length), &length, sizeof(length));
    }

    ScratchDir data;
    std::unique_ptr<ConversationText> text;
};

TEST_F(ConversationTextTest, RecordsOfOneConversationAndLineSetMakeOneListInFileOrder)
{
    std::vector<std::uint8_t> bytes;
    hxTools::PutConversationRecord(bytes, Record("1", 1, false, "cLINE_A"));
    // Six strings where a full record has seven: the speaker or the text key is missing, so no
    // line can be made from it.
    hxTools::PutConversationRecord(bytes, {"talk", "1", "5", "nitrous", "-1", "six strings"});
    hxTools::PutConversationRecord(bytes, Record("2", 1, false, "cLINE_B"));
    hxTools::PutConversationRecord(bytes, Record("1", 2, true, "cNO_SUCH_KEY"));
    // A last record without its end.
    for (const char* field : {"talk", "1", "3", "nitrous", "-1", "Nitrous", "cLINE_B"})
        hxTools::PutConversationString(bytes, field);
    ConversationText& store = Load(bytes);

    const ConversationLineList* lines = nullptr;
    ASSERT_TRUE(store.FindConversation("talk", "1", lines));
    // Of the five records, the first and the fourth belong here. The one for line set "2" lies
    // between them and goes to its own list without breaking this one.
    ASSERT_EQ(lines->size(), 2u) << "the six-string record and the unended one are dropped";
    const ConversationLine& first = (*lines)[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.side, 0);
    EXPECT_EQ(first.speaker, "Nitrous");
    EXPECT_EQ(first.panelArgument, "nitrous");
    EXPECT_EQ(Utf8(first.text), "First\nline") << "each # breaks the line";
    const ConversationLine& second = (*lines)[1];
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(second.side, 1);
    // A key without a text keeps its line in the conversation and shows this message instead.
    EXPECT_EQ(Utf8(second.text), "Conversation text not found!");

    ASSERT_TRUE(store.FindConversation("talk", "2", lines));
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(Utf8((*lines)[0].text), "Second line");
    // Line sets are not counted: "talk" with the sets "1" and "2" is one conversation.
    EXPECT_EQ(store.GetConversationCount(), 1u);
}

TEST_F(ConversationTextTest, AnUnknownConversationOrLineSetGivesTheErrorLine)
{
    ConversationText& store = Load(OneRecord());
    // Each pair misses in one way: an unknown name, an unknown line set, a name that differs only
    // in case, and an empty line set.
    for (const auto& [name, lineSet] : {std::pair{"nobody", "1"}, {"talk", "2"}, {"Talk", "1"}, {"talk", ""}}) {
        const ConversationLineList* lines = nullptr;
        EXPECT_FALSE(store.FindConversation(name, lineSet, lines)) << name << " " << lineSet;
        // The result is false, but the list is still set, so a caller can play the error line
        // without a special case.
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(lines->size(), 1u);
        EXPECT_EQ((*lines)[0].number, 0);
        EXPECT_EQ((*lines)[0].side, 0);
        EXPECT_EQ((*lines)[0].speaker, "Error: ");
        EXPECT_EQ(Utf8((*lines)[0].text), "Conversation not found!");
        EXPECT_EQ((*lines)[0].panelArgument, "Not found");
    }
}

TEST_F(ConversationTextTest, ABadLengthRefusesTheWholeFile)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool refused;
    };
    // Each file begins with a good record. A refusal must therefore also take back the line that
    // was already read.
    std::vector<std::uint8_t> negative = OneRecord(), pastTheEnd = OneRecord(), tooLong = OneRecord(),
                              longest = OneRecord(), cut = OneRecord();
    PutLength(negative, -4);
    negative.insert(negative.end(), {'a', 'b', 'c', 'd'});
    // The word claims 100 bytes and only 10 follow.
    PutLength(pastTheEnd, 100);
    pastTheEnd.insert(pastTheEnd.end(), 10, 'a');
    // One byte over the limit, and the next string is exactly at it, so the pair pins the limit
    // from both sides.
    hxTools::PutConversationString(tooLong, std::string(ConversationText::kMaxStringLength + 1, 'a'));
    hxTools::PutConversationString(longest, std::string(ConversationText::kMaxStringLength, 'a'));
    // Two bytes of a four-byte length word.
    cut.insert(cut.end(), {2, 0});
    const Case cases[] = {
        {"a negative length", negative, true},       {"a length past the end", pastTheEnd, true},
        {"a string over 1023 bytes", tooLong, true}, {"a cut length word", cut, true},
        {"a string of 1023 bytes", longest, false},
    };
    for (const Case& c : cases) {
        // The application and its log live through all the cases, so the log is emptied or an
        // earlier refusal would count for a later file.
        app->mLines.clear();
        ConversationText& store = Load(c.bytes);
        const ConversationLineList* lines = nullptr;
        // The accepted file ends in a lone string that makes no record. That string is dropped,
        // and the good record before it is still found.
        EXPECT_EQ(store.FindConversation("talk", "1", lines), !c.refused) << c.what;
        EXPECT_EQ(Logged("ERROR!  The conversation file global/text/conversations.bin is refused"), c.refused)
            << c.what;
    }
}

TEST_F(ConversationTextTest, ALineNumberIsReadFromItsOwnBytes)
{
    // The panel argument's length word begins with 51, the byte '3': read on past its string, the
    // number would be 73.
    std::vector<std::uint8_t> bytes;
    hxTools::PutConversationRecord(bytes, {"talk", "1", "7", std::string(51, 'p'), "-1", "Nitrous", "cLINE_A"});
    const ConversationLineList* lines = nullptr;
    ASSERT_TRUE(Load(bytes).FindConversation("talk", "1", lines));
    EXPECT_EQ((*lines)[0].number, 7);
}

TEST_F(ConversationTextTest, WithoutTheFileEveryConversationShowsTheErrorLine)
{
    // A store made here and not through the helper, which would write the file.
    ConversationText store;
    store.Load();
    const ConversationLineList* lines = nullptr;
    EXPECT_FALSE(store.FindConversation("talk", "1", lines));
    EXPECT_EQ(Utf8((*lines)[0].text), "Conversation not found!");
    // A missing file is a normal case and is not logged as an error, unlike a refused one.
    EXPECT_FALSE(Logged("ERROR!"));
}

} // namespace
} // namespace hxTest
