/*
 * Answers console lines: a bare "help" prints the usage text, and "objmgr list" walks the
 * manager's object map and prints the name of each object that passes a class filter and an
 * optional activity filter. Command words are compared without regard to case. A line whose first
 * token is not "objmgr" returns 0; handled lines return 1, even when nothing is listed.
 */
#include "hxgame/Console/Console.h"
#include "hxgame/Objects/Object.h"
#include "hxgame/Objects/ObjectManager.h"

#include <strings.h>

namespace hxGame {

namespace {

bool Same(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

void PrintHelp(Console* console)
{
    console->Print("Object Manager commands:");
    console->Print(" ");
    console->Print("ObjMgr List <ClassName> <Active>  - List objects");
    console->Print("             ClassName\t- List object of this ClassName only (defaults to all)");
    console->Print("             Active\t\t- List active objects (defaults to all)");
}

} // namespace

int32_t ObjectManager::HandleCommand(Console* console, const char* line, const ConsoleTokens& tokens)
{
    if (::strcasecmp(line, "help") == 0) {
        PrintHelp(console);
        return 1;
    }
    if (tokens.empty() || !Same(tokens[0], "objmgr"))
        return 0;
    if (tokens.size() < 2 || !Same(tokens[1], "list"))
        return 1;

    std::string className = "hxGame::Object";
    bool activeOnly = false;
    if (tokens.size() > 2) {
        if (Same(tokens[2], "active")) {
            activeOnly = true;
            if (tokens.size() > 3)
                className = tokens[3];
        } else {
            className = tokens[2];
        }
    }
    // The name is hashed without a check against the registered classes, so a mistyped one gives
    // no error and simply matches nothing.
    const uint32_t classId = CRC32String(className.c_str());
    for (const auto& [id, object] : mObjects) {
        if (activeOnly && !object->IsActive())
            continue;
        if (object->IsA(classId)) {
            const char* name = object->GetName();
            console->Print("%s", name[0] != '\0' ? name : "ZERO LENGTH!");
        }
    }
    return 1;
}

} // namespace hxGame
