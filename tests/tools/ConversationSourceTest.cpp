/*
 * Reads conversation records from text lines and checks the fields, the bytes one record is
 * written as, and the messages for malformed lines. The byte check uses a record the reader
 * produced, so the first test covers reading and writing together.
 */
#include "tools/conversations/ConversationWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ConversationSource, ARecordALineWithTheSpeakerTakingTheRest)
{
    // Runs of spaces separate the first six fields. The speaker is whatever follows, so "Dr.
    // Nitrous" keeps its inner space and loses the trailing ones.
    const std::string source = "# conversation set number portrait side key speaker\n"
                               "\n"
                               "talk  1  1  nitrous  left   cLINE_1  Dr. Nitrous  \n"
                               "talk  1  -2 vexaroon right  cLINE_2  Vexaroon\n";
    std::vector<hxTools::ConversationRecord> records;
    std::string error;
    ASSERT_TRUE(hxTools::ReadConversationSource(source, records, error)) << error;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].conversation, "talk");
    EXPECT_EQ(records[0].lineSet, "1");
    EXPECT_EQ(records[0].number, 1);
    EXPECT_EQ(records[0].portrait, "nitrous");
    EXPECT_FALSE(records[0].right);
    EXPECT_EQ(records[0].textKey, "cLINE_1");
    EXPECT_EQ(records[0].speaker, "Dr. Nitrous");
    EXPECT_EQ(records[1].number, -2);
    EXPECT_TRUE(records[1].right);

    // Seven strings and the line feed that ends the record, each after its length.
    std::vector<std::uint8_t> one;
    hxTools::PutConversationRecord(one, records[1]);
    // Lengths are four bytes, lowest first, and the explicit counts keep the zero bytes in the
    // strings: 4 + 8 = 12 for "vexaroon", whose length is octal 10. The literal is split before
    // "1" because a digit directly after \0 would join the escape. The right side is written as
    // "1", and the speaker comes before the text key.
    const std::string expected = std::string("\4\0\0\0talk", 8) +
                                 std::string("\1\0\0\0"
                                             "1",
                                             5) +
                                 std::string("\2\0\0\0-2", 6) + std::string("\10\0\0\0vexaroon", 12) +
                                 std::string("\1\0\0\0"
                                             "1",
                                             5) +
                                 std::string("\10\0\0\0Vexaroon", 12) + std::string("\7\0\0\0cLINE_2", 11) +
                                 std::string("\1\0\0\0\n", 5);
    EXPECT_EQ(std::string(one.begin(), one.end()), expected);
}

TEST(ConversationSource, ABadLineIsNamed)
{
    struct Case {
        std::string line;
        const char* error;
    };
    const Case cases[] = {
        {"talk 1 1 nitrous left cLINE_1", "line 2: no speaker name"},
        {"talk 1 1 nitrous", "line 2: a record is:"},
        {"talk 1 one nitrous left cLINE_1 Nitrous", "line 2: the line number is not a whole number"},
        {"talk 1 1 nitrous up cLINE_1 Nitrous", "line 2: the side is left or right, not up"},
        {"talk 1 1 nitrous left cLINE_1 " + std::string(1024, 'n'), "line 2: a field is longer than 1023 bytes"},
    };
    for (const Case& c : cases) {
        std::vector<hxTools::ConversationRecord> records;
        std::string error;
        EXPECT_FALSE(hxTools::ReadConversationSource("# a comment\n" + c.line + "\n", records, error)) << c.line;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

} // namespace
