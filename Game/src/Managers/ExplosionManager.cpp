/*
 * Signs the explosion manager up for updates when it is created and, independently of it, writes
 * the level's map objects out as XML. The export walks the object manager's map, skips whatever is
 * not a MapObject and lets each remaining object write its own state inside an element that
 * carries its name. Progress goes to the log, the XML to the given stream.
 */
#include "Managers/ExplosionManager.h"

#include "Objects/MapObjects/MapObject.h"
#include "hxcore/Application.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/Objects/ObjectManager.h"

#include <string>

HX_REGISTER_CLASS(ExplosionManager, hxGame::Object, nullptr)

namespace {

// Object names come from level files: quotes, brackets and ampersands must not end the attribute.
std::string EscapeAttribute(const char* text)
{
    // Reads only the source text, so the ampersand of a replacement is not escaped again. The text
    // must not be null.
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += *c;
        }
    }
    return out;
}

} // namespace

void ExplosionManager::OnCreate()
{
    hxGame::Object::OnCreate();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    SetActive(1);
}

void ExportObjectListXml(hxCore::IOStream& out)
{
    hxCore::Print("\nExporting all objects...\n\n");
    out.Printf("<ObjectList>\n");
    int count = 0;
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager()) {
        for (const auto& [id, object] : manager->GetObjectMap()) {
            // This check also makes the cast below valid. Skipped objects are not counted.
            if (object == nullptr || !object->IsA(MapObject::sClassId))
                continue;
            out.Printf("\t<Object Name=\"%s\">\n", EscapeAttribute(object->GetName()).c_str());
            static_cast<const MapObject*>(object)->WriteState(out);
            out.Printf("\t</Object>\n");
            ++count;
        }
    }
    out.Printf("</ObjectList>");
    hxCore::Print("Export complete (%d objects)\n", count);
}
