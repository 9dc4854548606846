// hxconv SOURCE OUTPUT: writes the conversation file from its readable source, one record a line.
#include "tools/conversations/ConversationWriter.h"
#include "tools/support/OutputFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxconv SOURCE OUTPUT\n");
        return 2;
    }
    std::string source;
    if (!hxTools::ReadInputFile(argv[1], source, "hxconv"))
        return 1;
    std::vector<hxTools::ConversationRecord> records;
    std::string error;
    if (!hxTools::ReadConversationSource(source, records, error)) {
        std::fprintf(stderr, "ERROR!  hxconv: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return hxTools::WriteOutputFile(argv[2], hxTools::WriteConversations(records), "hxconv") ? 0 : 1;
}
